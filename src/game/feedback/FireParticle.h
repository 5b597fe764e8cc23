#pragma once
#include "game/core/EventBase.h"

namespace booster {

class ParticleSystem;
class PlayerMaster;
class Transform;

// Restarts the cached instance of a particle template at the event's position, attached as
// `parent` says (world position kept).
class FireParticle : public EventBase {
    BOOSTER_KIND(FireParticle, EventBase)

    enum Parent { none = 0, player = 1, effctor = 2 };

    Ref<ParticleSystem> particle; // a template
    Parent parent = none;

    void executeAction(const Vec3& position, GameObject* Effector, float multiplier) override;
    // The transform of the player's main object, or none; the player is found once and kept.
    Transform* getPlayerTransform();

    void visitFields(FieldVisitor& v) override;

  private:
    Ref<PlayerMaster> m_player; // not authored
};

} // namespace booster

BOOSTER_ENUM_NAMES(booster::FireParticle::Parent, "none", "player", "effctor")
