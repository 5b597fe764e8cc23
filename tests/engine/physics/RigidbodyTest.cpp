/*
 * Checks how a rigid body moves and how it enters and leaves the physics world: gravity, forces,
 * drag, teleports, kinematic bodies, removal, repeatable runs and cloning. Most tests build a
 * scene, set fields or queue forces, step, and compare with a value worked out by hand from the
 * 0.02 s step. Fields and forces take effect in a later step, so the order of setting, stepping
 * and reading matters. Balls start without gravity or angular drag, so a test switches on what it
 * needs.
 */
#include "PhysicsFixture.h"

#include <cstring>

namespace booster {
namespace {

TEST(Rigidbody, EngineWithoutPhysicsObjectsHasNoWorld) {
    Engine e;
    e.createGameObject("plain");
    e.frame(1.0 / 60);
    // `find` has to answer null here instead of making a world, so an engine without physics
    // objects goes without one.
    EXPECT_EQ(PhysicsWorld::find(e), nullptr);
}

TEST(Rigidbody, GravityOffAtCreationThenSwitchedOn) {
    PhysicsScene s;
    Rigidbody* rb = s.ball({0, 10, 0});
    s.step(10);
    EXPECT_EQ(rb->velocity(), Vec3(0));
    EXPECT_EQ(rb->position(), Vec3(0, 10, 0));
    rb->useGravity = true;
    s.step();
    // One step adds 9.81 * 0.02 = 0.1962; the 49 after it complete 50 steps, or 1 s, hence -9.81
    // below.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-4f);
    s.step(49);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
    rb->useGravity = false;
    const float vy = rb->velocity().y;
    s.step(5);
    // Exact, since without gravity, drag or contact nothing may touch the velocity.
    EXPECT_EQ(rb->velocity().y, vy);
}

TEST(Rigidbody, GravityOnFromTheStart) {
    PhysicsScene s;
    Rigidbody* rb = s.ball({0, 10, 0});
    rb->useGravity = true;
    s.step(50);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
    // A fall of 1 s covers about 4.9 units, so 4.5 leaves room for how the steps add up.
    EXPECT_LT(rb->position().y, 10 - 4.5f);
}

// A sphere of radius R and mass m has inertia 2/5 m R² about any axis: an impulse J at an offset r
// gives Δv = J / m and Δω = (r × J) / I.
TEST(Rigidbody, ImpulseAtOffsetSpinsAsPredicted) {
    struct Case {
        Vec3 offset, impulse;
    };
    const Case cases[] = {
        {{0, 0.5f, 0}, {0, 0, 3}},
        {{0.25f, 0, 0}, {0, -2, 0}},
        {{0, 0, 0}, {1, 2, 3}}, // through the centre: no spin
    };
    for (const Case& c : cases) {
        PhysicsScene s;
        // I = 0.4 * 2 * 0.25 = 0.2. In the first case r × J = (1.5, 0, 0), so the ball should spin
        // at 7.5 rad/s about x and move at 3 / 2 = 1.5 along z.
        const float R = 0.5f, m = 2.0f, I = 0.4f * m * R * R;
        Rigidbody* rb = s.ball({1, 2, 3}, R, m);
        rb->addForceAtPosition(c.impulse, rb->position() + c.offset, ForceMode::Impulse);
        EXPECT_EQ(rb->velocity(), Vec3(0)) << "queued until the step";
        s.step();
        const Vec3 v = c.impulse / m;
        const Vec3 w = glm::cross(c.offset, c.impulse) / I;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(rb->velocity()[k], v[k], 1e-4f);
            EXPECT_NEAR(rb->angularVelocity()[k], w[k], 1e-3f);
        }
    }
}

TEST(Rigidbody, AccelerationIgnoresMassForceDoesNot) {
    struct Case {
        ForceMode mode;
        float mass;
        float expectedDv; // for a push of 8 over one 0.02 s step
    };
    // Force is divided by mass and multiplied by the step (8 / 10 * 0.02 = 0.016), Acceleration
    // skips the mass, Impulse skips the step (8 / 4 = 2), and VelocityChange skips both.
    const Case cases[] = {
        {ForceMode::Acceleration, 1, 8 * 0.02f},
        {ForceMode::Acceleration, 10, 8 * 0.02f},
        {ForceMode::Force, 1, 8 * 0.02f},
        {ForceMode::Force, 10, 0.8f * 0.02f},
        {ForceMode::Impulse, 4, 2},
        {ForceMode::VelocityChange, 4, 8},
    };
    for (const Case& c : cases) {
        PhysicsScene s;
        Rigidbody* rb = s.ball({0, 0, 0}, 0.5f, c.mass);
        // A starting speed other than zero shows that the push adds to the velocity and does not
        // replace it.
        rb->setVelocity({0, 0, 5});
        rb->addForce({0, 0, 8}, c.mode);
        s.step();
        EXPECT_NEAR(rb->velocity().z - 5, c.expectedDv, 1e-4f)
            << static_cast<int>(c.mode) << " mass " << c.mass;
        s.step();
        EXPECT_NEAR(rb->velocity().z - 5, c.expectedDv, 1e-4f) << "applied once";
    }
}

TEST(Rigidbody, DragSlowsBody) {
    PhysicsScene s;
    Rigidbody* rb = s.ball({0, 0, 0});
    rb->drag = 1;
    rb->setVelocity({0, 0, 10});
    s.step();
    // Drag divides by 1 + drag * step, giving 9.8039. The tolerance is tight enough to tell this
    // from multiplying by 1 - 0.02, which gives 9.8.
    EXPECT_NEAR(rb->velocity().z, 10 / (1 + 0.02f), 1e-4f);
}

// The step length is the engine's fixed step, which the game scales with the time scale.
TEST(Rigidbody, StepsFollowFixedStepLength) {
    PhysicsScene s;
    Rigidbody* rb = s.ball({0, 0, 0});
    rb->setVelocity({0, 0, 10});
    s.engine.time().timeScale = 0.2f;
    s.engine.time().fixedDeltaTime = 0.2f * 0.02f;
    // Each frame brings 0.2 / 60 = 0.0033 s of game time, less than the 0.004 s step, so some
    // frames run no step. The position is therefore compared with fixedTime, and fixedTime may lag
    // the 0.1 s total by up to a step.
    for (int i = 0; i < 30; ++i)
        s.engine.frame(1.0 / 60);
    const double t = s.engine.time().fixedTime;
    EXPECT_EQ(s.world().stats().steps, s.engine.stats().fixedSteps);
    EXPECT_NEAR(rb->position().z, 10 * t, 1e-4);
    EXPECT_NEAR(t, 30 * 0.2 / 60, 0.004);
}

TEST(Rigidbody, FastBodyDoesNotPassThroughBlock) {
    for (const bool kinematic : {false, true}) {
        PhysicsScene s;
        s.box({0, 0, 10}, {1, 1, 1}, kinematic);
        Rigidbody* rb = s.ball({0, 0, 0}, 0.25f);
        // 2 units a step against a block 1 deep; unhindered, the ball would end at z = 40.
        rb->setVelocity({0, 0, 100});
        s.step(20);
        EXPECT_LT(rb->position().z, 10.0f) << (kinematic ? "kinematic block" : "static block");
    }
}

TEST(Rigidbody, KinematicBodyIsNotPushed) {
    PhysicsScene s;
    BoxCollider* block = s.box({0, 0, 3}, {1, 1, 1}, true);
    Rigidbody* rb = s.ball({0, 0, 0}, 0.5f);
    rb->setVelocity({0, 0, 20});
    s.step(30);
    EXPECT_EQ(block->transform().position(), Vec3(0, 0, 3));
    // The block's near face is at z = 2.5. The bound is on the ball's centre, so it shows that the
    // ball has not gone through, not where it rests.
    EXPECT_LT(rb->position().z, 2.5f + 1e-2f);
}

TEST(Rigidbody, SettingTransformTeleportsKeepingVelocity) {
    PhysicsScene s;
    Rigidbody* rb = s.ball({0, 0, 0});
    rb->setVelocity({0, 0, 5});
    s.step();
    rb->transform().setPosition({0, 0, 100});
    s.step();
    // The step starts from the new position and adds one step of motion: 100 + 5 * 0.02 = 100.1.
    EXPECT_NEAR(rb->position().z, 100 + 5 * 0.02f, 1e-4f);
    EXPECT_EQ(rb->velocity(), Vec3(0, 0, 5));
}

TEST(Rigidbody, SwitchedToKinematicStopsSimulating) {
    PhysicsScene s;
    Rigidbody* rb = s.ball({0, 0, 0});
    rb->useGravity = true;
    s.step();
    rb->isKinematic = true;
    // The flag is a plain field, so this step lets the world take it up before the resting
    // position is read.
    s.step();
    const Vec3 p = rb->position();
    s.step(10);
    EXPECT_EQ(rb->position(), p);
    // A kinematic body still counts as a body.
    EXPECT_EQ(s.world().stats().bodies, 1);
}

TEST(Rigidbody, DestroyAndDisableRemoveFromWorld) {
    PhysicsScene s;
    Rigidbody* rb = s.ball({0, 0, 0});
    s.box({5, 0, 0}, {1, 1, 1});
    EXPECT_EQ(s.world().stats().bodies, 1);
    EXPECT_EQ(s.world().stats().staticColliders, 1);
    rb->setEnabled(false);
    // Its sphere stays, now static.
    EXPECT_EQ(s.world().stats().bodies, 0);
    // The counts change at once, without a step: the sphere joins the box as a static collider,
    // and goes back to the body when it is enabled again.
    EXPECT_EQ(s.world().stats().staticColliders, 2);
    rb->setEnabled(true);
    EXPECT_EQ(s.world().stats().bodies, 1);
    EXPECT_EQ(s.world().stats().staticColliders, 1);
    s.engine.destroy(&rb->gameObject());
    // The object given to destroy() is checked after a step; its sphere goes with it, leaving the
    // box as the one static collider.
    s.step();
    EXPECT_EQ(s.world().stats().bodies, 0);
    EXPECT_EQ(s.world().stats().staticColliders, 1);
}

// A run that bounces a body through a field of blocks, with impulses on the way; its final poses.
std::vector<float> bouncingRun() {
    PhysicsScene s;
    for (int i = 0; i < 30; ++i)
        s.box({float(i % 5) * 2 - 4, -1, float(i / 5) * 3}, {1.5f, 1, 1}, i % 2 == 0);
    // Catches what falls past the blocks; its top is at y = -2.5, 1 below their undersides.
    s.box({0, -3, 0}, {40, 1, 40});
    Rigidbody* a = s.ball({0, 3, 0}, 0.4f);
    Rigidbody* b = s.ball({1, 5, 2}, 0.3f, 3);
    a->useGravity = b->useGravity = true;
    std::vector<float> out;
    // The pushes hang on the step index, so both runs get them at the same steps: five for a,
    // eight for b.
    for (int i = 0; i < 200; ++i) {
        if (i % 40 == 0)
            a->addForceAtPosition({1, 6, 4}, a->position() + Vec3(0.1f, 0.3f, 0), ForceMode::Impulse);
        if (i % 25 == 0) b->addForce({-3, 0, 2}, ForceMode::VelocityChange);
        s.step();
    }
    for (Rigidbody* r : {a, b}) {
        const Vec3 p = r->position();
        const Quat q = r->rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

TEST(Rigidbody, SameInputsGiveBitIdenticalRuns) {
    const std::vector<float> first = bouncingRun();
    const std::vector<float> second = bouncingRun();
    ASSERT_EQ(first.size(), second.size());
    // Compares bits, which is stricter than ==: 0.0 and -0.0 would count as different.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // Two runs that stood still would also match. Entries 0 and 2 are the x and z of a, which
    // starts at 0 in both.
    EXPECT_GT(std::fabs(first[0]) + std::fabs(first[2]), 0.5f) << "the run moved";
}

TEST(Rigidbody, FieldsSurviveCloning) {
    PhysicsScene s;
    GameObject* g = s.object("crate", {0, 0, 0});
    auto* c = g->addComponent<CapsuleCollider>();
    c->radius = 0.3f;
    c->height = 1.5f;
    c->direction = 2;
    c->isTrigger = true;
    c->center = {0, 1, 0};
    auto* rb = g->addComponent<Rigidbody>();
    rb->mass = 3;
    rb->isKinematic = true;
    rb->constraints = FreezeRotation;
    GameObject* clone = s.engine.instantiate(*g);
    auto* cc = clone->getComponent<CapsuleCollider>();
    auto* crb = clone->getComponent<Rigidbody>();
    ASSERT_TRUE(cc && crb);
    EXPECT_EQ(cc->shape(), c->shape());
    EXPECT_TRUE(cc->isTrigger);
    EXPECT_EQ(crb->mass, 3);
    EXPECT_TRUE(crb->isKinematic);
    EXPECT_EQ(crb->constraints, FreezeRotation);
    // The copy must be live in the world and tied to its own body, not to the original's.
    EXPECT_TRUE(cc->simulated());
    EXPECT_EQ(cc->attachedRigidbody(), crb);
}

} // namespace
} // namespace booster
