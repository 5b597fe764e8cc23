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
    // Above 0: the widest line is kept within this many world units (at scale 1) by drawing the
    // text smaller; 0 leaves the size alone.
    float maxWidth = 0;
    // Above 0: the widest line also stays within this share of the main camera's view width at the
    // label's distance, so that a text fits a narrow screen as it fits a wide one.
    float maxScreenWidth = 0;
    Color shadowColor{0, 0, 0, 0}; // a drop shadow under the text, its alpha scaled by the text's

    // The world height of a line after the width limits, for the render backend's font.
    float fittedSize(float size, float scale) const;
    // World units the text may take across: the tighter of maxWidth and maxScreenWidth, or 0 for
    // no limit.
    float widthRoom(float scale) const;

    void visitFields(FieldVisitor& v) override;
    // Writes the label into `t` (reused: its string keeps its storage); false when there is
    // nothing to draw.
    bool fill(WorldText& t) const;
};

} // namespace booster
