#pragma once
#include "game/core/EventBase.h"

#include <string>

namespace booster {

class Rigidbody;

// An impulse of strength x multiplier along world +z on the booster, whatever its orientation; with
// a message kind, floats text followed by the impulse (short number form) at the position.
class PushPulse : public EventBase {
    BOOSTER_KIND(PushPulse, EventBase)

    std::string text;
    Color TextColor;
    float strength = 0;

    void executeAction(const Vec3& position, GameObject* Effector, float multiplier) override;
    // The physics body of the player's main object, found once and kept while it exists.
    Rigidbody* findPlayerRB();

    void visitFields(FieldVisitor& v) override;

  private:
    Ref<Rigidbody> PlayerRB; // not authored
};

} // namespace booster
