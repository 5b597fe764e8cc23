/*
 * Checks how a block answers a hit: a vibration pulse, a sound, a camera shake and a particle
 * burst, sized by the impact speed. The fixture puts recorders in place of the vibrator and the
 * camera, so a test makes a block react and then reads what was recorded. All tests but the last
 * call impactReaction directly on blocks made outside the pools. The last one flies a rocket body
 * into a pooled block and lets the physics bring about the reaction.
 */
#include "WorldTestKit.h"

#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "game/feedback/ParticlesManager.h"
#include "game/world/BlockPoolController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace booster::worldtest {
namespace {

struct ImpactFixture : ::testing::Test {
    Engine e;
    WorldRecordingVibrator vibrator;
    Park park{e};
    WorldRecordingCamera* camera = nullptr;

    ImpactFixture() {
        // The same length as the frames of the rocket test, so that each of those frames advances
        // the physics by one step.
        e.time().fixedDeltaTime = 0.02f;
        PhysicsWorld::of(e);
        e.setService<Vibrator>(&vibrator);
        GameObject* cam = e.createGameObject("Main Camera");
        cam->setTag("MainCamera");
        camera = cam->addComponent<WorldRecordingCamera>();
    }
    // Makes a new block at z 20 straight from the centre kind, not from a pool. Loading is what
    // gives pooled centre blocks their theme, so here it is set by hand, or left out to get a
    // block without one.
    BlockPoolController* block(bool withTheme) {
        auto* ctl = park.center->createObject(nullptr, Vec3(0, 0, 20))->getComponent<BlockPoolController>();
        if (withTheme) ctl->setParkTheme(park.theme);
        return ctl;
    }
};

TEST_F(ImpactFixture, ReactionScalesWithTheImpactSpeed) {
    struct Case {
        float v;
        std::int64_t ms;
        float sound, shake;
    };
    // The pulse is 5 ms per unit of speed up to 100, the sound a hundredth of the speed up to 1,
    // and the shake 0.004 of it. Speed 30 would give 150 ms and is held at 100; speed 150 would
    // give a sound of 1.5 and is held at 1, while its shake still reaches the full 0.6.
    for (Case c : {Case{10, 50, 0.1f, 0.04f}, Case{30, 100, 0.3f, 0.12f}, Case{150, 100, 1.0f, 0.6f},
                   Case{0, 0, 0, 0}}) {
        vibrator.pulses.clear();
        park.impactSound->actions.clear();
        camera->shakes.clear();
        BlockPoolController* b = block(true);
        b->impactReaction(c.v, Vec3(0, 1, 19.5f), Vec3(0, 0, -1));
        // Speed 0 is no special case: it still gives one pulse, one sound action and one shake,
        // each of strength zero.
        ASSERT_EQ(vibrator.pulses.size(), 1u) << c.v;
        EXPECT_EQ(vibrator.pulses[0], c.ms);
        ASSERT_EQ(park.impactSound->actions.size(), 1u);
        EXPECT_FLOAT_EQ(park.impactSound->actions[0].multiplier, c.sound);
        EXPECT_EQ(park.impactSound->actions[0].effector, &b->gameObject());
        // The sound is placed at the block's own position, not at the contact point (0, 1, 19.5).
        EXPECT_EQ(park.impactSound->actions[0].position, Vec3(0, 0, 20));
        ASSERT_EQ(camera->shakes.size(), 1u);
        EXPECT_FLOAT_EQ(camera->shakes[0].first, 0.3f);
        EXPECT_FLOAT_EQ(camera->shakes[0].second, c.shake);
    }
}

TEST_F(ImpactFixture, BurstAtTheContactLookingAtTheNormalAsAPoint) {
    e.createGameObject("Particles")->addComponent<ParticlesManager>();
    park.theme->impactParticles = e.assets().addTemplate(
        "ImpactBurst",
        {{"name", "ImpactBurst"},
         {"components", {{{"kind", "ParticleSystem"}, {"main", {{"playOnAwake", false}}}}}}},
        "test");
    e.frame(1.0 / 60); // the cache starts
    // A speed of 10.7 must throw 10 particles: the fraction is dropped, not rounded.
    block(true)->impactReaction(10.7f, Vec3(1, 2, 19.5f), Vec3(0, 0, -1));
    ParticleSystem* fx =
        ParticlesManager::GetParticleInstance(e, park.theme->impactParticles->getComponent<ParticleSystem>());
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->particleCount(), 10);
    EXPECT_EQ(fx->transform().position(), Vec3(1, 2, 19.5f));
    // The normal is used as a world point to look at, not as a direction. From the contact at (1,
    // 2, 19.5) to the point (0, 0, -1) that is (-1, -2, -20.5) before normalising.
    const Vec3 towards = glm::normalize(Vec3(0, 0, -1) - Vec3(1, 2, 19.5f));
    const Vec3 fwd = fx->transform().forward();
    EXPECT_NEAR(glm::dot(fwd, towards), 1, 1e-4);
}

