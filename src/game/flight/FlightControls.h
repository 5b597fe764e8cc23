#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/render/Gradient.h"
#include "engine/ui/EventSystem.h"
#include "game/world/WorldCamera.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace booster {

struct Collision;
class FloatVariable;
class GameManagerMaster;
class LineRenderer;
class ParticleSystem;
class Rigidbody;
class Upgradableproperty;
class ZepBooster;
class ParkLevelManager;

// The player's control over a run, on the booster's main object: a press outside the UI with at
// least one unit of tank aims (the game clock slows toward 0.2) and its release boosts along minus
// the booster's forward axis; in demo mode the booster flies by itself. After every frame's updates
// the flight loop keeps the booster inside its speed, ground and back limits, publishes distance,
// speed and altitude, and asks for a pull-back beyond z = 1000.
class FlightControls : public Component {
    BOOSTER_KIND(FlightControls, Component)

    static constexpr float kSlowTimeScale = 0.2f;
    static constexpr float kBaseFixedStep = 0.02f;
    static constexpr float kCooldown = 0.2f; // seconds of game time between boosts
    static constexpr float kPullBackZ = 1000;
    // A launched booster is at rest once its speed has stayed below kRestSpeed this long (game
    // seconds): the top of a bounce, where the speed passes through a low value, is not rest.
    static constexpr float kRestSpeed = 1;
    static constexpr float kRestSeconds = 0.5f;

    Ref<GameManagerMaster> GM;
    float lastfire = 0;     // game time of the last boost that passed the cooldown
    bool hold = false;      // aiming
    float bulletSmooth = 0; // game time the slow-motion ramp starts from
    Ref<ZepBooster> player;
    Ref<Rigidbody> rigidbody;
    Ref<Upgradableproperty> boostPower;       // "BoosterPower"
    Ref<Upgradableproperty> launchPadForce;   // "BoosterLaunchPad"
    Ref<FloatVariable> currentDistance;       // "CurrentDistance"
    Ref<FloatVariable> currentVelocity;       // "CurrentVelocity"
    Ref<FloatVariable> currentPower;          // "CurrentBoostPower": the impulse of one boost
    Ref<FloatVariable> MaxVelocity;           // "Idle_MaxVelocity": the speed record
    Ref<FloatVariable> MaxSpeedCap;           // "ID_MaxSpeed": friction brakes above it
    Ref<LineRenderer> lr;                     // the aim line
    Ref<GameObject> forcePoint1, forcePoint2; // authored; a boost pushes at the higher one
    float strength = 0;                       // the latest boost's impulse
    Ref<ParticleSystem> burst;                // the booster skin's flame, taken anew at every fire
    Vec2 _Vector2_temp{0, 0};
    PointerEventData eventDataCurrentPosition;
    std::vector<RaycastResult> RaycastResultList;

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;
    void onCollisionEnter(const Collision& collision) override;

    void fire();
    // Drops a press being held without firing and puts the clock back to full speed (the game is
    // pausing: that press's release must never boost).
    void cancelAim();
    bool demofire();
    static Vec3 capVelocity(Vec3 v, float min, float max);
    static Vec3 reverseVerticalVelocity(Vec3 v);
    static Vec3 revertForward(Vec3 v);
    bool IsPointerOverUIObject();
    Routine flickerLine();

    // What the run report shows of the flight.
    struct FlightStats {
        long boosts = 0;        // impulses applied
        long droppedBoosts = 0; // asked for within the cooldown
        long failedBoosts = 0;  // refused for an empty tank
        long frictionFrames = 0;
        long distanceDrops = 0;    // frames in which the published distance fell (never expected)
        float maxDistanceStep = 0; // largest growth of the distance in one frame (a jump shows here)
        float maxAbsZ = 0;
        float maxSpeed = 0;
        float maxAltitude = -1e30f; // highest y of the run
        float landedAt = -1;        // game time the run first came to rest with an empty tank
        // Block hits at kImpactSpeed or more: speed after / speed before, one entry per hit (the
        // after-speed is the velocity the next frame starts its flight loop with).
        std::vector<float> impactRatios;
    };
    static constexpr float kImpactSpeed = 5;
    const FlightStats& stats() const { return m_stats; }
    // Launched and at rest (see kRestSeconds), as of the last flight loop.
    bool atRest() const { return m_restTime >= kRestSeconds; }

    void visitFields(FieldVisitor& v) override;

  private:
    Gradient m_flickerSaved, m_flickerOn; // flickerLine's two gradients
    bool m_flickering = false;
    bool demo() const;
    nlohmann::json report() const;
    nlohmann::json medianImpactRatio() const;
    nlohmann::json hiddenFrames() const; // from the main camera's sight fade, none without one
    void handlePress();
    void flightLoop(ParkLevelManager& lm);
    void friction(const Vec3& velocity, float speed, float cap);
    FlightStats m_stats;
    WorldCameraLink m_camera;       // the main camera's follow, for the boost's shake
    float m_pendingImpactSpeed = 0; // speed before a hit whose outcome the next flight loop reads
    float m_lastDistance = 0;
    float m_restTime = 0; // game seconds the launched booster has stayed below kRestSpeed
    int m_reportHandle = 0;
    long m_hiddenFramesKept = -1;
};

} // namespace booster
