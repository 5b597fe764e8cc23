/*
 * An event that carries one of Vibration's patterns as data, ButtonTouch1 unless set otherwise,
 * and hands it over when executed.
 */
#pragma once
#include "game/core/EventBase.h"
#include "game/feedback/Vibration.h"

namespace booster {

// Plays its pattern once, never repeating.
class VibrationEvent : public EventBase {
    BOOSTER_KIND(VibrationEvent, EventBase)

    Vibration::vibrationPatern pattern = Vibration::ButtonTouch1;

    void executeAction(const Vec3& position, GameObject* Effector, float multiplier) override;
    void visitFields(FieldVisitor& v) override;
};

} // namespace booster
