/*
 * Drives emitters through emit, play, stop, clear and simulate, and checks how many particles live
 * and whether the emitter still plays. Stepping simulate by hand at 1/60 s makes ages and cycles
 * predictable without an engine frame. The last test does run a frame, with the null backends
 * installed, to see what an emitter leaves in the RenderFrame.
 */
#include "engine/render/ParticleSystem.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/Engine.h"
#include "platform/null/NullBackends.h"
#include "platform/null/NullRenderer.h"

#include <gtest/gtest.h>

using namespace booster;

namespace {
ParticleSystem* emitter(Engine& e, const char* name, Transform* parent = nullptr) {
    GameObject* g = e.createGameObject(name, parent);
    auto* ps = g->addComponent<ParticleSystem>();
    // Stopped and with a zero rate, the emitter makes no particles until a test asks for them, so
    // the counts below can be exact.
    ps->stop(false);
    ps->emission.rateOverTime = 0;
    return ps;
}
} // namespace

TEST(ParticleSystem, EmitMakesExactlyNUpToThePool) {
    Engine e;
    // The expected count is the request held between 0 and the pool size: 250 into a pool of 100
    // gives 100, and -3 gives 0.
    const struct {
        int pool, emit, expected;
    } cases[] = {{100, 0, 0},     {100, 1, 1}, {100, 37, 37}, {100, 100, 100},
                 {100, 250, 100}, {0, 5, 0},   {10, -3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pool " << c.pool << ", emit " << c.emit);
        GameObject* g = e.createGameObject("P");
        g->setActive(false); // settings first, as data would
        auto* ps = g->addComponent<ParticleSystem>();
        ps->main.maxParticles = c.pool;
        ps->main.playOnAwake = false;
        g->setActive(true);
        ps->emit(c.emit);
        EXPECT_EQ(ps->particleCount(), c.expected);
        EXPECT_FALSE(ps->isPlaying()) << "emit does not start the emitter";
        e.destroyImmediate(g);
    }
}

TEST(ParticleSystem, PoolNeverGrowsOrAllocatesDuringPlay) {
    Engine e;
    ParticleSystem* ps = emitter(e, "Stream");
    ps->main.maxParticles = 64;
    ps->main.startLifetime = {0.5f, 1.5f};
    // At 200 a second and about 1 s of life some 200 particles would be alive, so the 64 places
    // stay contended and the peak must reach exactly 64.
    ps->emission.rateOverTime = 200; // more than the pool holds
    ps->emission.bursts = {{0.1f, 30}};
    ps->clear();
    ps->play();
    ps->simulate(1.0f / 60); // makes the pool if the settings changed it
    const int capacity = ps->capacity();
    const Particle* storage = ps->particles();
    EXPECT_EQ(capacity, 64);
    // Opened after the warm-up step, so making the pool is not counted; the ten seconds that
    // follow must allocate nothing.
    alloc::Scope scope;
    int peak = 0;
    for (int i = 0; i < 600; ++i) {
        ps->simulate(1.0f / 60);
        if (i % 10 == 0) ps->emit(20);
        peak = std::max(peak, ps->particleCount());
    }
    EXPECT_EQ(scope.allocations(), 0u);
    EXPECT_EQ(ps->capacity(), capacity);
    EXPECT_EQ(ps->particles(), storage);
    EXPECT_EQ(peak, 64);
}

TEST(ParticleSystem, RateDurationAndLoopingDrivePlayingState) {
    Engine e;
    ParticleSystem* ps = emitter(e, "Once");
    ps->main.loop = false;
    ps->main.duration = 1;
    ps->main.startLifetime = {0.5f, 0.5f};
    ps->emission.rateOverTime = 10;
    ps->play();
    for (int i = 0; i < 60; ++i)
        ps->simulate(1.0f / 60);
    // Emission ends at 1 s and a particle lives 0.5 s, so the last one dies by 1.5 s. The checks
    // at 1, 1.25 and 1.75 s fall before the end of emission, between the two and after both.
    EXPECT_NEAR(ps->particleCount(), 5, 1) << "10/s living 0.5 s";
    EXPECT_TRUE(ps->isPlaying());
    for (int i = 0; i < 15; ++i)
        ps->simulate(1.0f / 60); // 1.25 s
    EXPECT_TRUE(ps->isPlaying()) << "the last particles still live";
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isEmitting());
    for (int i = 0; i < 30; ++i)
        ps->simulate(1.0f / 60); // 1.75 s
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying()) << "a finished one-shot stops by itself";

    ParticleSystem* loop = emitter(e, "Loop");
    loop->main.duration = 0.5f;
    // The burst fires at the start of each cycle, at 0, 0.5 and 1 s, which makes 3 × 4 = 12 by
    // 1.33 s. The count also needs the default lifetime to outlast that time.
    loop->emission.bursts = {{0, 4}};
    loop->play();
    for (int i = 0; i < 80; ++i)
        loop->simulate(1.0f / 60); // 1.33 s: three cycles
    EXPECT_EQ(loop->particleCount(), 12);
    EXPECT_TRUE(loop->isPlaying());
    loop->stop();
    EXPECT_FALSE(loop->isPlaying());
    EXPECT_EQ(loop->particleCount(), 12) << "stopping lets live particles run out";
}

