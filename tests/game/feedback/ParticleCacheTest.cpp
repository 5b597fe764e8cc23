/*
 * Exercises the cache that keeps one live particle instance per template, and the event that plays
 * such an instance at a given place. The tests ask for instances through static functions that
 * take the engine, then compare pointers to tell a reused instance from a new one. The main
 * fixture adds the manager and runs one frame, since the manager goes into service at its start-up
 * and not when the component is added. The event fixture builds on it with a booster and an event
 * asset that share the same spark template, while the last fixture starts with no manager at all.
 */
#include "engine/core/AllocCounter.h"
#include "engine/render/ParticleSystem.h"
#include "game/feedback/FeedbackFixture.h"
#include "game/feedback/FireParticle.h"
#include "game/feedback/ParticlesManager.h"

namespace booster {
namespace {

class ParticleCache : public test::FeedbackGame {
  protected:
    ParticleCache() {
        spark = templ("Spark");
        manager = e.createGameObject("Particles")->addComponent<ParticlesManager>();
        // Runs the manager's start-up, so that each test body begins with the cache in service.
        frames(1);
    }
    // Registers a template that holds just a ParticleSystem and returns that component, which
    // still belongs to the template. The name becomes the key of the cached instance.
    ParticleSystem* templ(const std::string& name) {
        GameObject* t = e.assets().addTemplate(
            name, {{"name", name}, {"components", {{{"kind", "ParticleSystem"}}}}}, "test");
        return t->getComponent<ParticleSystem>();
    }
    ParticleSystem* spark;
    ParticlesManager* manager;
};

TEST_F(ParticleCache, OneInstancePerTemplateName) {
    ParticleSystem* a = ParticlesManager::GetParticleInstance(e, spark);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, spark);
    EXPECT_FALSE(a->gameObject().isTemplate());
    EXPECT_EQ(ParticlesManager::GetParticleInstance(e, spark), a);
    ParticleSystem* other = ParticlesManager::GetParticleInstance(e, templ("Smoke"));
    EXPECT_NE(other, a);
    // Three requests for two names leave two entries: the repeated Spark request added none.
    EXPECT_EQ(manager->cached().size(), 2u);
}

TEST_F(ParticleCache, InstanceDestroyedWithItsParentIsMadeAgain) {
    ParticleSystem* a = ParticlesManager::GetParticleInstance(e, spark);
    GameObject* holder = e.createGameObject("Crate");
    // Hanging the instance under the crate makes it die with the crate while the cache still holds
    // an entry for it.
    a->transform().setParent(&holder->transform());
    e.destroy(holder);
    // Destroyed but not yet deleted (end of frame): already counts as gone.
    ParticleSystem* b = ParticlesManager::GetParticleInstance(e, spark);
    EXPECT_NE(b, a);
    frames(1);
    EXPECT_EQ(ParticlesManager::GetParticleInstance(e, spark), b);
    // b took over the entry of a under the same name, so the deletion at the end of the frame
    // removes nothing from the cache.
    ASSERT_EQ(manager->cached().size(), 1u);
    EXPECT_EQ(manager->cached().begin()->second.get(), b);
}

TEST_F(ParticleCache, LaterManagerLeavesTheFirstCacheInUse) {
    ParticleSystem* a = ParticlesManager::GetParticleInstance(e, spark);
    // Held through a Ref because the second manager is gone after the two frames: the Ref then
    // tests false, where a plain pointer would dangle.
    Ref<ParticlesManager> later(e.createGameObject("Particles2")->addComponent<ParticlesManager>());
    frames(2);
    EXPECT_FALSE(later);
    EXPECT_EQ(ParticlesManager::getInstance(e), manager);
    EXPECT_EQ(ParticlesManager::GetParticleInstance(e, spark), a);
}

TEST_F(ParticleCache, UIEffectsAreCachedAsWholeObjects) {
    // This template has a child and no ParticleSystem, so the UI path has to hand out the game
    // object itself, cloned together with its children.
    GameObject* t =
        e.assets().addTemplate("Confetti", {{"name", "Confetti"}, {"children", {{{"name", "cam"}}}}}, "test");
    GameObject* a = ParticlesManager::GetUIParticleInstance(e, t);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->children().size(), 1u);
    EXPECT_EQ(ParticlesManager::GetUIParticleInstance(e, t), a);
    e.destroy(a);
    frames(1);
    // Compared with null and not with a, which is deleted by now and whose address could be in use
    // again.
    EXPECT_NE(ParticlesManager::GetUIParticleInstance(e, t), nullptr);
    EXPECT_EQ(manager->cachedUI().size(), 1u);
}

class FireParticleEvent : public ParticleCache {
  protected:
    FireParticleEvent() {
        booster = e.createGameObject("Booster");
        booster->transform().setPosition(Vec3(0, 5, 100));
        player->mainObject = booster;
        fire = e.assets().create<FireParticle>("FireParticleEvent");
        fire->particle = spark;
    }
    GameObject* booster;
    FireParticle* fire;
};