TEST_F(ImpactFixture, AHitFlashesItsBurstsOwnEmittersSizedByItsSpeedAndATouchDoesNot) {
    e.createGameObject("Particles")->addComponent<ParticlesManager>();
    // The burst's root throws debris; its child (a flash) fires one particle at each start.
    park.theme->impactParticles =
        e.assets().addTemplate("ImpactBurst", nlohmann::json::parse(R"({"name": "ImpactBurst",
            "components": [{"kind": "ParticleSystem", "main": {"playOnAwake": false}}],
            "children": [{"name": "Flash", "components": [{"kind": "ParticleSystem",
                "main": {"playOnAwake": false, "loop": false, "duration": 0.05, "startLifetime": [1, 1],
                         "maxParticles": 4},
                "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 1}]}}]}]})"),
                               "test");
    e.frame(1.0 / 60);
    ParticleSystem* fx =
        ParticlesManager::GetParticleInstance(e, park.theme->impactParticles->getComponent<ParticleSystem>());
    ASSERT_NE(fx, nullptr);
    // The flash is a child of the one cached instance, so the hits below all play the same
    // emitter.
    ParticleSystem* flash = fx->gameObject().children()[0]->getComponent<ParticleSystem>();
    struct Case {
        float v;
        int flashes; // live flash particles after the frame
        float size;  // the flash's size multiplier
    } cases[] = {{3, 0, 1}, {15, 1, 0.5f}, {30, 2, 1}, {90, 3, 1.4f}};
    // Flash particles live for one second and each pass lasts a sixtieth, so the counts add up to
    // 0, 1, 2 and 3, within the limit of 4. The size is the speed over 30 up to 1.4: 15 gives 0.5,
    // and 90 would give 3.
    for (const Case& c : cases) {
        block(true)->impactReaction(c.v, Vec3(0, 1, 19.5f), Vec3(0, 0, -1));
        e.frame(1.0 / 60);
        EXPECT_EQ(flash->particleCount(), c.flashes) << c.v << ": each hit more than a touch flashes once";
        if (c.flashes > 0) {
            EXPECT_FLOAT_EQ(flash->main.startSizeMultiplier, c.size) << c.v;
        }
    }
}

TEST_F(ImpactFixture, BlocksWithoutThemeOnlyVibrate) {
    block(false)->impactReaction(10, Vec3(), Vec3(0, 0, -1));
    EXPECT_EQ(vibrator.pulses, (std::vector<std::int64_t>{50}));
    EXPECT_TRUE(park.impactSound->actions.empty());
    EXPECT_TRUE(camera->shakes.empty());
}

TEST_F(ImpactFixture, RocketHittingAPooledCentreBlockUsesTheSpeedBeforeTheSolver) {
    // Blocks whose part is solid, as the theme's blocks are.
    GameObject* solid = e.assets().addTemplate(
        "SolidCube",
        {{"name", "SolidCube"}, {"components", {{{"kind", "BoxCollider"}, {"size", {1, 1, 1}}}}}}, "test");
    park.center->blocks[0].prefab = solid;
    park.side->blocks[0].prefab = solid;
    park.basic->blocks[0].prefab = solid;
    // The prefabs and the row count must be set before load, which fills the pools and lays the
    // rows.
    park.lm->DeptBlockCount = 4;
    park.load();
    GameObject* target = nullptr;
    for (auto& r : *park.pm->getLivePool("CenterBlocks"))
        if (r.get()->GetGameObject()->transform().position().z == 2) target = r.get()->GetGameObject();
    ASSERT_NE(target, nullptr);

    GameObject* rocket = e.createGameObject("ball");
    // The sphere spans z 0.55 to 1.05, clear of the row zero box that ends at 0.5 and 0.45 short
    // of the target's face at 1.5. At speed 10 it arrives within three steps.
    rocket->transform().setPosition(Vec3(0, 0, 0.8f));
    rocket->addComponent<SphereCollider>()->radius = 0.25f;
    auto* rb = rocket->addComponent<Rigidbody>();
    rb->useGravity = false;
    rb->setVelocity(Vec3(0, 0, 10));
    // Stops at the first impact, so that later contacts cannot add actions; 30 frames bound the
    // wait if nothing is hit.
    for (int i = 0; i < 30 && park.impactSound->actions.empty(); ++i)
        e.frame(0.02);

    ASSERT_EQ(park.impactSound->actions.size(), 1u);
    EXPECT_EQ(park.impactSound->actions[0].effector, target);
    // Speed 10 must give the same 0.1, 50 ms and 0.04 as a direct call. The solver takes speed
    // from the rocket at the contact, so a speed read after it would give smaller numbers.
    EXPECT_NEAR(park.impactSound->actions[0].multiplier, 0.1f, 0.002f);
    ASSERT_EQ(vibrator.pulses.size(), 1u);
    EXPECT_NEAR(static_cast<double>(vibrator.pulses[0]), 50, 1);
    ASSERT_EQ(camera->shakes.size(), 1u);
    EXPECT_NEAR(camera->shakes[0].second, 0.04f, 0.001f);
}

} // namespace
} // namespace booster::worldtest
