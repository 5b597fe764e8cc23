#pragma once
// Small scene builders shared by the physics tests.
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <vector>

namespace booster {

// Records the contact reports its object receives; can turn its own collider off on a trigger
// entry, as a collected crate does.
class PhysicsTestProbe : public Component {
    BOOSTER_KIND(PhysicsTestProbe, Component)
    std::vector<Collision> collisions;
    std::vector<Collider*> triggers;
    std::vector<long> collisionSteps; // fixed step count at each collision report
    bool disableColliderOnTrigger = false;
    void onCollisionEnter(const Collision& c) override;
    void onTriggerEnter(Collider& other) override;
};

struct PhysicsScene {
    Engine engine;
    PhysicsScene() { engine.time().fixedDeltaTime = 0.02f; }

    GameObject* object(const char* name, const Vec3& position, Transform* parent = nullptr) {
        GameObject* g = engine.createGameObject(name, parent);
        g->transform().setPosition(position);
        return g;
    }
    // A dynamic sphere without gravity.
    Rigidbody* ball(const Vec3& position, float radius = 0.25f, float mass = 1.0f) {
        GameObject* g = object("ball", position);
        auto* s = g->addComponent<SphereCollider>();
        s->radius = radius;
        auto* rb = g->addComponent<Rigidbody>();
        rb->mass = mass;
        rb->useGravity = false;
        rb->angularDrag = 0;
        return rb;
    }
    BoxCollider* box(const Vec3& position, const Vec3& size, bool kinematicBody = false,
                     bool trigger = false) {
        GameObject* g = object(trigger ? "trigger" : "block", position);
        auto* b = g->addComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        if (kinematicBody) {
            auto* rb = g->addComponent<Rigidbody>();
            rb->isKinematic = true;
            rb->useGravity = false;
        }
        return b;
    }
    // One engine frame of one fixed step.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.frame(engine.time().fixedDeltaTime);
    }
    PhysicsWorld& world() { return PhysicsWorld::of(engine); }
};

} // namespace booster