TEST_F(FireParticleEvent, UnderThePlayerTheOneInstanceIsRestartedAtTheSecondPosition) {
    fire->parent = FireParticle::player;
    fire->executeAction(Vec3(1, 2, 3), nullptr, 1);
    ParticleSystem* fx = ParticlesManager::GetParticleInstance(e, spark);
    EXPECT_TRUE(fx->isPlaying());
    fire->executeAction(Vec3(4, 5, 6), nullptr, 1);
    EXPECT_EQ(ParticlesManager::GetParticleInstance(e, spark), fx);
    EXPECT_EQ(fx->transform().parent(), &booster->transform());
    // The event takes a world position: under a booster at (0, 5, 100) the effect reads back (4,
    // 5, 6), not the sum (4, 10, 106).
    const Vec3 p = fx->transform().position();
    EXPECT_NEAR(p.x, 4, 1e-4f);
    EXPECT_NEAR(p.y, 5, 1e-4f);
    EXPECT_NEAR(p.z, 6, 1e-4f);
    EXPECT_TRUE(fx->isPlaying());
    // The effect travels with the booster.
    booster->transform().translate(Vec3(0, 0, 10));
    EXPECT_NEAR(fx->transform().position().z, 16, 1e-4f);
}

TEST_F(FireParticleEvent, ParentChoosesWhereTheEffectHangs) {
    GameObject* crate = e.createGameObject("Crate");
    fire->parent = FireParticle::effctor;
    fire->executeAction(Vec3(0), crate, 1);
    ParticleSystem* fx = ParticlesManager::GetParticleInstance(e, spark);
    EXPECT_EQ(fx->transform().parent(), &crate->transform());
    fire->parent = FireParticle::none;
    fire->executeAction(Vec3(7, 0, 0), crate, 1);
    // The same cached instance has left the crate for the scene root, so fx is still the right
    // pointer.
    EXPECT_EQ(fx->transform().parent(), nullptr);
    EXPECT_NEAR(fx->transform().position().x, 7, 1e-4f);
}

TEST_F(FireParticleEvent, PlayerFoundAgainWhenTheMainObjectChanges) {
    fire->parent = FireParticle::player;
    fire->executeAction(Vec3(0), nullptr, 1);
    GameObject* next = e.createGameObject("Booster in the next scene");
    player->mainObject = next;
    // The first action hung the effect under this booster, so the cached instance dies with it.
    // The next action needs both a new instance and the new main object.
    e.destroy(booster);
    frames(1);
    fire->executeAction(Vec3(0), nullptr, 1);
    EXPECT_EQ(ParticlesManager::GetParticleInstance(e, spark)->transform().parent(), &next->transform());
}

TEST_F(ParticleCache, APrewarmedEffectsFirstUseClonesNothing) {
    ParticlesManager::prewarm(e, spark);
    ASSERT_EQ(manager->cached().size(), 1u);
    ParticleSystem* made = manager->cached().begin()->second.get();
    ASSERT_NE(made, nullptr);
    // Counting starts after the prewarm, so zero allocations means that the lookup itself clones
    // nothing.
    alloc::Scope s;
    EXPECT_EQ(ParticlesManager::GetParticleInstance(e, spark), made);
    EXPECT_EQ(s.allocations(), 0u);
    ParticlesManager::prewarm(e, spark); // already there: the same one stays
    EXPECT_EQ(manager->cached().begin()->second.get(), made);
}

// The level loads before the manager's first frame: a prewarm asked then is served at its start-up.
class ParticleCacheBeforeTheManager : public test::FeedbackGame {};

TEST_F(ParticleCacheBeforeTheManager, APrewarmWaitsForTheManagersStart) {
    GameObject* t = e.assets().addTemplate(
        "Burst", {{"name", "Burst"}, {"components", {{{"kind", "ParticleSystem"}}}}}, "test");
    ASSERT_EQ(ParticlesManager::getInstance(e), nullptr);
    // No manager exists to take the request, so it has to be remembered. Adding the component
    // leaves the cache empty, and the first frame then fills it.
    ParticlesManager::prewarm(e, t->getComponent<ParticleSystem>());
    auto* manager = e.createGameObject("Particles")->addComponent<ParticlesManager>();
    EXPECT_TRUE(manager->cached().empty());
    frames(1);
    ASSERT_EQ(manager->cached().size(), 1u);
    EXPECT_EQ(manager->cached().begin()->first, "Burst");
    EXPECT_EQ(ParticlesManager::GetParticleInstance(e, t->getComponent<ParticleSystem>()),
              manager->cached().begin()->second.get());
}

} // namespace
} // namespace booster
