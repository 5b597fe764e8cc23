/*
 * Checks how blocks and clouds are built from the assets that describe them, and how they behave
 * in a PoolManager. createObject returns an object whose controller points back to its asset; that
 * controller is what the pool holds, hands out and takes back. A block is moved to (0, 0, -1000)
 * on entering a pool while a cloud stays where it is, and neither moves on its return. The pool
 * tests clear the manager and create the named pool before they add to it.
 */
#include "game/feedback/PoolManager.h"
#include "game/world/BarrierBlockHolder.h"
#include "game/world/BlockPoolController.h"
#include "game/world/CloudBase.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace booster {
namespace {

// The part template has its own position (5, 5, 5), unlike the positions the tests ask for, so a
// pose left over from the template would show.
struct WorldObjectFixture : ::testing::Test {
    Engine e;
    GameObject* part =
        e.assets().addTemplate("Part", nlohmann::json{{"name", "Part"}, {"position", {5, 5, 5}}}, "test");
    BarrierBlockHolder* holder = e.assets().create<BarrierBlockHolder>("CenterBlockA");
};

TEST_F(WorldObjectFixture, BlockNameCarriesTheZOfItsPosition) {
    struct Case {
        float z;
        const char* name;
    };
    // The z is written in its shortest form: no decimals for whole numbers, no sign for negative
    // zero, and 0.1 without the extra digits the float has as a double.
    for (Case c :
         {Case{12.5f, "CenterBlockA-Z12.5"}, Case{0.0f, "CenterBlockA-Z0"}, Case{-0.0f, "CenterBlockA-Z0"},
          Case{-1000.0f, "CenterBlockA-Z-1000"}, Case{0.1f, "CenterBlockA-Z0.1"}}) {
        GameObject* g = holder->createObject(nullptr, Vec3(1, 2, c.z));
        EXPECT_EQ(g->name(), c.name);
        EXPECT_EQ(g->transform().localPosition(), Vec3(1, 2, c.z));
    }
}

TEST_F(WorldObjectFixture, EmptyDescriptionBuildsContainerWithController) {
    GameObject* g = holder->createObject(nullptr, Vec3(0, 0, 3));
    EXPECT_TRUE(g->children().empty());
    auto* ctl = g->getComponent<BlockPoolController>();
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->blockHolder.get(), holder);
    EXPECT_EQ(ctl->nowhere, Vec3(0, 0, -1000));
}

