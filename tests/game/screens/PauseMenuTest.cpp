// The pause panel, the menu's quit question and the settings panel on the shipped data set: the
// Back key, focus loss, ending a run from the panel, and the switches of the settings panel.
#include "game/screens/PauseMenu.h"
#include "TestDataFolder.h"
#include "game/feedback/GameServices.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/ScreenService.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/MusicBox.h"
#include "game/core/FloatVariable.h"
#include "game/core/GameSettings.h"
#include "game/core/PropBase.h"
#include "game/core/SoundOptions.h"
#include "game/core/ZepBooster.h"
#include "game/feedback/RecordingVibrator.h"
#include "game/flight/FlightControls.h"
#include "game/screens/AttributesViewerCallButton.h"
#include "game/screens/IngameUIManager.h"
#include "game/screens/PausePanel.h"
#include "game/screens/PopupWindow.h"
#include "game/screens/ProViewerCallButton.h"
#include "game/screens/SettingsPanel.h"
#include "game/screens/SwitchLook.h"
#include "game/world/LaunchPadView.h"
#include "platform/null/NullBackends.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace booster {
namespace {

constexpr double kFrame = 1.0 / 60.0;
using E = Engine::AppEvent;

// Runs the shipped scenes in-process on null backends, with the settings and the vibrator held by
// the fixture so that tests can inspect them. Tests raise app events or call the panels' methods
// directly, run a few frames, and look up afresh which windows exist.
struct PauseFixture : ::testing::Test {
    LogCapture log;
    Engine e{config()};
    GameSettings settings;
    test::RecordingVibrator vibrator;

    static EngineConfig config() {
        EngineConfig c;
        c.dataRoot = BOOSTER_SOURCE_DIR "/data";
        // Each test has its own folder, emptied before the engine starts, so that saves do not
        // pass between tests or runs.
        c.dataDir = ::booster::test::testDataHome().string() + "/pause_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(c.dataDir);
        return c;
    }
    void SetUp() override {
        installNullBackends(e);
        installGameServices(e);
        // Set after installGameServices, so the game's lookups find the fixture's own objects.
        e.setService<GameSettings>(&settings);
        e.setService<Vibrator>(&vibrator);
        ASSERT_TRUE(e.loadData());
        e.enableAssets(e.buildScenes().front());
    }
    void load(const std::string& scene) {
        ASSERT_TRUE(e.loadSceneNow(scene));
        // A few frames let the scene's objects start before a test looks for them.
        run(5);
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            e.frame(kFrame);
    }
    // A point away from every corner and label.
    Vec2 field() const { return Vec2(0.5f * e.screenWidth(), 0.35f * e.screenHeight()); }
    // The event is merely queued; it takes effect in a following frame, so callers need a run()
    // after it.
    void press() { e.input().queue({InputEvent::Type::Press, field(), 0}); }
    void release() { e.input().queue({InputEvent::Type::Release, field(), 0}); }

