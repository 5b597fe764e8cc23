#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"

namespace booster {

class FlightControls;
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
// - `gustAmplitude` (degrees) sways the trim in gusts of wind, about `gustPeriod` seconds of flight
//   apart: three slow waves with frequencies and phases drawn from the game's random stream when the
//   flight begins, so the nose rises and falls in no beat a player could tap to.
// - `aimSwing` (degrees): while the player holds to aim, the nose swings that far either side of its
//   trim, one swing every `aimPeriod` seconds of real time (the clock runs slow while aiming; the
//   swing keeps a pace the eye can follow). Each aim starts the swing at a phase of its own, drawn
//   from the run's random stream, so the nose is where the player waits for it, not where a count
//   of seconds would find it. The nose is steered onto the swing at `aimStiffness` per second.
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
    float gustAmplitude = 0;   // degrees
    float gustPeriod = 3;      // seconds of flight
    float aimSwing = 0;        // degrees either side of the trim while aiming
    float aimPeriod = 1.6f;    // seconds of real time per swing
    float aimStiffness = 12;   // 1/s

    // The pitch (degrees) the nose is trimmed toward at `height` moving at `velocity`, gusts
    // included.
    float targetPitch(float height, const Vec3& velocity) const;
    // The gusts' sway of the trim now, degrees.
    float gust() const;

    // Degrees of the nose (minus the forward axis) above the horizon, in the y-z plane: 0 level
    // forward (+z), 90 straight up, ±180 level backward.
    static float noseElevation(const Vec3& forward);

    void fixedUpdate() override;
    void onCollisionEnter(const Collision& collision) override;
    void visitFields(FieldVisitor& v) override;

  private:
    Rigidbody* body();
    Ref<Rigidbody> m_body;
    float m_flightClock = 0; // seconds of physics steps since the flight began
    bool m_gustsDrawn = false;
    float m_gustRate[3] = {0, 0, 0}, m_gustPhase[3] = {0, 0, 0};
    // The aim's swing: whether the last step was aiming, when this aim began (real seconds), its phase.
    bool aiming();
    void applyAeroDrag(Rigidbody& rb);
    bool m_aiming = false;
    float m_aimStart = 0, m_aimPhase = 0;
    bool m_aimSeeded = false;
    Random m_aimRandom;
    Ref<FlightControls> m_controls;
};

} // namespace booster
