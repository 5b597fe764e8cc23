#pragma once
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace booster {

// A value between minValue and maxValue set by dragging along the slider's width (left to right).
// onValueChanged receives the new value (as a float argument) whenever it changes; onRelease, when
// a press that changed it lets go: once per drag, where a change is complete (and worth keeping).
class Slider : public Selectable {
    BOOSTER_KIND(Slider, Selectable)

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;   // stretched from the left to the value
    Ref<RectTransform> handleRect; // placed at the value
    UiEvent onValueChanged;
    UiEvent onRelease;

    void visitFields(FieldVisitor& v) override;
    DataError authoredDataError() const override { return onValueChanged.authoredError("onValueChanged"); }
    void awake() override;

    float value() const { return m_value; }
    // Clamps (and rounds for whole numbers); notifies when the value changed.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void pointerDown(Vec2 p) override;
    void pointerDrag(Vec2 p) override;
    void pointerUp(Vec2 p) override;

  private:
    float clampValue(float v) const;
    void updateVisuals();
    void setFromScreen(Vec2 p);
    float m_value = 0;
    float m_valueAtPress = 0;
};

} // namespace booster
