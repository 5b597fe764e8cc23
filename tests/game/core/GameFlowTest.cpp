/*
 * Runs the game manager, player and level manager through scene loads and checks the order of
 * their calls, the saves and the service starts. The scenes are built in memory and hold one
 * object with a Master component that names the fixture's game manager. Most flows enable the
 * manager first, which wires the objects and subscribes to scene loads, then load a scene and step
 * frames. Results are read from the shared callLog, the static save counter, the fake services and
 * the captured log.
 */
#include "PlayerFixture.h"
#include "TestDataFolder.h"
#include "fakes/RecordingServices.h"
#include "game/core/AdsManager.h"
#include "game/core/Master.h"

using namespace booster;
using namespace booster::testing;

namespace {

// The "@" name refers to the asset created by PlayerFixture::SetUp, so the loaded Master works on
// the same gm that the tests inspect. The demo flag shows up as gm->modeDemo once the scene has
// run a frame.
nlohmann::json sceneWithMaster(bool demo, bool idle) {
    return {{"objects",
             {{{"name", "Master"},
               {"components",
                {{{"kind", "Master"},
                  {"gameMaster", "@GameManagerZepBooster"},
                  {"playmodeDemo", demo},
                  {"idle", idle}}}}}}}};
}

class GameFlow : public PlayerFixture {
  protected:
    void SetUp() override {
        // Must stay: it creates the GameManagerZepBooster asset that both scenes name, and resets
        // the call log and save counter.
        PlayerFixture::SetUp();
        e.assets().addScene("StartMenuScene", sceneWithMaster(true, false));
        e.assets().addScene("GameScene", sceneWithMaster(false, false));
        // The list also numbers the scenes, which is how loadScene(1) can pick one without a name.
        e.assets().setBuildScenes({"StartMenuScene", "GameScene"});
        // Both values are well formed, seven digits and twelve lowercase letters or digits, so
        // services start unless a test replaces them.
        e.assets().setSettings({{"adGameId", "1234567"}, {"attributionAppToken", "abcdefghij12"}});
    }
};

TEST_F(GameFlow, IdleAtEnableLeavesTheLevelManagerUnwiredAndRunsNoSceneLoads) {
    // Has to be set before enabling, because the wiring and the subscription are decided at that
    // moment.
    gm->idle = true;
    enableAll();
    EXPECT_FALSE(lm->player);
    EXPECT_FALSE(lm->gameManager);
    EXPECT_FALSE(gm->subscribedToSceneLoads());
    // The load itself succeeds; with no subscription nothing reacts to it, so the log stays empty
    // and the player gets no rocket.
    ASSERT_TRUE(e.loadSceneNow("GameScene"));
    EXPECT_TRUE(callLog().empty());
    EXPECT_EQ(player->getMainObject(), nullptr);
}

TEST_F(GameFlow, EnableWiresManagersAndPlayer) {
    enableAll();
    EXPECT_EQ(lm->player.get(), player);
    EXPECT_EQ(lm->gameManager.get(), gm);
    EXPECT_EQ(player->getGameManager(), gm);
    EXPECT_EQ(player->getLevelManager(), lm);
}

TEST_F(GameFlow, EachLoadLoadsThePlayerThenClearsAndBuildsTheLevelOnce) {
    enableAll();
    ASSERT_TRUE(e.loadSceneNow("StartMenuScene"));
    // One load gives exactly one pair. The log is not cleared afterwards, so the second load is
    // expected to bring it to four entries.
    EXPECT_EQ(callLog(), (std::vector<std::string>{"clear(rocket)", "loadLevel"}));
    e.frame(1.0 / 60);
    // loadScene only requests the switch; the frame after it carries it out, unlike loadSceneNow.
    e.loadScene(1);
    e.frame(1.0 / 60);
    EXPECT_EQ(callLog(),
              (std::vector<std::string>{"clear(rocket)", "loadLevel", "clear(rocket)", "loadLevel"}));
}

TEST_F(GameFlow, TheHooksFrameThePlayerAndTheLevelInOrder) {
    // Enabled in place of gm, since enableAll is not called here. If both managers were
    // subscribed, the log would hold a second clear and loadLevel.
    auto* recording = e.assets().create<RecordingGameManager>("RecordingGM");
    recording->player = player;
    recording->levelManager = lm;
    e.assets().enable(*recording);
    ASSERT_TRUE(e.loadSceneNow("GameScene"));
    EXPECT_EQ(callLog(), (std::vector<std::string>{"BeforePlayerLoad", "OnPlayerLoadFinished", "onSceneLoad",
                                                   "beforeLevelLoad", "clear(rocket)", "loadLevel",
                                                   "onLevelLoadedFinished"}));
}

TEST_F(GameFlow, TheOutgoingMasterWritesTheSaveOncePerSceneSwitch) {
    enableAll();
    ASSERT_TRUE(e.loadSceneNow("StartMenuScene"));
    e.frame(1.0 / 60);
    // The first scene replaces no earlier Master, so nothing has been saved yet.
    EXPECT_EQ(saves, 0);
    e.loadScene("GameScene");
    e.frame(1.0 / 60);
    EXPECT_EQ(saves, 1);
    // A further frame without a switch must not save again.
    e.frame(1.0 / 60);
    EXPECT_EQ(saves, 1);
    // Shutdown also retires the current Master, which accounts for the second save.
    e.shutdown();
    EXPECT_EQ(saves, 2);
}

TEST_F(GameFlow, MasterStartsTheServicesAndTheLatestSceneSetsTheFlags) {
    // Created before the scene load so that the fakes are in place when Master looks for services
    // in its first frame.
    fakes::AllServices services(e);
    enableAll();
    LogCapture log;
    ASSERT_TRUE(e.loadSceneNow("StartMenuScene"));
    e.frame(1.0 / 60);

    ASSERT_EQ(services.attribution.starts.size(), 1u);
    // Use this reference only before the second scene: the start made there grows the container
    // and could invalidate it.
    const AttributionConfig& c = services.attribution.starts[0];
    EXPECT_EQ(c.appToken, "abcdefghij12");
    EXPECT_EQ(c.environment, AttributionConfig::Environment::Production);
    EXPECT_EQ(c.logLevel, AttributionConfig::LogLevel::Info);
    EXPECT_TRUE(c.sendInBackground);
    EXPECT_NE(e.find("Attribution"), nullptr);
    EXPECT_EQ(services.ads.initializeCalls, (std::vector<std::string>{"1234567"}));
    EXPECT_EQ(log.count("Ad init : 1234567"), 1);
    EXPECT_EQ(services.screen.calls, (std::vector<bool>{true}));
    EXPECT_TRUE(gm->modeDemo);

    // From here initialisation is requested but not yet complete when checked, so the call count
    // rises to two while the log line stays at one.
    services.ads.initializedRightAway = false;
    e.loadScene("GameScene");
    e.frame(1.0 / 60);
    // The extra frame shows that the services start once per scene and not once per frame.
    e.frame(1.0 / 60);
    EXPECT_EQ(services.attribution.starts.size(), 2u);
    EXPECT_EQ(services.ads.initializeCalls.size(), 2u);
    EXPECT_EQ(log.count("Ad init : 1234567"), 1) << "logged only when initialised at the check";
    EXPECT_FALSE(gm->modeDemo);
    EXPECT_FALSE(gm->idle);
}

TEST_F(GameFlow, MalformedServiceSettingsStartNothingAndSaySo) {
    fakes::AllServices services(e);
    // The first value has five digits instead of seven; the second has the right length but
    // capital letters. Each must be reported under its own key.
    e.assets().setSettings({{"adGameId", "12345"}, {"attributionAppToken", "ABCDEFGHIJ12"}});
    enableAll();
    LogCapture log;
    ASSERT_TRUE(e.loadSceneNow("StartMenuScene"));
    e.frame(1.0 / 60);
    EXPECT_TRUE(services.attribution.starts.empty());
    EXPECT_TRUE(services.ads.initializeCalls.empty());
    EXPECT_TRUE(log.contains("settings.json: adGameId: expected 7 decimal digits"));
    EXPECT_TRUE(log.contains("settings.json: attributionAppToken: expected 12 lowercase letters and digits"));
    EXPECT_TRUE(gm->modeDemo) << "the rest of the first frame still runs";
}

TEST_F(GameFlow, AMissingSettingsFileIsNamedAsMissing) {
    fakes::AllServices services(e);
    const auto root = test::testDataHome() / "data-without-settings";
    std::filesystem::create_directories(root);
    // Loading succeeds although the folder has no settings file; the gap is reported only when
    // adGameId is asked for. The scenes added in SetUp survive this call, as the load below shows.
    ASSERT_TRUE(e.assets().load(root.string()));
    enableAll();
    LogCapture log;
    ASSERT_TRUE(e.loadSceneNow("StartMenuScene"));
    e.frame(1.0 / 60);
    EXPECT_TRUE(services.ads.initializeCalls.empty());
    EXPECT_TRUE(log.contains((root / "settings.json").string() + ": missing (it holds adGameId)"));
    // A missing file must not be reported as a value of the wrong type.
    EXPECT_FALSE(log.contains("expected a string"));
}

TEST_F(GameFlow, VideoAdAvailabilityAsksForTheRewardedPlacement) {
    EXPECT_FALSE(AdsManager::isVideoAdAvailable()) << "no ad service";
    fakes::AllServices services(e);
    services.ads.ready = true;
    EXPECT_TRUE(AdsManager::isVideoAdAvailable());
    services.ads.ready = false;
    EXPECT_FALSE(AdsManager::isVideoAdAvailable());
    // Two entries for three calls: the first call had no service to ask.
    EXPECT_EQ(services.ads.readyQueries, (std::vector<std::string>{"rewardedVideo", "rewardedVideo"}));
}

} // namespace
