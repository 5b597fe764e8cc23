/*
 * Checks what happens when the booster reaches the target line: a message, a particle burst with a
 * win sound, and the removal of the line. The fixture wires up the managers that the trigger
 * relies on and loads a park whose target is at 30. One test flies through the line; the others
 * place further lines from the template and call fire themselves. All lines share one cached burst
 * instance, so the audio sources added by the fires pile up on it.
 */
#include "WorldTestKit.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextLabel.h"
#include "game/audio/Sound.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/Master.h"
#include "game/feedback/LiveMessage.h"
#include "game/feedback/MessageBase.h"
#include "game/feedback/MessageManager.h"
#include "game/feedback/ParticlesManager.h"
#include "game/world/FinishLineTrigger.h"

#include <gtest/gtest.h>

namespace booster::worldtest {
namespace {

// The game scene's cast for a finish: Master, camera, message manager with the flicker kind, the
// particle cache, and a target line whose trigger celebrates with a burst and a win sound.
struct FinishFixture : ::testing::Test {
    Engine e;
    Park park{e};
    Sound* win = e.assets().create<Sound>("Win");
    GameObject* camera = nullptr;

    FinishFixture() {
        // The game master has to know the player and the level manager of this park, and the
        // Master object makes it the active one for the scene.
        auto* gm = e.assets().create<ZepBoosterGM>("GameManagerZepBooster");
        gm->player = park.player;
        gm->levelManager = park.lm;
        e.createGameObject("Master")->addComponent<Master>()->gameMaster = gm;
        camera = e.createGameObject("Main Camera");
        camera->setTag("MainCamera");
        camera->transform().setPosition(Vec3(0, 5, -10));

        e.assets().addTemplate(
            "MessageObject",
            {{"name", "MessageObject"}, {"components", {{{"kind", "LiveMessage"}}, {{"kind", "TextLabel"}}}}},
            "test");
        auto* flicker = e.assets().create<MessageCamFollow>("FlickerMessage");
        flicker->MessagePrefab = e.findTemplate("MessageObject");
        // The message lasts one second, which the heap test relies on when it waits two seconds
        // between fires.
        flicker->duration = 1;
        auto* mm = e.createGameObject("Messages")->addComponent<MessageManager>();
        mm->Messages.push_back({flicker, 1});
        e.createGameObject("Particles")->addComponent<ParticlesManager>();

        GameObject* burst = e.assets().addTemplate(
            "Celebrate",
            {{"name", "Celebrate"}, {"position", {1, 2, 3}}, {"components", {{{"kind", "ParticleSystem"}}}}},
            "test");
        GameObject* line = e.findTemplate("FinishLine");
        // The burst and the sound are set on the template, before load places a line from it, so
        // that the loaded line and those instantiated by the tests carry them.
        auto* trigger = line->getComponent<FinishLineTrigger>();
        trigger->CelebratePrefab = burst;
        trigger->win = win;
        park.nextTarget->FloatVariableValueBase = 30;
        park.load();
        e.frame(1.0 / 60); // the managers start
    }
    // Counts the live messages by their text. The pool bears the name of the message kind and may
    // not exist before the first message, in which case the count is 0.
    int shownFlickers() {
        int n = 0;
        if (PoolList* live = park.pm->getLivePool("FlickerMessage"))
            for (auto& r : *live)
                if (auto* m = dynamic_cast<LiveMessage*>(r.get());
                    m && m->label() && m->label()->text == "OBJECTIVE COMPLETE")
                    ++n;
        return n;
    }
    // Asks the cache with the template's particle system as the key, which gives the same instance
    // that a fire plays.
    ParticleSystem* celebration() {
        return ParticlesManager::GetParticleInstance(
            e, e.findTemplate("Celebrate")->getComponent<ParticleSystem>());
    }
};

TEST_F(FinishFixture, ReachingTheLineCelebratesOnceAndRemovesIt) {
    Ref<GameObject> line(park.lm->finishLine.get());
    ASSERT_TRUE(line);
    // Passes the target at 30 and ends just beyond it. The frame that follows lets the destruction
    // of the line take effect.
    for (float z = 0; z <= 31; z += 0.5f)
        park.flyTo(z);
    e.frame(1.0 / 60);
    // Flies on with the line gone. A second celebration would show up as another message and
    // another audio source.
    for (float z = 31; z <= 60; z += 0.5f)
        park.flyTo(z);
    EXPECT_FALSE(line);
    EXPECT_EQ(shownFlickers(), 1);
    ParticleSystem* fx = celebration();
    ASSERT_NE(fx, nullptr);
    std::vector<AudioSource*> sources;
    fx->gameObject().getComponents(sources);
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(win->source.get(), sources[0]);
    EXPECT_TRUE(fx->isPlaying());
    // The instance had no parent: it now travels with the camera at its former world position.
    EXPECT_EQ(fx->transform().parent(), &camera->transform());
    // The old world position is taken over as the local one, number for number. With the camera at
    // (0, 5, -10) the burst moves to (1, 7, -7) in the world; keeping its place would have given a
    // local position of (1, -3, 13).
    EXPECT_EQ(fx->transform().localPosition(), Vec3(1, 2, 3));
}

TEST_F(FinishFixture, EachFireAddsASourceAndKeepsAnExistingParent) {
    ParticleSystem* fx = celebration();
    GameObject* holder = e.createGameObject("Holder");
    // With a parent already set, a fire must leave both the parent and the local position alone,
    // so the camera does not take the burst over.
    fx->transform().setParent(&holder->transform(), false);
    fx->transform().setLocalPosition(Vec3(7, 7, 7));
    for (int i = 0; i < 2; ++i) {
        // Two separate lines fire, yet both sources land on the one cached burst.
        GameObject* line = e.instantiate(*e.findTemplate("FinishLine"));
        line->getComponent<FinishLineTrigger>()->fire();
    }
    std::vector<AudioSource*> sources;
    fx->gameObject().getComponents(sources);
    EXPECT_EQ(sources.size(), 2u);
    EXPECT_EQ(fx->transform().parent(), &holder->transform());
    EXPECT_EQ(fx->transform().localPosition(), Vec3(7, 7, 7));
}

TEST_F(FinishFixture, LinesPlacedOneAfterAnotherFireWithoutTouchingTheHeap) {
    ParticleSystem* fx = celebration();
    // A warm-up fire: the first message of its kind, the celebration's first play.
    GameObject* first = e.instantiate(*e.findTemplate("FinishLine"));
    e.frame(1.0 / 60);
    first->getComponent<FinishLineTrigger>()->fire();
    // Each fire comes after the last one's message has gone back to its pool.
    auto afterTheMessage = [&] {
        // 120 frames of a sixtieth make two seconds, twice the duration of the message.
        for (int f = 0; f < 120; ++f)
            e.frame(1.0 / 60);
    };
    afterTheMessage();

    constexpr int kLines = 6;
    for (int i = 0; i < kLines; ++i) {
        GameObject* line = e.instantiate(*e.findTemplate("FinishLine"));
        e.frame(1.0 / 60); // the line starts: its room is made now, at placing, not at the fire
        // The scope opens only after the line has started, so what is allocated at placing is not
        // counted. The count is read before the vector below is filled, which allocates itself.
        alloc::Scope s;
        line->getComponent<FinishLineTrigger>()->fire();
        EXPECT_EQ(s.allocations(), 0u) << "fire " << i;
        std::vector<AudioSource*> sources;
        fx->gameObject().getComponents(sources);
        // The warm-up fire left one source and this is fire i + 1 of the loop: the first pass
        // finds 2, the last one 7.
        ASSERT_EQ(sources.size(), static_cast<std::size_t>(i + 2)); // still a new source per fire
        // The sound must point to the newest source, not to one left by an earlier line.
        EXPECT_EQ(win->source.get(), sources.back());
        afterTheMessage();
    }
}

} // namespace
} // namespace booster::worldtest
