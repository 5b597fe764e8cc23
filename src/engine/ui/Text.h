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

    void visitFields(FieldVisitor& v) override;
    void fillElement(UiElement& out) const override;
};

} // namespace booster
