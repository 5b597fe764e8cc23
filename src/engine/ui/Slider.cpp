/*
 * Turns pointer positions into a value and shows it by moving the anchors of the fill and the
 * handle. A press or drag goes through setFromScreen to setNormalizedValue and setValue, which
 * stores the clamped value, updates the visuals and notifies, or stops early when the clamped
 * value equals the current one. pointerDown notes the value at the press, and pointerUp compares
 * against it to decide whether onRelease fires.
 */
#include "engine/ui/Slider.h"

#include "engine/core/KindDefine.h"

#include <algorithm>
#include <cmath>

namespace booster {

BOOSTER_DEFINE_KIND(Slider)

void Slider::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "minValue", minValue);
    field(v, "maxValue", maxValue);
    field(v, "wholeNumbers", wholeNumbers);
    field(v, "value", m_value);
    field(v, "fillRect", fillRect);
    field(v, "handleRect", handleRect);
    field(v, "onValueChanged", onValueChanged);
    field(v, "onRelease", onRelease);
}

void Slider::awake() {
    // The loaded value was written straight to the field, so it is brought into range here,
    // without notifying.
    m_value = clampValue(m_value);
    updateVisuals();
}

float Slider::clampValue(float v) const {
    // clamp would let NaN through, and NaN equals nothing, so setValue would notify on each call.
    if (std::isnan(v)) v = minValue;
    // clamp needs its bounds in order, and minValue may be the larger one.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValue(float v) {
    const float c = clampValue(v);
    if (c == m_value) return;
    m_value = c;
    updateVisuals();
    onValueChanged.invoke(engine(), CallArg(m_value));
}

void Slider::setValueWithoutNotify(float v) {
    m_value = clampValue(v);
    updateVisuals();
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // With minValue 1 and maxValue 0, a value of 0.25 gives -0.75 / -1 = 0.75, so a reversed range
    // works too.
    return math::clamp01((m_value - minValue) / (maxValue - minValue));
}

void Slider::setNormalizedValue(float t) {
    setValue(minValue + (maxValue - minValue) * math::clamp01(t));
}

void Slider::updateVisuals() {
    const float t = normalizedValue();
    if (RectTransform* f = fillRect.get()) {
        f->setAnchorMin(Vec2(0, f->anchorMin().y));
        f->setAnchorMax(Vec2(t, f->anchorMax().y));
    }
    if (RectTransform* h = handleRect.get()) {
        h->setAnchorMin(Vec2(t, h->anchorMin().y));
        h->setAnchorMax(Vec2(t, h->anchorMax().y));
    }
}

void Slider::setFromScreen(Vec2 p) {
    // The track is the fill's parent when there is a fill, else the slider itself.
    const RectTransform* track = nullptr;
    if (RectTransform* f = fillRect.get())
        if (GameObject* parent = f->gameObject().parent()) track = parent->getComponent<RectTransform>();
    if (!track) track = getComponent<RectTransform>();
    if (!track) return;
    Vec2 mn, mx;
    track->screenRect(mn, mx);
    if (mx.x <= mn.x) return;
    setNormalizedValue((p.x - mn.x) / (mx.x - mn.x));
}

void Slider::pointerDown(Vec2 p) {
    Selectable::pointerDown(p);
    m_valueAtPress = m_value;
    setFromScreen(p);
}

void Slider::pointerDrag(Vec2 p) {
    setFromScreen(p);
}

void Slider::pointerUp(Vec2 p) {
    // Read before the base class clears it.
    const bool wasPressed = pressed();
    Selectable::pointerUp(p);
    if (wasPressed && m_value != m_valueAtPress) onRelease.invoke(engine(), CallArg(m_value));
}

} // namespace booster
