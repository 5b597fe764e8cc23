/*
 * Checks what the prop classes do when triggered, failed or reloaded. Triggering works on a
 * booster skin, which runs its lists of events, while the other classes raise NotImplementedError.
 * Reloads act on the running scene, so they are tested once with no scene loaded and once with a
 * Master in place.
 */
#include "PlayerFixture.h"
#include "engine/core/Errors.h"
#include "game/core/Master.h"

#include <functional>

using namespace booster;
using namespace booster::testing;

namespace {

using PropKinds = PlayerFixture;

TEST_F(PropKinds, BoosterSkinRunsItsTriggerOrFailEventsInOrder) {
    auto* t1 = e.assets().create<CountingEvent>("T1");
    auto* t2 = e.assets().create<CountingEvent>("T2");
    auto* f1 = e.assets().create<CountingEvent>("F1");
    auto* f2 = e.assets().create<CountingEvent>("F2");
    auto* f3 = e.assets().create<CountingEvent>("F3");
    // The two lists differ in length and names, so a mix-up between them would show in the log.
    boosterBasic->TriggerEvents = {t1, t2};
    boosterBasic->FailEvents = {f1, f2, f3};
    GameObject* rocket = e.createGameObject("Rocket");

    boosterBasic->triggerLiveAction(rocket, nullptr);
    EXPECT_EQ(callLog(), (std::vector<std::string>{"event:T1", "event:T2"}));
    EXPECT_EQ(t1->lastEffector, rocket);
    // The action hands the rocket on as effector, with a zero position and a multiplier of one.
    EXPECT_EQ(t1->lastPosition, Vec3(0, 0, 0));
    EXPECT_EQ(t1->lastMultiplier, 1.0f);

    callLog().clear();
    boosterBasic->triggerFailAction(rocket, nullptr);
    EXPECT_EQ(callLog(), (std::vector<std::string>{"event:F1", "event:F2", "event:F3"}));
    // Still two, one run each: the fail action must not run the trigger events again.
    EXPECT_EQ(t1->runs + t2->runs, 2);
}

TEST_F(PropKinds, UnsupportedActionsRaiseNotImplemented) {
    // The label doubles as the text that the error message must contain, so it has to match the
    // class and method name.
    struct Case {
        const char* label;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"RocketSkin.triggerLiveAction", [&] { rocketBasic->triggerLiveAction(nullptr, nullptr); }},
        {"RocketSkin.triggerFailAction", [&] { rocketBasic->triggerFailAction(nullptr, nullptr); }},
        {"LaunchpadTheme.triggerLiveAction", [&] { padGold->triggerLiveAction(nullptr, nullptr); }},
        {"LaunchpadTheme.triggerFailAction", [&] { padGold->triggerFailAction(nullptr, nullptr); }},
        {"LaunchpadTheme.reload", [&] { padGold->reload(nullptr, nullptr); }},
        {"ParkTheme.triggerLiveAction", [&] { parkBasic->triggerLiveAction(nullptr, nullptr); }},
        {"ParkTheme.triggerFailAction", [&] { parkBasic->triggerFailAction(nullptr, nullptr); }},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // Reached only if the call returned normally. An exception of another type is not
            // caught below and fails the test.
            ADD_FAILURE() << c.label << " did not throw";
        } catch (const NotImplementedError& err) {
            EXPECT_NE(std::string(err.what()).find(c.label), std::string::npos) << err.what();
        }
    }
}

TEST_F(PropKinds, SkinAndParkReloadsDoNothingWithoutAMaster) {
    // Wires the manager and player, but with no scene loaded there is no Master, and the reloads
    // must then leave everything as it was.
    enableAll();
    EXPECT_NO_THROW(rocketBasic->reload(nullptr, nullptr));
    EXPECT_NO_THROW(boosterBasic->reload(nullptr, nullptr));
    parkSnow->reload(nullptr, nullptr);
    EXPECT_EQ(player->getMainObject(), nullptr);
    EXPECT_TRUE(callLog().empty());
}

class PropsInScene : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        e.assets().addScene(
            "GameScene",
            {{"objects",
              {{{"name", "Master"},
                {"components", {{{"kind", "Master"}, {"gameMaster", "@GameManagerZepBooster"}}}}}}}});
        // Enabling has to come before the load, otherwise the manager is not subscribed and no
        // rocket is built.
        enableAll();
        e.loadSceneNow("GameScene");
        // Drops the entries of the initial load, so the tests see only what a reload adds.
        callLog().clear();
    }
};

TEST_F(PropsInScene, SkinReloadReplacesTheRocket) {
    GameObject* before = player->getMainObject();
    ASSERT_NE(before, nullptr);
    // The skin is put in the rocket slot before its reload, as it would be once selected.
    player->_Data_SelectedProps[0] = rocketRed;
    rocketRed->reload(nullptr, nullptr);
    EXPECT_NE(player->getMainObject(), before);
    // The old pointer is still read here: a destroyed object can be asked for its state after the
    // reload.
    EXPECT_TRUE(before->destroyed());
}

TEST_F(PropsInScene, ParkReloadPullsBackThenRebuildsAndKeepsItsLevelManager) {
    parkSnow->reload(nullptr, nullptr);
    // The pullback has to come before the rebuild, and no clear is logged, unlike at a scene load.
    EXPECT_EQ(callLog(), (std::vector<std::string>{"pullback", "loadLevel"}));
    EXPECT_EQ(parkSnow->getLevelManager(), lm);

    auto* other = e.assets().create<RecordingLevelManager>("OtherLM");
    // The theme found its level manager during the reload, so a later change on the game manager
    // does not reach it.
    gm->levelManager = other;
    EXPECT_TRUE(parkSnow->findLevelManager());
    EXPECT_EQ(parkSnow->getLevelManager(), lm) << "kept while set";
}

} // namespace
