/*
 * Adds a scaled amount to a variable and announces it; either half works without the other, so a
 * missing parameter still shows the message and a missing message kind still changes the value.
 */
#include "game/feedback/IncreaseParameter.h"

#include "engine/core/KindDefine.h"
#include "game/core/FloatVariable.h"
#include "game/core/StaticUtils.h"
#include "game/feedback/MessageManager.h"

namespace booster {

BOOSTER_DEFINE_KIND(IncreaseParameter)

void IncreaseParameter::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "text", text);
    field(v, "TextColor", TextColor);
    field(v, "parameter", parameter);
    field(v, "value", value);
}

void IncreaseParameter::executeAction(const Vec3& position, GameObject*, float multiplier) {
    // A value of 5 with multiplier 2 gives 10; a negative product makes it a decrease.
    const float increment = value * multiplier;
    if (FloatVariable* p = parameter.get()) p->setValue(p->value() + increment);
    if (Asset* kind = MessageType.get())
        MessageManager::show(engine(), kind->name(), text + StaticUtils::numberToShortSTR(increment),
                             position + Vec3(0, 2, 0), TextColor);
}

} // namespace booster
