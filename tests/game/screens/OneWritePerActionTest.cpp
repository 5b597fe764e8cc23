// The shipped menu played through its controls, with every save counted on its way to the file: a
// player's action (a purchase with money or for a video, a prop choice, a volume drag, a mute
// switch) writes the save once, when the change is whole, and the file then holds it.
#include "../../fakes/RecordingServices.h"
#include "TestDataFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/TapTarget.h"
#include "game/core/FloatVariable.h"
#include "game/core/PropBase.h"
#include "game/core/SaveHooks.h"
#include "game/core/SoundOptions.h"
#include "game/core/Upgradableproperty.h"
#include "game/core/ZepBooster.h"
#include "game/core/save/SavedProgress.h"
#include "game/feedback/GameServices.h"
#include "platform/null/NullBackends.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>

namespace booster {
namespace {

// The game's own save layer, with a count in front of it.
SaveHooks::Hooks g_saveLayer;
// Tests set this to zero just before the action they measure, so that opening a window or
// preparing the player is not counted.
int g_writes = 0;
// A plain function with no access to the fixture, which is why the counter and the game's own save
// layer live at namespace scope. It counts first and then passes the call on, so the real file is
// still written and can be read back.
void countedSave(ZepBooster& player, const std::string& file) {
    ++g_writes;
    g_saveLayer.save(player, file);
}

// Runs the shipped data in-process on null backends with a fake ad service. SetUp puts the
// counting save hook in place before the assets are loaded and the player is prepared before the
// menu scene starts; the tests then act through scripted input and compare the count with the
// file's contents.
class OneWrite : public ::testing::Test {
  protected:
    LogCapture log;
    Engine e{config()};
    fakes::FakeAdService ads;

    static EngineConfig config() {
        EngineConfig c;
        c.dataRoot = BOOSTER_SOURCE_DIR "/data";
        // The folder carries the test's name, so tests do not share a save, and it is emptied
        // below so that an earlier run leaves nothing behind.
        c.dataDir = ::booster::test::testDataHome().string() + "/one_write_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(c.dataDir);
        return c;
    }
    void SetUp() override {
        installNullBackends(e);
        installGameServices(e);
        // The first install is made for what it returns, the hooks that were in place until then.
        // They must be stored before countedSave can run; the second install puts the counter in
        // front of saving and leaves loading as it was.
        g_saveLayer = SaveHooks::install(e, {});
        SaveHooks::install(e, {&countedSave, g_saveLayer.load});
        // Set after installGameServices, so that the fake is the ad service the game finds.
        e.setService<AdService>(&ads);
        ASSERT_TRUE(e.loadData());
        e.enableAssets("StartMenuScene");
        // The variable and the prop come from the loaded assets, so this has to follow loadData,
        // and it precedes the scene so that the menu starts with 1000 to spend and RocketRed
        // earned.
        player().findVariable("Idle_TotalPoints")->setValue(1000);
        player()._Data_EarnedProps.emplace_back(player().getPropByName("RocketRed"));
        ASSERT_TRUE(e.loadSceneNow("StartMenuScene"));
        frames(3);
    }
    // The engine outlives the fake, which is declared after it and so destroyed first; the pointer
    // is withdrawn before that.
    void TearDown() override { e.setService<AdService>(nullptr); }

