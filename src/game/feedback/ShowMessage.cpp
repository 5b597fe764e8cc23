/*
 * Forwards an event's position to the message manager, which is told what to show by the name of
 * the MessageType asset; Effector and multiplier play no part.
 */
#include "game/feedback/ShowMessage.h"

#include "engine/core/KindDefine.h"
#include "game/feedback/MessageManager.h"

namespace booster {

BOOSTER_DEFINE_KIND(ShowMessage)

void ShowMessage::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "MessageText", MessageText);
}

void ShowMessage::executeAction(const Vec3& position, GameObject*, float) {
    if (Asset* kind = MessageType.get())
        MessageManager::show(engine(), kind->name(), MessageText, position + Vec3(0, 2, 0));
}

} // namespace booster
