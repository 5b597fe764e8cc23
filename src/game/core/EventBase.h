#pragma once
#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "game/core/KindRef.h"

namespace booster {

class GameObject;

// A designer-authored action run when something happens: at a world position, on behalf of an
// effector object (may be none), with a strength multiplier. The kinds live with the feedback code.
class EventBase : public Asset {
    BOOSTER_KIND(EventBase, Asset)

    KindRef<Asset> MessageType; // a "MessageBase" or none

    virtual void executeAction(const Vec3& position, GameObject* Effector, float multiplier) = 0;
    virtual void reset() {}

    void visitFields(FieldVisitor& v) override;
};

} // namespace booster
