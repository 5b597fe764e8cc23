#pragma once
#include "game/core/EventBase.h"

#include <string>

namespace booster {

class FloatVariable;

// parameter += value x multiplier; with a message kind, floats text followed by the increment
// (short number form) two units above the position, in TextColor.
class IncreaseParameter : public EventBase {
    BOOSTER_KIND(IncreaseParameter, EventBase)

    std::string text;
    Color TextColor;
    Ref<FloatVariable> parameter;
    float value = 0;

    void executeAction(const Vec3& position, GameObject* Effector, float multiplier) override;
    void visitFields(FieldVisitor& v) override;
};

} // namespace booster
