#pragma once
// The flight models of the player bot (--bot): what a simulated player does with its finger
// between the launch and the end of a run. Each frame a pilot reads what the screen shows of the
// run (FlightView) and moves its finger (Hand); the bot turns the finger's moves into presses and
// releases at a point of the screen outside the UI, through the game's own input path.
#include "engine/core/Math.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace booster::app {

// What a player can see of the run in a frame: the state the previous frame left.
struct FlightView {
    double sinceLaunch = 0; // seconds of real time since the launch's release
    float timeScale = 1;
    float distance = 0;   // the run's distance so far
    float height = 0;     // world y of the booster
    Vec2 velocity{0, 0};  // (forward z, up y), units per second
    float speed = 0;      // all three axes
    float nose = 0;       // degrees of the nose above the horizon (0 level forward, 90 up)
    float noseRate = 0;   // degrees per second of real time, positive while the nose rises, as seen
                          // over the last tenth of a second
    float tank = 0;       // boosts left
    float cooldown = 0;   // seconds of game time until a boost passes the cooldown (0: now)
    float boostSpeed = 0; // speed one boost adds: the boost's impulse over the booster's mass
    float gravity = 9.81f;
    float drag = 0;        // the body's drag, 1/s
    float speedCap = 1e9f; // above it the flight brakes at `brake` units/s²
    float brake = 8;
    float aeroDrag = 0; // braking of c |v| v, c in 1/unit
    // How the nose swings, as a practised player knows it: the pitch it settles at (degrees) for a
    // height and a velocity (forward, up), and the swing's pace (radians a second).
    std::function<float(float height, Vec2 velocity)> trimAt;
    float swing = 4;
    float aimSwing = 0;  // degrees the nose swings either side of the trim while the finger is down,
    float aimPeriod = 0; // one swing every this many seconds of real time
    float trim(float height, Vec2 velocity) const { return trimAt ? trimAt(height, velocity) : 30.0f; }
};

// The player's finger. press() and release() take effect after the pilot's reaction delay (real
// time); a pilot that keeps a rhythm has none. down() is where the finger will be once the moves
// already made have taken effect.
class Hand {
  public:
    explicit Hand(double reaction = 0) : m_reaction(reaction) {}
    void press(double now);
    void release(double now);
    bool down() const { return m_down; }
    bool busy() const { return m_pendingAt >= 0; } // a move made and not yet carried out
    // The move due at `now`, if any: +1 press, -1 release, 0 none.
    int take(double now);
    void reset();
    double reaction() const { return m_reaction; }

  private:
    double m_reaction;
    bool m_down = false;     // after the pending move
    double m_pendingAt = -1; // when the pending move is carried out
    int m_pending = 0;
};

class Pilot {
  public:
    virtual ~Pilot() = default;
    // Called every frame of flight (after the launch, until the run ends), `now` in real seconds.
    virtual void fly(const FlightView& view, Hand& hand, double now) = 0;
    // Seconds of real time the finger takes to follow a decision.
    virtual double reaction() const { return 0; }
    // Called at every launch.
    virtual void reset() {}
};

// Makes the pilot of `model` with its parameters (numbers, already checked by the caller against
// pilotParameters). None for an unknown model.
std::unique_ptr<Pilot> makePilot(const std::string& model, const std::map<std::string, double>& params);
// The parameters a model takes, with their defaults; false for an unknown model.
bool pilotParameters(const std::string& model, std::map<std::string, double>& defaults);

} // namespace booster::app