    ZepBooster& player() { return *e.assets().find<ZepBooster>("PlayerZepBooster"); }
    SoundOptions& sound() { return *e.assets().find<SoundOptions>("SoundOptions"); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            e.frame(1.0 / 60);
    }
    // Plays input events (the script format) until they are done, and a few frames more.
    void play(const nlohmann::json& events) {
        InputScript script;
        std::string err;
        ASSERT_TRUE(script.parse(nlohmann::json{{"events", events}}.dump(), "test", err)) << err;
        // Lets tap events name a UI object and wait until it is ready, instead of giving
        // coordinates.
        script.setTapFinder(findTapTarget);
        const double start = e.time().unscaledTime;
        // Script times count from the start of this call, so event times begin near zero however
        // long the engine has run. The cap of 600 frames is 10 s.
        for (int i = 0; i < 600 && !script.finished(); ++i) {
            // Events are fed ahead of the frame, so the frame that follows can handle them.
            script.feed(e.input(), e.time().unscaledTime - start, static_cast<float>(e.screenWidth()),
                        static_cast<float>(e.screenHeight()));
            e.frame(1.0 / 60);
        }
        EXPECT_TRUE(script.finished());
        // Without this check, a tap that found no target would look like an action that wrote
        // nothing.
        EXPECT_EQ(script.tapsTimedOut(), 0);
        frames(3);
    }
    // Taps the UI object `on` (a tap selector) once it is ready.
    void tapOn(const std::string& on) {
        play(nlohmann::json::array({{{"at", 0.1}, {"type", "tap"}, {"on", on}}}));
    }
    // Drags a slider from its centre a tenth of the screen to the left.
    void drag(const std::string& slider) {
        const double at = 0.1;
        const InputScript::TapTarget t = findTapTarget(slider);
        EXPECT_TRUE(t.ready) << slider;
        // Script events take fractions of the screen while the target's centre is in pixels, hence
        // the division.
        const float x = t.centre.x / static_cast<float>(e.screenWidth());
        const float y = t.centre.y / static_cast<float>(e.screenHeight());
        // The pointer goes left in two moves before it is let go: from a centre at 0.5 it passes
        // 0.45 and ends at 0.4. Several changes of value within one drag are what make the single
        // write worth checking.
        play(nlohmann::json::array({{{"at", at}, {"type", "press"}, {"x", x}, {"y", y}},
                                    {{"at", at + 0.1}, {"type", "move"}, {"x", x - 0.05f}},
                                    {{"at", at + 0.2}, {"type", "move"}, {"x", x - 0.1f}},
                                    {{"at", at + 0.3}, {"type", "release"}}}));
    }
    test::SavedProgress saved() { return test::readSaved(e.persistentDataPath()); }
    // Gathers the text of log lines that are not plain information. Tests compare it with an empty
    // string, so a failure prints the messages themselves.
    std::string problems() const {
        std::string s;
        for (const auto& l : log.lines())
            if (l.level != LogLevel::Info) s += l.text + "\n";
        return s;
    }
};

TEST_F(OneWrite, APurchaseWithMoneyOrForAVideo) {
    Upgradableproperty* tank = player().getAttributeByName("BoosterTank");
    // Read before the purchase, because afterwards the same call would give the price of the level
    // after it.
    const float price = tank->calculateNextUpgradeCost();
    tapOn("Menu/Upgrades");
    // Reset once the list is open, so the count covers the purchase alone.
    g_writes = 0;
    tapOn("text:TANK");
    EXPECT_EQ(g_writes, 1);
    EXPECT_EQ(saved().step("BoosterTank"), 2);
    EXPECT_EQ(saved().money(), 1000 - price);

    // Short of money, the button offers a video: its finish is one more write, with the level.
    player().findVariable("Idle_TotalPoints")->setValue(10);
    g_writes = 0;
    tapOn("text:TANK");
    ASSERT_EQ(ads.shows.size(), 1u);
    ads.deliver(ShowResult::Finished);
    // The count spans both the tap that asked for the video and its finish, so the request must
    // not write a save of its own.
    EXPECT_EQ(g_writes, 1);
    EXPECT_EQ(saved().step("BoosterTank"), 3);
    // The level rose from 2 to 3 while the 10 stayed untouched: the video replaces the price.
    EXPECT_EQ(saved().money(), 10);
    EXPECT_EQ(problems(), "");
}

TEST_F(OneWrite, AChoiceOfRocketSkin) {
    tapOn("Menu/RocketSkins");
    g_writes = 0;
    tapOn("PropPanelRocketSkin(Clone)/Window/Frame/Content/RocketRed");
    EXPECT_EQ(g_writes, 1);
    ASSERT_FALSE(saved().selected.empty());
    EXPECT_EQ(saved().selected[0], "RocketRed");
    EXPECT_EQ(problems(), "");
}

TEST_F(OneWrite, AVolumeDragOnTheMenuAndInTheSettingsPanel) {
    for (const char* slider : {"Menu/Music/Slider", "Menu/Effects/Slider"}) {
        SCOPED_TRACE(slider);
        g_writes = 0;
        drag(slider);
        EXPECT_EQ(g_writes, 1) << "one drag, one write, when it is let go";
    }
    // A drag that starts at the slider's centre and goes left has to end below one half.
    EXPECT_LT(sound().MusicMultiplier, 0.5f);
    EXPECT_LT(sound().SFXMultiplier, 0.5f);
    EXPECT_EQ(saved().sound.MusicMultiplier, sound().MusicMultiplier);
    EXPECT_EQ(saved().sound.SFXMultiplier, sound().SFXMultiplier);

    tapOn("click:PauseMenu.openSettings");
    // The earlier drag already brought the music below one half, so here the test compares with
    // the value just before the drag.
    const float music = sound().MusicMultiplier;
    g_writes = 0;
    drag("Settings/SettingsPanel(Clone)/Box/Music/Slider");
    EXPECT_EQ(g_writes, 1);
    EXPECT_NE(sound().MusicMultiplier, music);
    EXPECT_EQ(saved().sound.MusicMultiplier, sound().MusicMultiplier);
    EXPECT_EQ(problems(), "");
}

TEST_F(OneWrite, AMuteSwitch) {
    tapOn("click:PauseMenu.openSettings");
    struct Case {
        const char* button;
        bool music, effects;
    } cases[] = {
        {"text:MUSIC ON", true, false}, {"text:EFFECTS ON", true, true}, {"text:MUSIC MUTED", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        g_writes = 0;
        tapOn(c.button);
        EXPECT_EQ(g_writes, 1);
        EXPECT_EQ(saved().sound.isMusicMute, c.music);
        EXPECT_EQ(saved().sound.isSFXMute, c.effects);
    }
    EXPECT_EQ(problems(), "");
}

} // namespace
} // namespace booster
