/*
 * Buffers what game code asks of a body and hands the body to the physics world while it is
 * enabled. Forces, torques, impulses and velocity changes only add up in separate members here;
 * nothing moves until a world step. Velocities have two homes: the Bullet body while a dynamic one
 * is simulated, the component's own members otherwise. Setters and force calls drop non-finite
 * input, so one bad value cannot spoil the sums.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/physics/PhysicsInternal.h"

namespace booster {

BOOSTER_DEFINE_KIND(Rigidbody)

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "mass", mass);
    field(v, "drag", drag);
    field(v, "angularDrag", angularDrag);
    field(v, "useGravity", useGravity);
    field(v, "isKinematic", isKinematic);
    field(v, "constraints", constraints);
}

void Rigidbody::onEnable() {
    if (Engine* e = gameObject().engine()) PhysicsWorld::of(*e).add(*this);
}

// Uses find rather than of, so that disabling a body never creates a world just to leave it.
void Rigidbody::onDisable() {
    if (Engine* e = gameObject().engine())
        if (PhysicsWorld* w = PhysicsWorld::find(*e)) w->remove(*this);
}

// A kinematic body ignores forces; so does every body a non-finite one.
void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
    if (isKinematic || !finite(f)) return;
    switch (mode) {
    case ForceMode::Force:
        m_force += f;
        break;
    // Scaled by mass to share one sum with plain forces: 3 units/s² on a mass of 2 adds 6. The
    // mass is read now, so a later change does not rescale what is queued.
    case ForceMode::Acceleration:
        m_force += f * mass;
        break;
    case ForceMode::Impulse:
        m_impulse += f;
        break;
    case ForceMode::VelocityChange:
        m_velocityChange += f;
        break;
    }
}

void Rigidbody::addTorque(const Vec3& t, ForceMode mode) {
    if (isKinematic || !finite(t)) return;
    switch (mode) {
    case ForceMode::Force:
        m_torque += t;
        break;
    case ForceMode::Acceleration:
        m_torque += t * mass;
        break;
    case ForceMode::Impulse:
        m_angularImpulse += t;
        break;
    case ForceMode::VelocityChange:
        m_angularVelocityChange += t;
        break;
    }
}

void Rigidbody::addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode) {
    // Checked here as well as in addForce, because the torque below is added to the members
    // directly.
    if (isKinematic || !finite(f) || !finite(worldPoint)) return;
    addForce(f, mode);
    const Vec3 r = worldPoint - position();
    // Lever arm cross force: a push of (0, 0, 10) at offset (1, 0, 0) gives a torque of (0, -10,
    // 0).
    const Vec3 torque = glm::cross(r, f);
    // The mass-independent modes turn the point's velocity change into an angular one through the
    // body's inertia, as a mass-scaled impulse would.
    switch (mode) {
    case ForceMode::Force:
        m_torque += torque;
        break;
    case ForceMode::Acceleration:
        m_torque += torque * mass;
        break;
    case ForceMode::Impulse:
        m_angularImpulse += torque;
        break;
    case ForceMode::VelocityChange:
        m_angularImpulse += torque * mass;
        break;
    }
}

// The velocities live in Bullet while the body is simulated.
Vec3 Rigidbody::velocity() const {
    if (m_body && m_body->type == PhysicsBody::Dynamic) return toVec(m_body->rigid()->getLinearVelocity());
    return m_velocity;
}

void Rigidbody::setVelocity(const Vec3& v) {
    if (!finite(v)) return;
    // Stored even when Bullet holds the live value; the getter falls back to this copy when there
    // is no dynamic body.
    m_velocity = v;
    if (m_body && m_body->type == PhysicsBody::Dynamic) m_body->rigid()->setLinearVelocity(bt(v));
}

Vec3 Rigidbody::angularVelocity() const {
    if (m_body && m_body->type == PhysicsBody::Dynamic) return toVec(m_body->rigid()->getAngularVelocity());
    return m_angularVelocity;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (!finite(w)) return;
    m_angularVelocity = w;
    if (m_body && m_body->type == PhysicsBody::Dynamic) m_body->rigid()->setAngularVelocity(bt(w));
}

} // namespace booster