    PauseMenu& menu() {
        auto* m = e.findObjectOfType<PauseMenu>();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    // A null result is how the tests tell that no pause panel or question is open. Look it up
    // again after each change instead of keeping the pointer.
    PausePanel* panel() { return e.findObjectOfType<PausePanel>(); }
    SettingsPanel* settingsPanel() { return e.findObjectOfType<SettingsPanel>(); }
    ZepBooster& player() { return *e.assets().find<ZepBooster>("PlayerZepBooster"); }
    float var(const char* name) { return player().findVariable(name)->value(); }
    FlightControls& controls() { return *e.findObjectOfType<FlightControls>(); }
    std::string problems() const {
        std::string s;
        for (const auto& l : log.lines())
            if (l.level != LogLevel::Info) s += l.text + "\n";
        return s;
    }
};

TEST_F(PauseFixture, FocusLossMidAimPausesAndTheReleaseAfterResumeFiresNothing) {
    load("GameScene");
    run(30); // past the boost cooldown that starts with the run
    press(); // the launch
    run(2);
    release();
    run(60);
    // The launch itself counts as one boost, so the later checks for 1 mean that nothing was fired
    // after it.
    ASSERT_EQ(controls().stats().boosts, 1);
    const float tank = var("CurrentTankLoad");
    // With at least one load left, a boost that does not come later cannot be put down to an empty
    // tank.
    ASSERT_GE(tank, 1);

    press(); // aiming
    run(30);
    ASSERT_TRUE(controls().hold);
    // Aiming slows the game down; this makes sure that there is a slow motion for the pause to
    // undo.
    ASSERT_LT(Time::timeScale(), 0.5f);
    e.appEvent(E::FocusLost); // the window's pump also releases the held pointer
    EXPECT_TRUE(e.paused());
    EXPECT_TRUE(menu().isPaused());
    EXPECT_NE(panel(), nullptr);
    EXPECT_FALSE(controls().hold);
    // The scale is back at 1 while the engine is paused, so the pause does not rest on the time
    // scale and a resume starts at normal speed.
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the slow motion is undone";
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    // This first release arrives during the pause. The second half of the test covers the other
    // order, where the release follows the resume.
    release();
    run(30);
    const double pausedAt = e.time().time;
    run(30);
    EXPECT_EQ(e.time().time, pausedAt) << "the game clock stands";

    e.appEvent(E::FocusGained);
    EXPECT_TRUE(e.paused()) << "coming back leaves the panel up until the player resumes";
    e.appEvent(E::Back);
    EXPECT_FALSE(e.paused());
    // Ninety frames are 1.5 s of play, time enough for a boost that was merely held back to show
    // itself.
    run(90);
    EXPECT_EQ(controls().stats().boosts, 1) << "the press held at the pause never boosts";
    EXPECT_EQ(var("CurrentTankLoad"), tank);
    EXPECT_EQ(panel(), nullptr);

    // Esc while the button is still down: the release comes after the resume.
    press();
    run(20);
    ASSERT_TRUE(controls().hold);
    e.appEvent(E::Back);
    run(10);
    // Resumes with the pointer still down. The hold was dropped at the pause, so the release
    // queued below has no aim left to finish.
    e.appEvent(E::Back);
    run(5);
    release();
    run(60);
    EXPECT_EQ(controls().stats().boosts, 1) << "a release after the resume does not boost either";
    EXPECT_EQ(var("CurrentTankLoad"), tank);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(problems(), "");
}

TEST_F(PauseFixture, BackOpensAndClosesThePausePanelInnermostFirst) {
    load("GameScene");
    struct Step {
        const char* what;
        std::function<void(PauseFixture&)> act;
        bool paused, panel, asking, settings;
    };
    // The steps run in sequence on one scene, each starting from what the one before left. The
    // four flags are the state expected after the step: paused, panel open, question asked,
    // settings open. With the settings or the question on top, Back removes that layer and the
    // game stays paused beneath.
    const Step steps[] = {
        {"Back pauses", [](PauseFixture& f) { f.e.appEvent(E::Back); }, true, true, false, false},
        {"Back resumes", [](PauseFixture& f) { f.e.appEvent(E::Back); }, false, false, false, false},
        {"the corner button pauses", [](PauseFixture& f) { f.menu().pause(); }, true, true, false, false},
        {"settings open over the panel", [](PauseFixture& f) { f.panel()->settings(); }, true, true, false,
         true},
        {"Back closes the settings only", [](PauseFixture& f) { f.e.appEvent(E::Back); }, true, true, false,
         false},
        {"main menu asks first", [](PauseFixture& f) { f.panel()->askMenu(); }, true, true, true, false},
        {"Back drops the question only", [](PauseFixture& f) { f.e.appEvent(E::Back); }, true, true, false,
         false},
        {"resume button", [](PauseFixture& f) { f.panel()->resume(); }, false, false, false, false},
        {"background pauses", [](PauseFixture& f) { f.e.appEvent(E::EnteredBackground); }, true, true, false,
         false},
        {"a second focus loss changes nothing", [](PauseFixture& f) { f.e.appEvent(E::FocusLost); }, true,
         true, false, false},
    };
    for (const Step& s : steps) {
        s.act(*this);
        // Two frames let windows that were opened or closed settle before they are looked up.
        run(2);
        EXPECT_EQ(e.paused(), s.paused) << s.what;
        EXPECT_EQ(panel() != nullptr, s.panel) << s.what;
        // The first test guards the call, since there is no panel after a resume.
        EXPECT_EQ(panel() && panel()->asking(), s.asking) << s.what;
        EXPECT_EQ(settingsPanel() != nullptr, s.settings) << s.what;
    }
    std::vector<PausePanel*> panels;
    // Counts the panels instead of finding the first one, because a second panel from the repeated
    // focus loss would otherwise go unnoticed.
    e.findObjectsOfType(panels);
    EXPECT_EQ(panels.size(), 1u) << "one panel however often it is asked for";
    EXPECT_EQ(problems(), "");
}

TEST_F(PauseFixture, EndingTheRunFromThePanelPaysNothingAndKeepsTheRecords) {
    load("GameScene");
    const float money = var("Idle_TotalPoints");
    // Gives the run something to lose: 500 picked up that must not reach the money, and a distance
    // that must survive as the record.
    player().findVariable("CurrentPickedUp")->setValue(500);
    player().findVariable("CurrentDistance")->setValue(1234);
    run(2);
    // Read after two frames, in which the record follows the distance. Without the assertion
    // below, an unchanged record at the end would prove little.
    const float record = var("Idle_LastReachedDistance");
    ASSERT_GE(record, 1234) << "the distance record is raised during the run";

    menu().pause();
    panel()->askMenu();
    run(1);
    std::string said;
    std::vector<Text*> texts;
    // The wording may be spread over several text objects, so their contents are joined before the
    // search.
    panel()->confirm->getComponentsInChildren<Text>(texts);
    for (Text* t : texts)
        said += t->text + "\n";
    EXPECT_NE(said.find("NOTHING OF THIS RUN"), std::string::npos) << said;
    EXPECT_NE(said.find("RECORDS YOU SET STAY"), std::string::npos) << said;
    EXPECT_EQ(e.activeScene().name(), "GameScene") << "asking leaves nothing yet";

    panel()->backToMenu();
    run(3);
    EXPECT_EQ(e.activeScene().name(), "StartMenuScene");
    // The pause belongs to the engine and not to the scene, so leaving the run has to lift it or
    // the menu would stand still.
    EXPECT_FALSE(e.paused());
    EXPECT_EQ(var("Idle_TotalPoints"), money);
    EXPECT_EQ(var("Idle_LastReachedDistance"), record);
    EXPECT_EQ(problems(), "");
}

TEST_F(PauseFixture, OnceTheRunIsOverThePanelOffersNoWayToThrowTheEarningsAway) {
    load("GameScene");
    auto* hud = e.findObjectOfType<IngameUIManager>();
    ASSERT_NE(hud, nullptr);
    // Set by hand to reach this state without playing a run to its end.
    hud->end = true; // the settlement is under way
    e.appEvent(E::Back);
    run(1);
    ASSERT_NE(panel(), nullptr);
    EXPECT_FALSE(panel()->menuButton->activeSelf());
    // Both methods are called directly although the button is hidden, so the refusal has to lie in
    // the methods and not just in the missing button.
    panel()->askMenu();
    panel()->backToMenu();
    run(3);
    EXPECT_EQ(e.activeScene().name(), "GameScene");
    EXPECT_FALSE(panel()->asking());
    // The refused calls must leave the panel in order: Back still resumes the game.
    e.appEvent(E::Back);
    EXPECT_FALSE(e.paused());
}

TEST_F(PauseFixture, BackInTheMenuAsksBeforeQuitting) {
    load("StartMenuScene");
    e.appEvent(E::Back);
    run(1);
    ASSERT_NE(panel(), nullptr);
    EXPECT_FALSE(e.paused()) << "the menu does not pause";
    EXPECT_FALSE(e.quitRequested());
    // The second Back answers the question with no, so it removes the panel and requests no quit.
    e.appEvent(E::Back);
    run(1);
    EXPECT_EQ(panel(), nullptr) << "Back again stays";
    e.appEvent(E::FocusLost);
    run(1);
    EXPECT_EQ(panel(), nullptr) << "focus loss in the menu opens nothing";
    // The question was dropped above, so it has to be opened again before it can be answered with
    // quit().
    e.appEvent(E::Back);
    run(1);
    panel()->quit();
    EXPECT_TRUE(e.quitRequested());
}

// The kind of the open window: "upgrades", a prop kind's name, or "none".
std::string openWindow(Engine& e) {
    // The handle can still lead to a list that has been closed, so the destroyed check is needed
    // as well as the null check.
    if (GameObject* list = AttributesViewerCallButton::ListViewerInstance(e).get();
        list && !list->destroyed())
        return "upgrades";
    const Kind* k = ProViewerCallButton::openKind(e);
    return k ? k->name : "none";
}

TEST_F(PauseFixture, BackInTheMenuClosesAnOpenListOrChooserBeforeAskingToQuit) {
    load("StartMenuScene");
    for (const char* opener : {"Menu/Upgrades", "Menu/RocketSkins", "Menu/PadThemes"}) {
        GameObject* button = e.findPath(opener);
        ASSERT_NE(button, nullptr) << opener;
        // Presses the button through its component, without going through pointer input; the tap's
        // own path is covered by the next test.
        button->getComponent<Button>()->press();
        run(2);
        ASSERT_NE(openWindow(e), "none") << opener;
        // A single Back must do one thing: had it also opened the question, the panel check below
        // would find it.
        e.appEvent(E::Back);
        run(2);
        EXPECT_EQ(openWindow(e), "none") << opener << ": Back closes it";
        EXPECT_EQ(panel(), nullptr) << opener << ": and asks nothing over it";
        e.appEvent(E::Back);
        run(1);
        ASSERT_NE(panel(), nullptr) << "with nothing open, Back asks before quitting";
        // Drops the question again, so that the next opener starts from a bare menu.
        e.appEvent(E::Back);
        run(1);
    }
    EXPECT_FALSE(e.quitRequested());
    EXPECT_EQ(problems(), "");
}

TEST_F(PauseFixture, ATapOutsideAnOpenWindowClosesItWhileControlsKeepTheirTaps) {
    load("StartMenuScene");
    // Turns fractions of the screen into pixels, with y growing upwards: 0.97 lies near the top
    // edge.
    auto at = [this](float x, float y) { return Vec2(x * e.screenWidth(), y * e.screenHeight()); };
    // Gives the middle of an object's rectangle on the screen. A missing object is reported as a
    // failure and yields the point (0, 0) instead of a null access.
    auto centreOf = [this](const char* path) {
        GameObject* g = e.findPath(path);
        EXPECT_NE(g, nullptr) << path;
        Vec2 lo(0, 0), hi(0, 0);
        if (const RectTransform* r = g ? g->getComponent<RectTransform>() : nullptr) r->screenRect(lo, hi);
        return (lo + hi) * 0.5f;
    };
    struct Case {
        const char* what;
        const char* opener;
        // A function and not a point, because the windows' clones do not exist when the table is
        // built; it is called once the opener has been pressed.
        std::function<Vec2()> where;
        const char* openAfter;
        bool settingsAfter;
    } cases[] = {
        {"above the upgrade list", "Menu/Upgrades", [&] { return at(0.5f, 0.97f); }, "none", false},
        {"on the upgrade list's title", "Menu/Upgrades",
         [&] { return centreOf("UpgradeList(Clone)/Window/Title"); }, "upgrades", false},
        {"on the scenery beside a chooser", "Menu/RocketSkins", [&] { return at(0.5f, 0.55f); }, "none",
         false},
        {"on a locked entry of the chooser", "Menu/RocketSkins",
         [&] { return centreOf("PropPanelRocketSkin(Clone)/Window/Frame/Content/RocketStripes"); },
         "RocketSkin", false},
        {"on another kind's button", "Menu/RocketSkins", [&] { return centreOf("Menu/BoosterSkins"); },
         "BoosterSkin", false},
        {"on the button that opened it", "Menu/RocketSkins", [&] { return centreOf("Menu/RocketSkins"); },
         "none", false},
        {"on the settings button", "Menu/RocketSkins", [&] { return centreOf("Settings/SettingsButton"); },
         "RocketSkin", true},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left open, the settings first since they lie over the
        // window.
        if (SettingsPanel* open = settingsPanel()) open->close();
        if (PopupWindow* w = PopupWindow::topmost(e)) w->close();
        run(2);
        e.findPath(c.opener)->getComponent<Button>()->press();
        run(2);
        ASSERT_NE(openWindow(e), "none") << c.what;
        const Vec2 p = c.where();
        // Press and release go into separate frames, as a real tap would.
        e.input().queue({InputEvent::Type::Press, p, 0});
        run(1);
        e.input().queue({InputEvent::Type::Release, p, 0});
        run(2);
        EXPECT_EQ(openWindow(e), c.openAfter) << c.what;
        EXPECT_EQ(settingsPanel() != nullptr, c.settingsAfter) << c.what;
    }
    EXPECT_EQ(problems(), "");
}

TEST_F(PauseFixture, APadChosenInTheMenuStandsOnTheMenusPadAtOnce) {
    load("StartMenuScene");
    auto* concrete = e.assets().find<PropBase>("PadConcrete");
    ASSERT_NE(concrete, nullptr);
    // The pad is added to the earned props first, so that it is one the player may choose.
    player()._Data_EarnedProps.emplace_back(concrete);
    auto* view = e.findObjectOfType<LaunchPadView>();
    ASSERT_TRUE(view && view->pad());
    // Kept to compare with the new pad and to see that the old one is hidden. Both checks come
    // before the next frame is run.
    GameObject* before = view->pad();
    // Reports the choice straight to the call button, without opening a chooser. No frame runs
    // between this and the checks below, which is what makes the change immediate.
    e.findPath("Menu/PadThemes")->getComponent<ProViewerCallButton>()->onSelectedChanged("PadConcrete");
    ASSERT_NE(view->pad(), nullptr);
    EXPECT_NE(view->pad(), before);
    EXPECT_FALSE(before->activeSelf()) << "the old pad is gone from view in the same frame";
    // A search with rfind at position 0 tests for a prefix: the pad in the scene may carry a
    // suffix after its prefab's name.
    EXPECT_EQ(view->pad()->name().rfind(concrete->prefab->name(), 0), 0u) << view->pad()->name();
    run(2);
    std::vector<LaunchPadView*> views;
    e.findObjectsOfType(views);
    // The pad is replaced inside the existing view; a second view would mean two pads in the
    // scene.
    EXPECT_EQ(views.size(), 1u);
    EXPECT_EQ(openWindow(e), "none");
    EXPECT_EQ(problems(), "");
}

TEST_F(PauseFixture, SettingsSwitchesReachTheGameAndTheFileAsTheyAreSwitched) {
    load("StartMenuScene");
    menu().openSettings();
    run(2);
    SettingsPanel* s = settingsPanel();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->fullscreenRow->activeSelf()) << "no switchable screen here";
    auto* music = e.findObjectOfType<MusicBox>();
    ASSERT_NE(music, nullptr);
    AudioSource* musicSource = music->getComponent<AudioSource>();
    // The volume to return to after unmuting. It must be above zero, or silence would look the
    // same as before.
    const float loud = musicSource->volume;
    ASSERT_GT(loud, 0);

