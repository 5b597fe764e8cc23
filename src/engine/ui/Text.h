#pragma once
#include "engine/render/RenderEnumNames.h"
#include "engine/ui/Graphic.h"

namespace booster {

// A UI text in its RectTransform: string, pixel size at the reference resolution, alignment.
class Text : public Graphic {
    BOOSTER_KIND(Text, Graphic)

    std::string text;
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;
    // Drawn smaller when its widest line would be wider than its rectangle (never larger).
    bool bestFit = false;

    void visitFields(FieldVisitor& v) override;
    void fillElement(UiElement& out) const override;
};

} // namespace booster
