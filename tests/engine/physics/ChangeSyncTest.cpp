// Changes made by code between steps reach the simulation in the next step, whichever way they are
// made: the world follows moved transforms rather than asking every one, and still compares the
// public fields.
#include "PhysicsFixture.h"

#include <functional>

namespace booster {
namespace {

// A resting ball with a probe, and a block 5 m away along x at the origin of a parent object. Each change
// below brings the block (or its solid) onto the ball; the ball's probe shows when Bullet sees it.
struct Reach {
    PhysicsScene s;
    GameObject* holder = nullptr;
    BoxCollider* block = nullptr;
    Rigidbody* ball = nullptr;
    PhysicsTestProbe* probe = nullptr;
    Reach() {
        holder = s.object("holder", {5, 0, 0});
        block = s.object("block", {5, 0, 0}, &holder->transform())->addComponent<BoxCollider>();
        ball = s.ball({0, 0, 0}, 0.25f);
        probe = ball->gameObject().addComponent<PhysicsTestProbe>();
        s.step(3);
    }
    std::size_t touches() const { return probe->collisions.size() + probe->triggers.size(); }
};

TEST(ChangeSync, EveryKindOfChangeReachesTheNextStep) {
    struct Case {
        const char* name;
        std::function<void(Reach&)> change;
    };
    const Case cases[] = {
        {"block moved by code",
         [](Reach& r) {
             r.block->transform().setPosition({0.5f, 0, 0});
         }},
        {"moved in two steps",
         [](Reach& r) {
             r.block->transform().setPosition({3, 0, 0});
             r.s.step();
             r.block->transform().setPosition({0.5f, 0, 0});
         }},
        {"block's parent moved",
         [](Reach& r) {
             r.holder->transform().setPosition({0.5f, 0, 0});
         }},
        {"block's parent scaled",
         [](Reach& r) {
             r.holder->transform().setLocalScale({11, 1, 1});
         }},
        {"block scaled",
         [](Reach& r) {
             r.block->transform().setLocalScale({11, 1, 1});
         }},
        {"block reparented",
         [](Reach& r) {
             GameObject* other = r.s.object("other", {0.4f, 0, 0});
             r.block->transform().setParent(&other->transform(), false);
         }},
        {"size changed",
         [](Reach& r) {
             r.block->size = {10, 1, 1};
         }},
        {"centre changed",
         [](Reach& r) {
             r.block->center = {-4.6f, 0, 0};
         }},
        {"made a trigger and moved",
         [](Reach& r) {
             r.block->isTrigger = true;
             r.block->transform().setPosition({0.2f, 0, 0});
         }},
        {"moved, turned off and on again",
         [](Reach& r) {
             r.block->transform().setPosition({0.5f, 0, 0});
             r.block->setEnabled(false);
             r.block->setEnabled(true);
         }},
        {"turned off, moved, turned on",
         [](Reach& r) {
             r.block->setEnabled(false);
             r.block->transform().setPosition({0.5f, 0, 0});
             r.block->setEnabled(true);
         }},
        {"moved while a kinematic body",
         [](Reach& r) {
             auto* body = r.block->gameObject().addComponent<Rigidbody>();
             body->isKinematic = true;
             r.s.step();
             body->transform().setPosition({0.5f, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        Reach r;
        ASSERT_EQ(r.touches(), 0u) << c.name;
        c.change(r);
        r.s.step();
        EXPECT_EQ(r.touches(), 1u) << c.name;
    }
}

TEST(ChangeSync, BodyFieldsReachTheNextStep) {
    PhysicsScene s;
    Rigidbody* rb = s.ball({0, 0, 0});
    rb->setVelocity({1, 0, 0});
    s.step();
    rb->isKinematic = true;
    const Vec3 held = rb->position();
    s.step(3);
    EXPECT_EQ(rb->position(), held) << "a kinematic body moves only by code";
    rb->transform().setPosition({0, 3, 0});
    s.step();
    EXPECT_EQ(rb->position(), Vec3(0, 3, 0));
    rb->isKinematic = false;
    rb->useGravity = true;
    s.step();
    EXPECT_LT(rb->position().y, 3.0f) << "dynamic again, under gravity";
    EXPECT_EQ(s.world().stats().bodies, 1);
}

TEST(ChangeSync, ObjectsGoneBeforeTheStepLeaveNothingBehind) {
    PhysicsScene s;
    BoxCollider* a = s.box({5, 0, 0}, {1, 1, 1});
    BoxCollider* b = s.box({8, 0, 0}, {1, 1, 1}, true);
    Rigidbody* ball = s.ball({0, 0, 0});
    auto* p = ball->gameObject().addComponent<PhysicsTestProbe>();
    s.step();
    // Moved, then gone before the step: the world must not follow them.
    a->transform().setPosition({0, 0, 0});
    s.engine.destroy(&a->gameObject());
    b->transform().setPosition({0, 0, 0});
    s.engine.destroyImmediate(&b->gameObject());
    s.step(2);
    EXPECT_TRUE(p->collisions.empty());
    EXPECT_EQ(s.world().stats().staticColliders, 0);
    EXPECT_EQ(s.world().stats().bodies, 1);
    // A collider removed from an object that stays: its moves no longer concern the world, and a
    // new one on the same object is followed again.
    BoxCollider* c = s.box({5, 0, 0}, {1, 1, 1});
    GameObject* block = &c->gameObject();
    s.step();
    s.engine.destroyImmediate(c);
    block->transform().setPosition({6, 0, 0});
    s.step();
    auto* again = block->addComponent<BoxCollider>();
    s.step();
    again->transform().setPosition({0.5f, 0, 0});
    s.step();
    EXPECT_EQ(p->collisions.size(), 1u);
}

// Between two steps, thousands of objects come, move and go (as while the game is paused): the
// world forgets them, and still sees the move made before them.
TEST(ChangeSync, ManyObjectsComingAndGoingBetweenStepsKeepEarlierMoves) {
    PhysicsScene s;
    BoxCollider* block = s.box({5, 0, 0}, {1, 1, 1});
    Rigidbody* ball = s.ball({0, 0, 0});
    auto* p = ball->gameObject().addComponent<PhysicsTestProbe>();
    s.step();
    block->transform().setPosition({0.5f, 0, 0});
    for (int i = 0; i < 5000; ++i) {
        BoxCollider* passing = s.box({0, 50, float(i)}, {1, 1, 1});
        passing->transform().setPosition({0, 60, float(i)});
        if (i % 2 == 0) passing->transform().setPosition({0, 70, float(i)});
        s.engine.destroyImmediate(&passing->gameObject());
    }
    s.step();
    EXPECT_EQ(p->collisions.size(), 1u);
    EXPECT_EQ(s.world().stats().staticColliders, 1);
}

// Two engines each follow their own objects.
TEST(ChangeSync, EnginesSideBySideFollowTheirOwnMoves) {
    PhysicsScene one, two;
    BoxCollider* blockOne = one.box({5, 0, 0}, {1, 1, 1});
    BoxCollider* blockTwo = two.box({5, 0, 0}, {1, 1, 1});
    Rigidbody* ballOne = one.ball({0, 0, 0});
    Rigidbody* ballTwo = two.ball({0, 0, 0});
    auto* probeOne = ballOne->gameObject().addComponent<PhysicsTestProbe>();
    auto* probeTwo = ballTwo->gameObject().addComponent<PhysicsTestProbe>();
    one.step();
    two.step();
    blockOne->transform().setPosition({0.5f, 0, 0});
    two.step();
    EXPECT_TRUE(probeTwo->collisions.empty());
    one.step();
    EXPECT_EQ(probeOne->collisions.size(), 1u);
    blockTwo->transform().setPosition({0.5f, 0, 0});
    two.step();
    EXPECT_EQ(probeTwo->collisions.size(), 1u);
    EXPECT_EQ(probeOne->collisions.size(), 1u);
}

} // namespace
} // namespace booster
