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
//
// Optional aerodynamics, all off at their defaults:
// - `followPath` (0..1) blends the trim toward the direction the booster moves (at `pathSpeed` and
//   faster): the nose turns into its flight path as a finned rocket does, up on a climb, level at
//   the top, down in a fall.
// - Above `ceilingHeight` the trim leans forward by `ceilingSlope` degrees per unit of height, so a
//   boost up there pushes along rather than further up.
// - `aeroDrag` brakes with c |v| v (units/s² for c in 1/unit): slow flight keeps its speed, fast
//   flight loses it quickly, so a boost counts for most when the booster is slow.
class PitchTrim : public Component {
    BOOSTER_KIND(PitchTrim, Component)

    float trimPitch = 30; // degrees above the horizon the nose returns to
    float stiffness = 6;  // rad/s² per unit of sin(pitch error)
    float maxSpin = 8;    // rad/s, the fastest the booster turns
    float slowSpeed = 4;  // units/s: below it the turn is damped by `slowDamping` (1/s) as well
    float slowDamping = 6;
    float hitTurn = 4;         // rad/s: a hit with the nose below `trimPitch` turns it up at least this fast
    float followPath = 0;      // 0..1
    float pathSpeed = 8;       // units/s from which the path is followed in full
    float ceilingHeight = 1e9; // world y
    float ceilingSlope = 0;    // degrees per unit of height above the ceiling
    float aeroDrag = 0;        // 1/unit

    // The pitch (degrees) the nose is trimmed toward at `height` moving at `velocity`.
    float targetPitch(float height, const Vec3& velocity) const;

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
