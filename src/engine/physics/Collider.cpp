/*
 * Connects box, sphere and capsule colliders to the physics world and to authored data. Enabling
 * registers a collider with its engine's PhysicsWorld and disabling removes it. Each subclass
 * packs its public fields into a ColliderShape, and the shared validation works on that
 * description through the virtual shape().
 */
#include "engine/physics/Collider.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/physics/PhysicsInternal.h"

namespace booster {

BOOSTER_DEFINE_KIND(Collider)
BOOSTER_DEFINE_KIND(BoxCollider)
BOOSTER_DEFINE_KIND(SphereCollider)
BOOSTER_DEFINE_KIND(CapsuleCollider)

Collider::Collider() = default;

void Collider::visitFields(FieldVisitor& v) {
    // Base fields are visited before the collider's own, and the subclasses do likewise. A
    // recorded field tape follows this visiting order, so reordering changes its layout.
    Super::visitFields(v);
    field(v, "center", center);
    field(v, "isTrigger", isTrigger);
    field(v, "bounciness", bounciness);
    field(v, "friction", friction);
}

void Collider::onEnable() {
    if (Engine* e = gameObject().engine()) PhysicsWorld::of(*e).add(*this);
}

void Collider::onDisable() {
    if (Engine* e = gameObject().engine())
        if (PhysicsWorld* w = PhysicsWorld::find(*e)) w->remove(*this);
}

void BoxCollider::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "size", size);
}
ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.type = ColliderShape::Box;
    s.center = center;
    s.size = size;
    return s;
}

void SphereCollider::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "radius", radius);
}
ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.type = ColliderShape::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

void CapsuleCollider::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "radius", radius);
    field(v, "height", height);
    field(v, "direction", direction);
}
ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.type = ColliderShape::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

namespace {
bool positive(float v) {
    // The comparison already rejects NaN, but infinity would pass it, hence the finite test.
    return std::isfinite(v) && v > 0;
}
} // namespace

// Reports the first problem found, named after the authored field, and an empty DataError if there
// is none. A box of size 1, 0, 2 is reported under "size".
Component::DataError Collider::authoredDataError() const {
    const ColliderShape s = shape();
    switch (s.type) {
    case ColliderShape::Box:
        if (!positive(s.size.x) || !positive(s.size.y) || !positive(s.size.z))
            return {"size", "expected three sizes above 0, got [" + std::to_string(s.size.x) + ", " +
                                std::to_string(s.size.y) + ", " + std::to_string(s.size.z) + "]"};
        break;
    case ColliderShape::Sphere:
        if (!positive(s.radius))
            return {"radius", "expected a radius above 0, got " + std::to_string(s.radius)};
        break;
    case ColliderShape::Capsule:
        if (!positive(s.radius))
            return {"radius", "expected a radius above 0, got " + std::to_string(s.radius)};
        // Unlike the radius, a height of 0 is accepted.
        if (!std::isfinite(s.height) || s.height < 0)
            return {"height", "expected a height of 0 or more, got " + std::to_string(s.height)};
        break;
    default:
        break;
    }
    return {};
}

// A collider destroyed while disabled may still own a kept shape. The counter is reached through
// that shape, so it is lowered before the shape is discarded.
Collider::~Collider() {
    if (m_kept) {
        --*m_kept->keptIn;
        PhysicsWorld::Impl::discard(m_kept);
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    // There is no body to name while the collider is not simulated or its shape has no owner.
    if (!m_shape || !m_shape->owner) return nullptr;
    const PhysicsBody& o = *m_shape->owner;
    // Colliders without a Rigidbody still have a PhysicsBody of type Static, which is reported as
    // none.
    return o.type == PhysicsBody::Static ? nullptr : o.rigidbody;
}

} // namespace booster
