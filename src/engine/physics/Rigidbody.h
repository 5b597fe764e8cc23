#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace booster {

struct PhysicsBody;

// How addForce interprets its vector.
enum class ForceMode {
    Force,          // newtons, integrated over the next step (depends on mass)
    Acceleration,   // units/s², integrated over the next step (ignores mass)
    Impulse,        // momentum change, applied at the start of the next step (depends on mass)
    VelocityChange, // velocity change, applied at the start of the next step (ignores mass)
};

// Axes a body may not move along or turn about (bits may be combined).
enum RigidbodyConstraints : int {
    FreezeNone = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

// A simulated body. Its colliders are those on its object and on its children (unless a child has
// a body of its own). The body's pose is its object's transform: the step writes it back, and
// setting the transform by code teleports the body (velocity kept, no contact reported for the jump).
// The centre of mass is the object's origin.
//
// The public fields may be changed at any time; each change takes effect from the next step.
// A body is never put to sleep, and fast bodies get continuous collision detection.
class Rigidbody : public Component {
    BOOSTER_KIND(Rigidbody, Component)

    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.0f;         // > 0; smaller values are raised to a tiny minimum
    float drag = 0.0f;         // linear: each step v *= 1 / (1 + drag * dt)
    float angularDrag = 0.05f; // the same for the angular velocity
    bool useGravity = true;
    // Moved only by code, which teleports it: it pushes dynamic bodies out of its way without
    // giving them speed, is never pushed, and ignores forces.
    bool isKinematic = false;
    int constraints = FreezeNone; // RigidbodyConstraints bits

    // World units per second. Reads the simulated value; writing replaces it at once.
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    // Radians per second about the world axes.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);

    // Queued for the next step (forces accumulate until then).
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // As addForce, plus the torque of `force` about the centre of mass: an off-centre point also spins.
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // The body's pose is its transform's world pose. Setting it teleports.
    Vec3 position() const { return transform().position(); }
    Quat rotation() const { return transform().rotation(); }
    void setPosition(const Vec3& p) { transform().setPosition(p); }
    void setRotation(const Quat& q) { transform().setRotation(q); }

    // Whether the body is currently in the physics world (enabled and active).
    bool simulated() const { return m_body != nullptr; }

    void onEnable() override;
    void onDisable() override;
    void visitFields(FieldVisitor& v) override;

  private:
    friend class PhysicsWorld;
    friend struct PhysicsAccess;
    PhysicsBody* m_body = nullptr;
    Vec3 m_velocity{0, 0, 0}; // kept while not simulated
    Vec3 m_angularVelocity{0, 0, 0};
    // Queued until the next step, world frame.
    Vec3 m_force{0, 0, 0}, m_torque{0, 0, 0};
    Vec3 m_impulse{0, 0, 0}, m_angularImpulse{0, 0, 0};
    Vec3 m_velocityChange{0, 0, 0}, m_angularVelocityChange{0, 0, 0};
};

} // namespace booster

BOOSTER_ENUM_NAMES(booster::ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange")
