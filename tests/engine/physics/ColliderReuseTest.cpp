#include "PhysicsFixture.h"

#include "engine/core/AllocCounter.h"

namespace booster {
namespace {

// Pooled objects turn their colliders off and on all flight long: once warmed up, a collider that
// comes back unchanged reuses what was built for it, and still works where it now stands. One that
// changed while off is rebuilt.
TEST(ColliderReuse, ReenabledColliderAllocatesNothingAndStillMeetsBodies) {
    struct Case {
        const char* name;
        bool trigger;
        bool onKinematicBody;
        Vec3 sizeWhenBack; // set while off before the last time on
        float ballX;       // the ball's lane: at 1.5 it only meets the box if it was resized
    };
    const Case cases[] = {
        {"static trigger", true, false, {1, 1, 1}, 0},
        {"static box", false, false, {1, 1, 1}, 0},
        {"trigger on a kinematic body", true, true, {1, 1, 1}, 0},
        {"box on a kinematic body", false, true, {1, 1, 1}, 0},
        {"static trigger resized while off", true, false, {4, 4, 1}, 1.5f},
        {"static box resized while off", false, false, {4, 4, 1}, 1.5f},
        {"trigger on a kinematic body resized while off", true, true, {4, 4, 1}, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        // Out of the ball's path until moved there while off.
        BoxCollider* box = s.box({0, 20, 10}, {1, 1, 1}, c.onKinematicBody, c.trigger);
        PhysicsTestProbe* p = box->gameObject().addComponent<PhysicsTestProbe>();
        s.step();
        for (int i = 0; i < 3; ++i) {
            box->setEnabled(false);
            box->setEnabled(true);
            s.step();
        }
        {
            const alloc::Scope scope;
            for (int i = 0; i < 100; ++i) {
                box->setEnabled(false);
                EXPECT_FALSE(box->simulated());
                box->setEnabled(true);
            }
            EXPECT_EQ(scope.allocations(), 0u);
        }
        EXPECT_TRUE(box->simulated());
        box->setEnabled(false);
        box->transform().setPosition({0, 0, 10});
        box->size = c.sizeWhenBack;
        box->setEnabled(true);
        EXPECT_EQ(box->attachedRigidbody() != nullptr, c.onKinematicBody);
        const PhysicsWorld::Stats st = s.world().stats();
        EXPECT_EQ(st.triggers, c.trigger ? 1 : 0);
        EXPECT_EQ(st.staticColliders, !c.trigger && !c.onKinematicBody ? 1 : 0);

        Rigidbody* rb = s.ball({c.ballX, 0, 0}, 0.25f);
        rb->setVelocity({0, 0, 20});
        s.step(60);
        if (c.trigger) {
            ASSERT_EQ(p->triggers.size(), 1u);
            EXPECT_EQ(p->triggers[0], rb->getComponent<SphereCollider>());
            EXPECT_GT(rb->position().z, 15);
        } else {
            ASSERT_EQ(p->collisions.size(), 1u);
            EXPECT_EQ(p->collisions[0].rigidbody, rb);
            EXPECT_LT(rb->position().z, 10);
        }
    }
}

// A collider whose object gained a body while it was off joins that body.
TEST(ColliderReuse, ColliderOffWhileBodyAddedJoinsTheBody) {
    PhysicsScene s;
    BoxCollider* box = s.box({0, 0, 10}, {1, 1, 1});
    s.step();
    box->setEnabled(false);
    auto* rb = box->gameObject().addComponent<Rigidbody>();
    rb->useGravity = false;
    box->setEnabled(true);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    EXPECT_EQ(s.world().stats().staticColliders, 0);
    EXPECT_EQ(s.world().stats().bodies, 1);
    // And back to static once the body goes.
    box->setEnabled(false);
    s.engine.destroyImmediate(rb);
    box->setEnabled(true);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_EQ(s.world().stats().staticColliders, 1);
}

// Destroyed while off, or while a pool keeps it: nothing is left behind (the sanitizer build
// reports leaks).
TEST(ColliderReuse, DestroyedWhileOffFreesWhatWasKept) {
    PhysicsScene s;
    BoxCollider* trigger = s.box({0, 0, 0}, {1, 1, 1}, false, true);
    BoxCollider* block = s.box({3, 0, 0}, {1, 1, 1});
    s.step();
    trigger->setEnabled(false);
    block->gameObject().setActive(false);
    s.engine.destroy(&trigger->gameObject());
    s.step();
    EXPECT_EQ(s.world().stats().triggers, 0);
    EXPECT_EQ(s.world().stats().staticColliders, 0);
}

} // namespace
} // namespace booster
