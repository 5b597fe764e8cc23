/*
 * Checks how the road grows ahead of the booster and is trimmed behind it. Each test gets a fresh
 * engine and park with one frame already run, so the first stretch of road exists. A test then
 * moves the rocket along z, which also runs a frame, and reads back the z of the blocks still
 * alive.
 */
#include "WorldTestKit.h"

#include "engine/physics/Rigidbody.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/Master.h"
#include "game/world/SimpleRoadPool.h"

#include <gtest/gtest.h>

namespace booster::worldtest {
namespace {

struct RoadFixture : ::testing::Test {
    Engine e;
    // Built from `e`, so it must be declared after it; it is then also destroyed first, while the
    // engine its destructor needs still exists.
    Park park{e};
    SimpleRoadPool* road = nullptr;

    RoadFixture() {
        auto* gm = e.assets().create<ZepBoosterGM>("GameManagerZepBooster");
        gm->player = park.player;
        e.createGameObject("Master")->addComponent<Master>()->gameMaster = gm;
        road = e.createGameObject("Road")->addComponent<SimpleRoadPool>();
        road->RoadPrefabs = {park.side, park.center};
        e.frame(1.0 / 60); // first frame: finds the booster and builds the road
    }
    void moveBooster(float z) {
        park.rocket->transform().setPosition(Vec3(0, 0, z));
        e.frame(1.0 / 60);
    }
    std::vector<float> blockZs() const {
        std::vector<float> zs;
        for (auto& r : road->liveParts)
            if (r) zs.push_back(r->transform().position().z);
        return zs;
    }
};

TEST_F(RoadFixture, FirstGenerationReachesSixHundredAhead) {
    const auto zs = blockZs();
    ASSERT_EQ(zs.size(), 20u);
    for (std::size_t i = 0; i < zs.size(); ++i)
        EXPECT_EQ(zs[i], 30.0f * static_cast<float>(i + 1));
    for (auto& r : road->liveParts) {
        EXPECT_EQ(r->parent(), &road->gameObject());
        EXPECT_EQ(r->getComponent<Rigidbody>(), nullptr);
    }
}

TEST_F(RoadFixture, NextGenerationOnlyAfterMovingMoreThanOneBlock) {
    moveBooster(30);
    EXPECT_EQ(blockZs().size(), 20u);
    // Exactly 30 added nothing. At 30.5 two blocks join, at 630 and 660, the last being the first
    // multiple of 30 past 30.5 + 600.
    moveBooster(30.5f);
    const auto zs = blockZs();
    ASSERT_EQ(zs.size(), 22u);
    EXPECT_EQ(zs.back(), 660);
    EXPECT_EQ(road->lastPlayerZ, 30.5f);
}

TEST_F(RoadFixture, BlocksFarBehindTheLastGenerationAreDestroyed) {
    moveBooster(161);
    e.frame(1.0 / 60);
    const auto zs = blockZs();
    ASSERT_FALSE(zs.empty());
    EXPECT_EQ(zs.front(), 90); // 30 and 60 were more than 100 behind 161; 90 is 71 behind
    // 161 + 600 = 761, and 780 is the next multiple of 30.
    EXPECT_EQ(zs.back(), 780);
}

} // namespace
} // namespace booster::worldtest