    s->toggleMusicMute();
    EXPECT_EQ(musicSource->volume, 0.0f) << "muted music is silent";
    EXPECT_EQ(s->musicMuteText->text, "MUSIC MUTED");
    s->toggleMusicMute();
    EXPECT_EQ(musicSource->volume, loud);
    s->setMusic(0.25f);
    EXPECT_FLOAT_EQ(e.assets().find<SoundOptions>("SoundOptions")->MusicMultiplier, 0.25f);

    const std::string file = GameSettings::defaultPath();
    // Reads the file into a new object on each call, so a value that was changed in memory but not
    // written cannot satisfy the checks.
    auto inFile = [&file] {
        GameSettings read;
        EXPECT_TRUE(read.load(file));
        return read;
    };
    // Forgets calls made while the menu and the panel opened, so the count below belongs to the
    // switch alone.
    vibrator.calls.clear();
    ASSERT_TRUE(s->vibrationSwitch && s->vibrationSwitch->shown()) << "the switch shows on";
    s->toggleVibration();
    EXPECT_FALSE(settings.vibration);
    // Switching off makes exactly one call, a cancel, and so starts no new pattern.
    ASSERT_EQ(vibrator.calls.size(), 1u);
    EXPECT_TRUE(vibrator.calls[0].cancel) << "a pattern that plays stops";
    EXPECT_EQ(s->vibrationText->text, "VIBRATION OFF");
    EXPECT_FALSE(s->vibrationSwitch->shown());
    EXPECT_FALSE(inFile().vibration) << "kept as it is switched, the panel still open";
    s->toggleShake();
    EXPECT_FALSE(settings.cameraShake);
    EXPECT_EQ(s->shakeText->text, "CAMERA SHAKE OFF");
    EXPECT_FALSE(inFile().cameraShake);
    // Switched off and on again, with the file read after each step, so that writing is checked in
    // both directions.
    s->toggleGhost();
    EXPECT_FALSE(inFile().ghost);
    EXPECT_FALSE(s->ghostSwitch->shown());
    s->toggleGhost();
    EXPECT_TRUE(inFile().ghost);
    EXPECT_TRUE(s->ghostSwitch->shown());

