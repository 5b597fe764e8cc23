/*
 * Pushes the player's body and, when a message kind is set, floats the size of that push as text.
 */
#include "game/feedback/PushPulse.h"

#include "engine/core/GameObject.h"
#include "engine/core/KindDefine.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/PlayerLookup.h"
#include "game/core/StaticUtils.h"
#include "game/feedback/MessageManager.h"

namespace booster {

BOOSTER_DEFINE_KIND(PushPulse)

void PushPulse::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "text", text);
    field(v, "TextColor", TextColor);
    field(v, "strength", strength);
}

Rigidbody* PushPulse::findPlayerRB() {
    // While no body has been found, every call searches again.
    if (!PlayerRB)
        if (GameObject* main = findPlayerObject(engine())) PlayerRB = main->getComponent<Rigidbody>();
    return PlayerRB.get();
}

void PushPulse::executeAction(const Vec3& position, GameObject*, float multiplier) {
    // The force and the shown number share this value: strength 4 with multiplier 2.5 pushes with
    // 10. Without a body the message still appears.
    const float impulse = strength * multiplier;
    if (Rigidbody* rb = findPlayerRB()) rb->addForce(Vec3(0, 0, 1) * impulse, ForceMode::Impulse);
    if (Asset* kind = MessageType.get())
        MessageManager::show(engine(), kind->name(), text + StaticUtils::numberToShortSTR(impulse), position,
                             TextColor);
}

} // namespace booster
