#include "game/core/FloatVariable.h"

#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(FloatVariable)
BOOSTER_DEFINE_KIND(FloatAlarmingVariable)

void FloatVariable::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "FloatVariableValueBase", FloatVariableValueBase);
}

void FloatAlarmingVariable::setValue(float v) {
    if (v == FloatAlarmingVariableValueBase) return;
    // Taken before the store: whoever (un)subscribes from inside a callback does not change who is
    // called for this change.
    const auto list = OnChangeAlarm.snapshot();
    FloatAlarmingVariableValueBase = v;
    AlarmList<const std::string&>::call(list, name());
}

void FloatAlarmingVariable::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "FloatAlarmingVariableValueBase", FloatAlarmingVariableValueBase);
}

} // namespace booster