    s->close();
    run(2);
    EXPECT_EQ(settingsPanel(), nullptr);
    // Closing must not put an older value back over what the switch has written.
    EXPECT_FALSE(inFile().vibration);
    EXPECT_EQ(problems(), "");
}

// The 3D resolution row: only on a screen with more pixels than points; each tap takes the next
// choice to the screen and to the settings file at once.
TEST_F(PauseFixture, TheResolutionSwitchGoesRoundItsChoicesWhereTheScreenCanScale) {
    // Stands in for the platform's screen: it can change whether scaling is possible and records
    // the resolutions it is given, in order.
    struct DenseScreen : ScreenService {
        bool dense = true;
        std::vector<SceneResolution> set;
        void setNeverSleep(bool) override {}
        bool canScaleScene() const override { return dense; }
        void setSceneResolution(SceneResolution r) override { set.push_back(r); }
    } screen;
    e.setService<ScreenService>(&screen);
    load("StartMenuScene");
    for (const bool dense : {false, true}) {
        // Set before the panel is opened, since the row's visibility is checked on a newly opened
        // panel for each value.
        screen.dense = dense;
        menu().openSettings();
        run(2);
        SettingsPanel* s = settingsPanel();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->resolutionRow->activeSelf(), dense);
        if (dense) {
            EXPECT_EQ(s->resolutionText->text, "AUTO");
            s->cycleSceneResolution();
            EXPECT_EQ(s->resolutionText->text, "FULL");
            s->cycleSceneResolution();
            EXPECT_EQ(s->resolutionText->text, "LOW");
            // Exactly two entries: each tap reaches the screen once, and neither loading the menu
            // nor opening the panel sets a resolution.
            EXPECT_EQ(screen.set,
                      (std::vector<SceneResolution>{SceneResolution::Full, SceneResolution::Low}));
            GameSettings read;
            ASSERT_TRUE(read.load(GameSettings::defaultPath()));
            EXPECT_EQ(read.sceneResolution, SceneResolution::Low) << "kept as it is switched";
        }
        // The panel has to be gone before the next round, which opens a new one under the other
        // value.
        s->close();
        run(2);
    }
    // The screen is a local of this test while the engine belongs to the fixture and lives longer,
    // so the pointer is withdrawn before the local ends.
    e.setService<ScreenService>(static_cast<ScreenService*>(nullptr));
    EXPECT_EQ(problems(), "");
}

} // namespace
} // namespace booster