TEST_F(WorldObjectFixture, PartsTakeTheirLocalPoseInsideTheContainer) {
    holder->blocks.resize(2);
    holder->blocks[0].prefab = part;
    holder->blocks[0].position = Vec3(0, 1, 0);
    holder->blocks[0].scale = Vec3(2, 2, 2);
    holder->blocks[1].prefab = part;
    holder->blocks[1].position = Vec3(0, 0, 4);
    holder->blocks[1].rotation = math::euler(0, 90, 0);
    GameObject* parent = e.createGameObject("Road");
    parent->transform().setPosition(Vec3(10, 0, 0));
    GameObject* g = holder->createObject(&parent->transform(), Vec3(0, 0, 30));
    EXPECT_EQ(g->parent(), parent);
    ASSERT_EQ(g->children().size(), 2u);
    const Transform& a = g->children()[0]->transform();
    EXPECT_EQ(a.localPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(a.localScale(), Vec3(2, 2, 2));
    // The parent's x of 10, the container's z of 30 and the part's own z of 4 add up to x 10 and z
    // 34. The part's 90 degree turn does not shift its own position.
    const Vec3 wb = g->children()[1]->transform().position();
    EXPECT_NEAR(wb.x, 10, 1e-4);
    EXPECT_NEAR(wb.z, 34, 1e-4);
}

TEST_F(WorldObjectFixture, BlockClearParksDeactivateLeavesCloneIsBare) {
    PoolManager* pm = e.assets().create<PoolManager>("PM");
    pm->clear();
    pm->CreatePool("CenterBlocks", 1);
    GameObject* g = holder->createObject(nullptr, Vec3(0, 0, 0));
    auto* ctl = g->getComponent<BlockPoolController>();
    pm->AddPool("CenterBlocks", ctl);
    EXPECT_EQ(g->transform().position(), Vec3(0, 0, -1000));
    EXPECT_EQ(ctl->manager(), pm);
    EXPECT_EQ(ctl->PoolName, "CenterBlocks");

    PoolObject* got = pm->pull("CenterBlocks"); // grows by a clone
    EXPECT_EQ(got, ctl);
    // Moved off the parking place first, so that a return which parked the block again would be
    // noticed.
    g->transform().setPosition(Vec3(2, 0, 50));
    pm->returnObject("CenterBlocks", ctl);
    EXPECT_EQ(g->transform().position(), Vec3(2, 0, 50));

    auto* clone = dynamic_cast<BlockPoolController*>(pm->getPool("CenterBlocks")->front().get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->blockHolder.get(), holder);
    // The clone is built at z 0, although the block it was made from was parked at z -1000.
    EXPECT_EQ(clone->gameObject().name(), "CenterBlockA-Z0");
}

TEST_F(WorldObjectFixture, DestroyedBlockRetiresItselfFromItsPool) {
    PoolManager* pm = e.assets().create<PoolManager>("PM");
    pm->clear();
    pm->CreatePool("SideBlocks", 2);
    auto* a = holder->createObject(nullptr, Vec3())->getComponent<BlockPoolController>();
    auto* b = holder->createObject(nullptr, Vec3())->getComponent<BlockPoolController>();
    pm->AddPool("SideBlocks", a);
    pm->AddPool("SideBlocks", b);
    // Hands out a, the first one added, and leaves b waiting. When a is destroyed it must vanish
    // from the live list without b being touched.
    pm->pull("SideBlocks");
    e.destroy(&a->gameObject());
    e.frame(1.0 / 60);
    EXPECT_TRUE(pm->getLivePool("SideBlocks")->empty());
    ASSERT_EQ(pm->getPool("SideBlocks")->size(), 1u);
    // A block outside any pool has nothing to retire from.
    e.destroy(holder->createObject(nullptr, Vec3()));
    e.frame(1.0 / 60);
}

// A clone starts at the parking place wherever its original stands. A returned cloud keeps both
// its position and its active state, so returning one does not hide it.
TEST_F(WorldObjectFixture, CloudsStayParkedUntilHandedOutAndReturnInPlace) {
    auto* kind = e.assets().create<CloudBase>("Cloud");
    kind->prefab = part;
    kind->cloudHeight = 40;
    PoolManager* pm = e.assets().create<PoolManager>("PM");
    pm->clear();
    pm->CreatePool("Clouds", 2);
    GameObject* c = kind->createObject(nullptr, CloudController::nowhere);
    auto* ctl = c->getComponent<CloudController>();
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->cloudBase.get(), kind);
    c->transform().setPosition(Vec3(3, 3, 3)); // entering the pool does not move a cloud
    pm->AddPool("Clouds", ctl);
    EXPECT_EQ(c->transform().position(), Vec3(3, 3, 3));
    EXPECT_EQ(pm->pull("Clouds"), ctl);
    auto* clone = dynamic_cast<CloudController*>(pm->getPool("Clouds")->front().get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->gameObject().transform().position(), Vec3(0, 0, -1000));
    pm->returnObject("Clouds", ctl);
    EXPECT_EQ(c->transform().position(), Vec3(3, 3, 3));
    EXPECT_TRUE(c->activeInHierarchy());
}

// A missing template costs one logged error, but the caller still gets an object at the position
// it asked for and not null.
TEST_F(WorldObjectFixture, KindWithoutTemplateStillBuildsAnObject) {
    auto* kind = e.assets().create<CloudBase>("Bare");
    LogCapture log;
    GameObject* c = kind->createObject(nullptr, Vec3(0, 1, 2));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->transform().position(), Vec3(0, 1, 2));
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

} // namespace
} // namespace booster
