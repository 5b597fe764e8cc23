#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace booster {

class Rigidbody;

// Authored righting of the booster in flight: once the body uses gravity (after the launch), every
// physics step turns its nose about the world x axis back toward `trimPitch` degrees above the
// horizon, with an angular acceleration of `stiffness` × sin(error) rad/s². Each boost pushes at an
// off-centre force point and spins the nose away; this brings it back, so the nose swings through a
// range of directions that a held aim can pick from, and a booster knocked nose-down by a block or
// the ground turns level again instead of boosting itself into the ground. The body's angular drag
// damps the swing; below `slowSpeed` (rolling to a stop) the turn is damped harder, so a booster
// on the ground settles instead of rocking. A hit (block or ground) with the nose below the trim
// turns the nose up at `hitTurn`, so a booster that rams a wall bounces off nose-up and can climb.
class PitchTrim : public Component {
    BOOSTER_KIND(PitchTrim, Component)

    float trimPitch = 30; // degrees above the horizon the nose returns to
    float stiffness = 6;  // rad/s² per unit of sin(pitch error)
    float maxSpin = 8;    // rad/s, the fastest the booster turns
    float slowSpeed = 4;  // units/s: below it the turn is damped by `slowDamping` (1/s) as well
    float slowDamping = 6;
    float hitTurn = 4; // rad/s: a hit with the nose below `trimPitch` turns it up at least this fast

    // Degrees of the nose (minus the forward axis) above the horizon, in the y-z plane: 0 level
    // forward (+z), 90 straight up, ±180 level backward.
    static float noseElevation(const Vec3& forward);

    void fixedUpdate() override;
    void onCollisionEnter(const Collision& collision) override;
    void visitFields(FieldVisitor& v) override;

  private:
    Rigidbody* body();
    Ref<Rigidbody> m_body;
};

} // namespace booster
