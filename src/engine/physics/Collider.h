#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace booster {

struct PhysicsShape;
class Rigidbody;

// The geometry a collider describes, in its object's local frame before the object's scale.
struct ColliderShape {
    enum Type { Box, Sphere, Capsule };
    Type type = Box;
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1}; // box: full size
    float radius = 0.5f;
    float height = 2.0f; // capsule: end to end, caps included
    int direction = 1;   // capsule axis: 0 x, 1 y, 2 z
    friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

// A solid or trigger volume on an object. With a Rigidbody on the object or an ancestor it is part
// of that body; without one it is static (it still follows its transform when code moves it).
//
// Contact reports (onCollisionEnter, onTriggerEnter) go to the components of every object from the
// collider's own object up to its container: the body's object, or the root of its tree for a
// static collider. Collisions need at least one dynamic (non-kinematic) body; trigger entries need
// a body (dynamic or kinematic) on at least one side. A trigger reports to both sides.
//
// The public fields may be changed at any time; each change takes effect from the next step.
class Collider : public Component {
    BOOSTER_KIND(Collider, Component)

    Collider();
    ~Collider() override;

    Vec3 center{0, 0, 0};
    bool isTrigger = false;
    // 0: no bounce, 1: full bounce. Two touching colliders use the mean of their values.
    float bounciness = 0.0f;
    float friction = 0.6f;

    // The body this collider belongs to while simulated, else none.
    Rigidbody* attachedRigidbody() const;
    // Whether the collider is currently in the physics world.
    bool simulated() const { return m_shape != nullptr; }

    virtual ColliderShape shape() const = 0;
    // A shape the physics can simulate: sizes positive and finite.
    DataError authoredDataError() const override;
    bool needsPositiveScale() const override { return true; }

    void onEnable() override;
    void onDisable() override;
    void visitFields(FieldVisitor& v) override;

  private:
    friend class PhysicsWorld;
    friend struct PhysicsAccess;
    PhysicsShape* m_shape = nullptr;
    // While disabled: what was built for it, out of every world, reused if it comes back unchanged.
    PhysicsShape* m_kept = nullptr;
};

class BoxCollider : public Collider {
    BOOSTER_KIND(BoxCollider, Collider)
    Vec3 size{1, 1, 1};
    ColliderShape shape() const override;
    void visitFields(FieldVisitor& v) override;
};

class SphereCollider : public Collider {
    BOOSTER_KIND(SphereCollider, Collider)
    float radius = 0.5f;
    ColliderShape shape() const override;
    void visitFields(FieldVisitor& v) override;
};

// A cylinder with hemispherical ends along `direction`; `height` includes the ends.
class CapsuleCollider : public Collider {
    BOOSTER_KIND(CapsuleCollider, Collider)
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1; // 0 x, 1 y, 2 z
    ColliderShape shape() const override;
    void visitFields(FieldVisitor& v) override;
};

} // namespace booster
