/*
 * Checks that physics components written as JSON reach the live scene with their values, and that
 * absurd values do no lasting harm. Both tests go through build, which parses the text into a
 * tree, resolves its deferred parts and instantiates a copy in the engine. The first test reads
 * fields back from that copy; the second steps it beside an ordinary ball and floor.
 */
#include "PhysicsFixture.h"

#include "engine/core/DataLoader.h"
#include "engine/core/Log.h"

#include <cmath>

namespace booster {
namespace {

// Builds the tree as data and clones it into the scene, as templates are.
GameObject* build(Engine& e, const char* text) {
    LoadContext ctx;
    ctx.file = "(test)";
    ctx.assets = &e.assets();
    std::unique_ptr<GameObject> original = buildTree(nlohmann::json::parse(text), "", ctx);
    if (!original) return nullptr;
    // Deferred parts are resolved against the finished tree and before cloning, so the clone is
    // taken from a complete original. The original is freed on return; only the clone may be used
    // afterwards.
    ctx.base = original.get();
    resolveDeferred(ctx);
    return e.instantiate(*original);
}

TEST(PhysicsData, AuthoredFieldsLoad) {
    PhysicsScene s;
    GameObject* g = build(s.engine, R"({"name": "crate", "position": [0, 2, 0], "components": [
        {"kind": "BoxCollider", "size": [2, 3, 4], "center": [0, 1, 0], "isTrigger": true, "bounciness": 0.5, "friction": 0.1},
        {"kind": "Rigidbody", "mass": 4, "drag": 0.5, "angularDrag": 0.2, "useGravity": false, "isKinematic": true, "constraints": 112}]})");
    ASSERT_TRUE(g);
    auto* box = g->getComponent<BoxCollider>();
    auto* rb = g->getComponent<Rigidbody>();
    ASSERT_TRUE(box && rb);
    EXPECT_EQ(box->size, Vec3(2, 3, 4));
    EXPECT_EQ(box->center, Vec3(0, 1, 0));
    EXPECT_TRUE(box->isTrigger);
    EXPECT_FLOAT_EQ(box->bounciness, 0.5f);
    EXPECT_FLOAT_EQ(rb->mass, 4);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_TRUE(rb->isKinematic);
    // The 112 in the data must equal this named mask.
    EXPECT_EQ(rb->constraints, FreezeRotation);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    EXPECT_EQ(s.world().stats().triggers, 1);
}

// Nonsense in the data gives odd physics, never a crash or a poisoned world.
TEST(PhysicsData, NonsenseValuesStayFinite) {
    PhysicsScene s;
    LogCapture log;
    GameObject* g = build(s.engine, R"({"name": "bad", "scale": [0, -2, 1e30], "components": [
        {"kind": "Rigidbody", "mass": 0, "drag": -5, "angularDrag": 1e30, "constraints": -1},
        {"kind": "BoxCollider", "size": [-1, 0, 1e30], "center": [1e30, 0, 0], "bounciness": -4, "friction": 1e38},
        {"kind": "CapsuleCollider", "direction": 7, "radius": -3, "height": 0},
        {"kind": "SphereCollider", "radius": 0}],
      "children": [{"name": "c", "scale": [0, 0, 0], "components": [{"kind": "BoxCollider", "isTrigger": true}]}]})");
    ASSERT_TRUE(g);
    Rigidbody* rb = g->getComponent<Rigidbody>();
    rb->useGravity = true;
    // An ordinary ball on an ordinary floor shows whether the bad object spoils its neighbours.
    // The floor's top is at -0.5, so the ball should rest near y = 0.
    Rigidbody* ball = s.ball({0, 5, 0}, 0.5f);
    ball->useGravity = true;
    s.box({0, -1, 0}, {50, 1, 50});
    for (int i = 0; i < 100; ++i) {
        // Pushes anew before every step, so huge values keep entering the solver for the whole
        // run.
        rb->addForce({1e30f, 0, 0}, ForceMode::Impulse);
        s.step();
    }
    for (Rigidbody* r : {rb, ball}) {
        const Vec3 p = r->position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    EXPECT_GT(ball->position().y, -1.0f) << "the floor still holds";
}

} // namespace
} // namespace booster
