#pragma once
#include "engine/core/Component.h"
#include "engine/render/RenderEnumNames.h"

namespace booster {

// Text shown in the world at its object's transform (floating messages, labels over the track).
// Hidden with setEnabled(false).
class TextLabel : public Component {
    BOOSTER_KIND(TextLabel, Component)

    std::string text;
    Color color = Color::white();
    float fontSize = 1; // world height of a line at scale 1
    TextAlignment alignment = TextAlignment::MiddleCenter;

    void visitFields(FieldVisitor& v) override;
    void fill(RenderFrame& out) const;
};

} // namespace booster
