#pragma once
// The physics world of an engine: every simulated Rigidbody and Collider, stepped once per fixed
// step of the engine with that step's length (which follows the time scale), then the contact
// reports. Single-threaded and deterministic: the same inputs give bit-identical poses.
//
// The world is created on first use (the first collider or body enabled, or a call to of()) as an
// EngineSystem the engine owns, so an engine with no physics pays nothing; it goes at the end of
// the engine's shutdown, after every collider and body has left it.
//
// Cost: the world listens to the transforms of what it simulates, so a step reads poses only of
// what moved; it still compares every collider's and body's public fields (they have no setters)
// with what it applied. Bullet then only sees what moved. Fast dynamic bodies are swept along
// their path (against solids: cut back to the first touch; against triggers: every trigger crossed
// is entered), each sweep testing only the objects near its path. A step allocates nothing once the world has
// seen its largest number of touching pairs.
// A collider turned off keeps what was built for it until it is destroyed: turned on again with
// the same shape, scale, trigger flag and kind of owner (static, or the same body), it allocates
// nothing. Pooled objects switch their colliders all the time.
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>

namespace booster {

class Rigidbody;
class Collider;

class PhysicsWorld final : public EngineSystem {
  public:
    // The engine's world, created and registered with it on first call.
    static PhysicsWorld& of(Engine& engine);
    // The engine's world if one exists.
    static PhysicsWorld* find(Engine& engine);

    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Units/s² applied to every body that uses gravity. Default (0, -9.81, 0).
    Vec3 gravity() const;
    void setGravity(const Vec3& g);

    // One simulation step of dt seconds, then the contact reports. The engine calls it after the
    // components' fixedUpdate; tests may call it directly.
    void fixedStep(float dt) override;

    struct Stats {
        int bodies = 0;          // dynamic and kinematic bodies
        int staticColliders = 0; // solid colliders without a body
        int triggers = 0;
        long steps = 0;
        long collisionReports = 0; // onCollisionEnter pairs reported so far
        long triggerReports = 0;   // onTriggerEnter pairs reported so far
    };
    Stats stats() const;

    // Called by Rigidbody and Collider when they enable and disable.
    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    void add(Collider& collider);
    void remove(Collider& collider);

    struct Impl;

  private:
    explicit PhysicsWorld(Engine& engine);
    std::unique_ptr<Impl> m_impl;
};

} // namespace booster
