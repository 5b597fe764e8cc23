/*
 * Checks the life of a pooled crate: handed out, collected by a touch, returned hidden, and parked
 * or handed out again. The fixture loads a park without rows, so the crate a test pulls is the
 * only live one, and two recording events show what a pick-up raised. Touches are mostly simulated
 * by calling onTriggerEnter directly; one test lets the physics report real overlaps. The rule
 * behind many of the checks is that a crate stands in the free list or in the live list, once,
 * whatever touches it.
 */
#include "WorldTestKit.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Upgradableproperty.h"

#include <gtest/gtest.h>

namespace booster::worldtest {
namespace {

struct CrateFixture : ::testing::Test {
    Engine e;
    Park park{e};
    WorldRecordingEvent* addMoney = e.assets().create<WorldRecordingEvent>("AddMoney");
    WorldRecordingEvent* floatText = e.assets().create<WorldRecordingEvent>("FloatText");
    GameObject* toucher = e.createGameObject("Rocket body");
    Collider* toucherCollider = toucher->addComponent<SphereCollider>();

    CrateFixture() {
        park.crate->onCollectEvents = {addMoney, floatText};
        // No rows means no live crates after load, so the tests can expect an empty live pool once
        // their own crate is gone.
        park.lm->DeptBlockCount = 0;
        park.load();
    }
    // Pulls a crate as the level does when it builds a row, then moves it to a place that the
    // tests can recognise in the recorded actions.
    CrateBehaviour* handOut(const Vec3& at) {
        auto* c = dynamic_cast<CrateBehaviour*>(park.pm->pull("CollectablesPool"));
        c->transform().setPosition(at);
        return c;
    }
    static bool shown(CrateBehaviour* c) { return c->getMeshRenderer()->enabled(); }
    static bool touchable(CrateBehaviour* c) { return c->getCollider()->enabled(); }
};

TEST_F(CrateFixture, PickUpRunsEveryEventWithTheUpgradeMultiplier) {
    struct Case {
        bool withFactor;
        float current, base, expected;
    };
    auto* factor = e.assets().create<AirSupport>("AirSupport");
    // The multiplier is the current value over the base value, 30 / 20 = 1.5, and 1 when the kind
    // has no factor. The zeros of the second case are then not used, so no division by zero
    // arises.
    for (Case c : {Case{true, 30, 20, 1.5f}, Case{false, 0, 0, 1.0f}}) {
        factor->currentValue = c.current;
        factor->BaseValue = c.base;
        // The pool was filled at load, before this assignment, so the crates must look the factor
        // up in their kind and not keep a copy from their creation.
        park.crate->upgradableFactor = c.withFactor ? factor : nullptr;
        addMoney->actions.clear();
        floatText->actions.clear();
        CrateBehaviour* crate = handOut(Vec3(0, 25, 40));
        crate->onTriggerEnter(*toucherCollider);
        ASSERT_EQ(addMoney->actions.size(), 1u);
        ASSERT_EQ(floatText->actions.size(), 1u);
        EXPECT_FLOAT_EQ(addMoney->actions[0].multiplier, c.expected);
        EXPECT_FLOAT_EQ(floatText->actions[0].multiplier, c.expected);
        EXPECT_EQ(addMoney->actions[0].position, Vec3(0, 25, 40));
        EXPECT_EQ(addMoney->actions[0].effector, &crate->gameObject());
    }
}

TEST_F(CrateFixture, TwoEntriesInOneStepCollectOnce) {
    CrateBehaviour* crate = handOut(Vec3(0, 30, 10));
    GameObject* other = e.createGameObject("Booster part");
    Collider* second = other->addComponent<BoxCollider>();
    crate->onTriggerEnter(*toucherCollider);
    // A rocket made of several colliders can enter the trigger more than once in a step. The
    // second entry must find the crate already collected, or the money would be paid twice and the
    // crate returned twice.
    crate->onTriggerEnter(*second);
    EXPECT_EQ(addMoney->actions.size(), 1u);
    EXPECT_TRUE(park.pm->getLivePool("CollectablesPool")->empty());
    EXPECT_EQ(park.pm->getPool("CollectablesPool")->back().get(), crate);
}

TEST_F(CrateFixture, ReturnedCrateIsHiddenAndUntouchableUntilHandedOut) {
    CrateBehaviour* crate = handOut(Vec3(0, 30, 10));
    EXPECT_TRUE(shown(crate));
    EXPECT_TRUE(touchable(crate));
    crate->onTriggerEnter(*toucherCollider);
    // Returning switches off the renderer and the collider but leaves the position alone. The
    // direct call further down passes by the disabled collider, so the crate itself must also
    // refuse a touch while it is returned.
    EXPECT_FALSE(shown(crate));
    EXPECT_FALSE(touchable(crate));
    EXPECT_EQ(crate->transform().position(), Vec3(0, 30, 10)); // stays where it was
    crate->onTriggerEnter(*toucherCollider);
    EXPECT_EQ(addMoney->actions.size(), 1u);
    // Activating is the step that undoes the hiding; without it a crate used again would be
    // invisible and could not be collected.
    crate->activate();
    EXPECT_TRUE(shown(crate));
    EXPECT_TRUE(touchable(crate));
}

TEST_F(CrateFixture, ClearParksTheCrateVisibleAndTouchable) {
    CrateBehaviour* crate = handOut(Vec3(0, 30, 10));
    crate->onTriggerEnter(*toucherCollider);
    // Unlike a plain return, clear moves the crate to the parking spot and switches both parts on
    // again. A parked crate can therefore be touched, and has to ignore such touches by its state.
    crate->clear();
    EXPECT_EQ(crate->transform().position(), Vec3(0, 0, -1000));
    EXPECT_TRUE(shown(crate));
    EXPECT_TRUE(touchable(crate));
}

TEST_F(CrateFixture, RecyclingBehindLeavesACollectedCrateAlone) {
    // The fixture loaded no rows, so the park is loaded again with ten. The front of the live list
    // is then the crate of the oldest row.
    park.lm->DeptBlockCount = 10;
    park.load();
    auto* first = dynamic_cast<CrateBehaviour*>(park.pm->getLivePool("CollectablesPool")->front().get());
    first->onTriggerEnter(*toucherCollider);
    // Fly past its row: the recycling must not return the collected crate a second time, which
    // would put it twice into the free list.
    for (float z = 0; z < 12; z += 1) {
        park.flyTo(z);
        std::size_t count = 0;
        // Both lists are counted, because a new row may hand the collected crate out again during
        // the flight. Wherever it is, it must appear exactly once.
        for (PoolList* l : {park.pm->getPool("CollectablesPool"), park.pm->getLivePool("CollectablesPool")})
            for (auto& r : *l)
                count += r.get() == first;
        ASSERT_EQ(count, 1u) << z;
    }
}

TEST_F(CrateFixture, ParkedCrateTouchedAtTheParkingSpotIsNoPickUp) {
    auto* parked = dynamic_cast<CrateBehaviour*>(park.pm->getPool("CollectablesPool")->front().get());
    const std::size_t freeBefore = park.pm->getPool("CollectablesPool")->size();
    parked->onTriggerEnter(*toucherCollider);
    EXPECT_TRUE(addMoney->actions.empty());
    EXPECT_EQ(park.pm->getPool("CollectablesPool")->size(), freeBefore);
    EXPECT_TRUE(touchable(parked));
}

// Parked blocks carry kinematic bodies and parked crates triggers, all at the parking spot: the
// physics reports their overlap, and the pools must stay as they were.
TEST(CratePhysics, ParkedBlocksDoNotCollectParkedCrates) {
    Engine e;
    e.time().fixedDeltaTime = 0.02f;
    PhysicsWorld::of(e);
    Park park{e};
    GameObject* solid = e.assets().addTemplate(
        "SolidCube",
        {{"name", "SolidCube"}, {"components", {{{"kind", "BoxCollider"}, {"size", {4, 4, 4}}}}}}, "test");
    for (BarrierBlockHolder* h : {park.side, park.center, park.basic})
        h->blocks[0].prefab = solid;
    park.load();
    const std::size_t freeCrates = park.pm->getPool("CollectablesPool")->size();
    for (int i = 0; i < 5; ++i)
        e.frame(0.02);
    EXPECT_EQ(park.pm->getPool("CollectablesPool")->size(), freeCrates);
    // Ten rows with one crate each. The live crates hang far above the blocks, so none of them may
    // be collected either.
    EXPECT_EQ(park.pm->getLivePool("CollectablesPool")->size(), 10u);
}

TEST_F(CrateFixture, BodyOfTheTemplateBecomesKinematicAndNoBodyIsAdded) {
    GameObject* withBody = e.assets().addTemplate(
        "BodyCrate",
        {{"name", "BodyCrate"},
         {"components", {{{"kind", "Rigidbody"}}, {{"kind", "BoxCollider"}, {"isTrigger", true}}}}},
        "test");
    auto* kind = e.assets().create<RawCrate>("Heavy");
    kind->prefab = withBody;
    GameObject* g = kind->createObject(nullptr, Vec3(1, 2, 3));
    ASSERT_NE(g->getComponent<Rigidbody>(), nullptr);
    // Creation changes a body that the template brings along: kinematic and without gravity, so
    // that the crate stays where it is placed. The last check shows that a template without a body
    // does not get one.
    EXPECT_TRUE(g->getComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(g->getComponent<Rigidbody>()->useGravity);
    EXPECT_EQ(g->transform().position(), Vec3(1, 2, 3));
    EXPECT_EQ(park.crate->createObject(nullptr, Vec3())->getComponent<Rigidbody>(), nullptr);
}

TEST_F(CrateFixture, DestroyedCrateDropsSubscribersAndRetires) {
    CrateBehaviour* crate = handOut(Vec3(0, 30, 10));
    int calls = 0;
    crate->subscribe(PickedUp(&calls, [&calls](CrateBehaviour*) { ++calls; }));
    e.destroy(&crate->gameObject());
    // The destruction takes effect during the frame, after which the live pool must hold no trace
    // of the crate. Being destroyed is not a pick-up, so the subscriber is not called.
    e.frame(1.0 / 60);
    EXPECT_TRUE(park.pm->getLivePool("CollectablesPool")->empty());
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace booster::worldtest
