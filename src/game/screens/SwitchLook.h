#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace booster {

// The picture of an on/off switch: a track that takes `onColor` or `offColor`, a knob at its right
// or left end and the word ON or OFF inside the track. Its owner (the settings panel) says which.
class SwitchLook : public Component {
    BOOSTER_KIND(SwitchLook, Component)

    Ref<Image> track;
    Ref<RectTransform> knob;
    Ref<Text> state; // "ON" or "OFF"
    Color onColor{0.25f, 0.78f, 0.35f, 1};
    Color offColor{0.32f, 0.35f, 0.45f, 1};
    float knobTravel = 60; // UI units from the middle of the track to the knob's place

    void visitFields(FieldVisitor& v) override;
    void show(bool on);
    bool shown() const { return m_on; }

  private:
    bool m_on = false;
};

} // namespace booster
