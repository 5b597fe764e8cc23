#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <string>

namespace booster {

class FloatAlarmingVariable;
class ParticleSystem;
class PlayerMaster;
class Rigidbody;
class Sound;

// The wind: streak particles whose start speed and rate follow the booster's forward speed, and a
// looping wind sound whose pitch follows its full speed. Reacts to changes of CurrentVelocity only.
class ParticleFlowController : public Component {
    BOOSTER_KIND(ParticleFlowController, Component)

    float speed = 1;         // the booster's forward velocity at the last change
    float maxspeed = 75;     // bound of the start-speed multiplier, both ways
    float minEmission = 10;  // rates below this are cut to 0
    float maxEmission = 100; // particles per second
    Ref<PlayerMaster> player;
    Ref<Rigidbody> mainObject; // may be authored; otherwise the player's main object's body
    Ref<ParticleSystem> PS;
    Ref<Sound> windSound;
    Ref<FloatAlarmingVariable> velocity;

    void start() override;
    void onDestroy() override;

    void UpdateVelocity(const std::string& Params);
    Rigidbody* getRigidBody();
    void updateParticleSpeed(float newspeed);
    void updateParticleEmission(float newspeed);

    void visitFields(FieldVisitor& v) override;

  private:
    void findPlayer();
};

} // namespace booster
