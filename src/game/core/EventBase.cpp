/*
 * Adds MessageType, tied to the kind name "MessageBase", to the fields the base class visits.
 */
#include "game/core/EventBase.h"

#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(EventBase)

void EventBase::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    kindField(v, "MessageType", MessageType, "MessageBase");
}

} // namespace booster