TEST(ParticleSystem, StopAndClearReachChildren) {
    Engine e;
    ParticleSystem* root = emitter(e, "Root");
    ParticleSystem* child = emitter(e, "Child", &root->transform());
    ParticleSystem* grandchild = emitter(e, "Grand", &child->transform());
    for (ParticleSystem* ps : {root, child, grandchild})
        ps->emit(3);
    root->play();
    // Two levels below the root, so play has to pass through the child to get here.
    EXPECT_TRUE(grandchild->isPlaying());
    root->clear(false);
    EXPECT_EQ(root->particleCount(), 0);
    EXPECT_EQ(grandchild->particleCount(), 3) << "without children only the root";
    root->clear();
    EXPECT_EQ(child->particleCount(), 0);
    EXPECT_EQ(grandchild->particleCount(), 0);
    root->stop();
    EXPECT_FALSE(child->isPlaying());
    EXPECT_FALSE(grandchild->isPlaying());
}

TEST(ParticleSystem, MultipliersColourAndSpriteReachTheFrame) {
    Engine e;
    installNullBackends(e);
    ParticleSystem* ps = emitter(e, "Sparks");
    ps->main.simulationSpace = SimulationSpace::World;
    ps->main.startSize = {2, 2};
    ps->main.startSpeed = {1, 1};
    ps->main.startSizeMultiplier = 1.5f;
    ps->main.startSpeedMultiplier = 10;
    ps->main.startColor = Color(1, 0, 0, 1);
    ps->shape.shape = ParticleShape::Point; // straight along +z
    auto* sprite = e.assets().create<Sprite>("Star");
    ps->textureSheetAnimation.enabled = true;
    ps->textureSheetAnimation.setSprite(0, sprite);
    ps->transform().setPosition({0, 0, 5});
    ps->emit(2);
    // Equal ends in the size and speed ranges leave nothing to chance: size is 2 × 1.5 = 3, and
    // 0.1 s at 1 × 10 moves z from 5 to 6. Both particles share one texture, hence one batch and
    // one draw.
    e.frame(0.1);
    const RenderFrame& f = nullRenderer(e)->lastFrame();
    ASSERT_EQ(f.particleBatches.size(), 1u);
    EXPECT_EQ(f.particleBatches[0].texture, sprite->texture());
    ASSERT_EQ(f.particles.size(), 2u);
    EXPECT_FLOAT_EQ(f.particles[0].size, 3);
    EXPECT_EQ(f.particles[0].color, Color(1, 0, 0, 1));
    EXPECT_NEAR(f.particles[0].position.z, 5 + 10 * 0.1f, 1e-4f) << "speed × multiplier on the game clock";
    EXPECT_EQ(nullRenderer(e)->last().draws, 1);
}
