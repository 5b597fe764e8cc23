/*
 * Passes the chosen pattern to Vibration with repeat -1; position, object and multiplier do not
 * change the buzz.
 */
#include "game/feedback/VibrationEvent.h"

#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(VibrationEvent)

void VibrationEvent::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "patern", pattern);
}

void VibrationEvent::executeAction(const Vec3&, GameObject*, float) {
    Vibration::Vibrate(pattern, -1);
}

} // namespace booster
