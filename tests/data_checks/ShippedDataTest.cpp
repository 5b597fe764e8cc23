// Checks of the data set the game ships with (data/): it loads and plays without error lines, and it
// holds every name, reference and tuning value that the game's code relies on.
#include "TestDataFolder.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/DataLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prototype.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TapTarget.h"
#include "game/audio/Sound.h"
#include "game/audio/SoundManager.h"
#include "game/core/EventBase.h"
#include "game/core/FloatVariable.h"
#include "game/core/MaterialContainer.h"
#include "game/core/PropBase.h"
#include "game/core/Upgradableproperty.h"
#include "game/core/ZepBooster.h"
#include "game/feedback/GameServices.h"
#include "game/feedback/MessageBase.h"
#include "game/feedback/PlaySoundEvent.h"
#include "game/feedback/VibrationEvent.h"
#include "game/flight/FlightControls.h"
#include "game/world/CloudBase.h"
#include "game/world/Collectables.h"
#include "game/world/ParkLevelManager.h"
#include "platform/null/NullBackends.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace booster {
namespace {

// Each test gets its own engine with the shipped data loaded. The log capture is declared before
// the engine, so it is built first and destroyed last, and lines logged while the engine is being
// built are caught too.
struct ShippedData : ::testing::Test {
    LogCapture log;
    Engine e{config()};

    // Static because it runs in the initializer of e, before the fixture is complete. GoogleTest
    // sets the current test before it builds the fixture, so the test's name can already be read
    // here.
    static EngineConfig config() {
        EngineConfig c;
        c.dataRoot = BOOSTER_SOURCE_DIR "/data";
        // One folder per test: ctest runs them in parallel and each writes the save file.
        c.dataDir = ::booster::test::testDataHome().string() + "/shipped_data_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
        return c;
    }
    // The null backends and the game services go in before the data is loaded, and assets are
    // enabled last, for the first scene of the build list. A failed load is fatal here, so
    // GoogleTest skips the test body instead of running it on half a data set.
    void SetUp() override {
        installNullBackends(e);
        installGameServices(e);
        ASSERT_TRUE(e.loadData());
        e.enableAssets(e.buildScenes().front());
    }
    // Joins every captured line that is not Info, so an empty string means no warnings or errors
    // since the fixture was built or the log was last cleared. Comparing the text with "" makes a
    // failing test print the lines themselves.
    std::string problems() const {
        std::string s;
        for (const auto& l : log.lines())
            if (l.level != LogLevel::Info) s += l.text + "\n";
        return s;
    }
    // Finds an asset by type and name. A miss is recorded as a failure but does not stop the test,
    // because the fatal ASSERT macros work only in functions that return void; the caller then
    // receives null.
    template <class T> T* asset(const std::string& name) {
        T* a = e.assets().find<T>(name);
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    ZepBooster& player() { return *asset<ZepBooster>("PlayerZepBooster"); }

    // Plays `frames` frames of the active scene with an input script (times from its start).
    void play(const std::string& json, int frames) {
        // The script is parsed afresh on each call and its clock t starts at zero, so event times
        // count from the call and not from the engine's start. A parse failure ends this helper
        // only; the calling test goes on.
        InputScript script;
        std::string err;
        ASSERT_TRUE(script.parse(json, "script.json", err)) << err;
        // Lets a tap event name its target with "on" instead of giving a position.
        script.setTapFinder(findTapTarget);
        double t = 0;
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the feed and the feed comes before the frame, so each frame
            // sees the input due by its own end. 20 frames cover events up to about 0.33 s; an
            // event timed later than frames / 60 is not delivered.
            t += 1.0 / 60;
            script.feed(e.input(), t, static_cast<float>(e.screenWidth()),
                        static_cast<float>(e.screenHeight()));
            e.frame(1.0 / 60);
        }
    }
    // Adds the missing props straight to the earned list and skips those already there, so no prop
    // is listed twice. The props earned at the start keep their places at the front.
    void earnAll() {
        ZepBooster& p = player();
        for (const auto& prop : p._Data_Props)
            if (std::find(p._Data_EarnedProps.begin(), p._Data_EarnedProps.end(), prop) ==
                p._Data_EarnedProps.end())
                p._Data_EarnedProps.push_back(prop);
    }
};

TEST_F(ShippedData, BothScenesLoadAndRunWithoutErrorOrWarningLines) {
    // A fatal check, because the next two lines index the list.
    ASSERT_EQ(e.buildScenes().size(), 2u);
    EXPECT_EQ(e.buildScenes()[0], "StartMenuScene");
    EXPECT_EQ(e.buildScenes()[1], "GameScene");
    for (const std::string& scene : e.buildScenes()) {
        ASSERT_TRUE(e.loadSceneNow(scene)) << scene;
        // 120 frames of 1/60 s are two seconds of play per scene. The second scene is loaded over
        // the running first one, so lines logged while leaving a scene count as well.
        for (int i = 0; i < 120; ++i)
            e.frame(1.0 / 60);
    }
    EXPECT_EQ(problems(), "");
}

// Every shipped template clones the same from its prepared prototype as through its data: the
// same tree, the same field values, every component's fields visited as the tape holds them.
TEST_F(ShippedData, EveryTemplateClonesTheSameFromItsPrototypeAsThroughItsData) {
    int templates = 0;
    for (const auto& f : std::filesystem::directory_iterator(BOOSTER_SOURCE_DIR "/data/templates")) {
        // The file name without its extension has to be the template's name, or the lookup below
        // finds nothing.
        const std::string name = f.path().stem().string();
        SCOPED_TRACE(name);
        GameObject* t = e.findTemplate(name);
        ASSERT_NE(t, nullptr);
        ++templates;
        // The same call twice on purpose: by the second one the prototype store has already served
        // this template, so a first use and a reuse are both compared with the clone made through
        // data.
        auto recorded = e.assets().prototypes().clone(*t, e.assets());
        auto prepared = e.assets().prototypes().clone(*t, e.assets());
        auto throughData = cloneThroughData(*t, writeTree(*t), &e.assets());
        ASSERT_TRUE(recorded && prepared && throughData);
        // The trees are compared as JSON, with the clone made through data as the reference.
        const nlohmann::json want = writeTree(*throughData);
        EXPECT_EQ(writeTree(*recorded), want);
        EXPECT_EQ(writeTree(*prepared), want);
    }
    // Without this an empty folder would pass, since the loop would have checked nothing.
    EXPECT_GT(templates, 0);
    EXPECT_EQ(problems(), "");
}

TEST_F(ShippedData, AScriptedTapOnStartLoadsTheGameScene) {
    ASSERT_TRUE(e.loadSceneNow("StartMenuScene"));
    InputScript script;
    std::string err;
    ASSERT_TRUE(script.parse(R"({"events": [{"at": 0.2, "type": "tap", "on": "text:START", "timeout": 2}]})",
                             "tap.json", err))
        << err;
    script.setTapFinder(findTapTarget);
    // Gives the tap and the scene change at most 60 frames, one second, and stops at the first
    // frame that ends in the game scene.
    for (int i = 0; i < 60 && e.activeScene().name() != "GameScene"; ++i) {
        // Here the script follows the engine's unscaled clock. Adding 1/60 gives the time that the
        // coming frame will reach, so the tap at 0.2 s is fed just before the frame that covers
        // it.
        script.feed(e.input(), e.time().unscaledTime + 1.0 / 60, static_cast<float>(e.screenWidth()),
                    static_cast<float>(e.screenHeight()));
        e.frame(1.0 / 60);
    }
    EXPECT_EQ(e.activeScene().name(), "GameScene");
    EXPECT_EQ(problems(), "");
}

TEST_F(ShippedData, VariablesAndAttributesCarryTheNamesTheCodeLooksUp) {
    // The cast turns null into null, so a missing variable and one of another type both fail. A
    // plain FloatVariable under the right name is not enough.
    ZepBooster& p = player();
    for (const char* n : {"CurrentDistance", "CurrentBoostPower", "CurrentPickedUp", "CurrentTankLoad",
                          "CurrentVelocity", "CurrentTankMax", "CurrentAlt", "Idle_TotalPoints",
                          "Idle_LastReachedDistance", "Idle_NextTargetDistance", "Idle_MaxVelocity"})
        EXPECT_NE(dynamic_cast<FloatAlarmingVariable*>(p.findVariable(n)), nullptr) << n;
    for (const char* n :
         {"Idle_TotalPoints", "Idle_LastReachedDistance", "Idle_NextTargetDistance", "Idle_MaxVelocity"}) {
        // A name found by findVariable may still be absent from _Data_Idle, so that list is
        // searched separately. Empty entries are skipped.
        bool idle = false;
        for (const auto& v : p._Data_Idle)
            idle = idle || (v && v->name() == n);
        EXPECT_TRUE(idle) << n << " must be in _Data_Idle to be restored from the save file";
    }
    // Only its presence matters here, not its type.
    ASSERT_NE(p.findVariable("ID_MaxSpeed"), nullptr);

    // Each upgrade must be paid from the total points, carry a picture and start from a value
    // above zero. The null checks are fatal because the lines after them dereference the pointers.
    ASSERT_EQ(p._Data_Attributes.size(), 4u);
    for (const auto& a : p._Data_Attributes) {
        ASSERT_TRUE(a);
        ASSERT_TRUE(a->PayWith) << a->name();
        EXPECT_EQ(a->PayWith->name(), "Idle_TotalPoints") << a->name();
        EXPECT_TRUE(a->PropertySprite) << a->name();
        EXPECT_GT(a->BaseValue, 0) << a->name();
    }
    ASSERT_NE(p.getAttributeByName("BoosterLaunchPad"), nullptr);
    // Checks the variables that the power and tank upgrades point at. They must be the ones looked
    // up by name above, so a wrong reference shows even when both assets load without complaint.
    auto* power = dynamic_cast<BoosterPower*>(p.getAttributeByName("BoosterPower"));
    ASSERT_NE(power, nullptr);
    ASSERT_TRUE(power->PowerVariable);
    EXPECT_EQ(power->PowerVariable->name(), "CurrentBoostPower");
    auto* tank = asset<BoosterTank>("BoosterTank");
    ASSERT_TRUE(tank && tank->TankCapacityMax);
    EXPECT_EQ(tank->TankCapacityMax->name(), "CurrentTankMax");

    EXPECT_NE(asset<MessageBase>("FlickerMessage"), nullptr);
    auto* materials = asset<MaterialContainer>("MaterialHolder");
    for (const char* n : {"ButtonFireStrong", "ButtonFireLow", "Glitter"})
        EXPECT_NE(materials->getMaterialByName(n), nullptr) << n;
}

TEST_F(ShippedData, PropsArePicturedAndPrizesGrowFromTheFirstRun) {
    ZepBooster& p = player();
    // At least three, because the loop below indexes the first three earned props.
    ASSERT_GE(p._Data_EarnedProps.size(), 3u);
    // A slot per kind: the three starters, then the launch pad theme (the first pad's look).
    ASSERT_EQ(p._Data_SelectedProps.size(), 4u);
    ASSERT_TRUE(p._Data_SelectedProps[3]);
    EXPECT_EQ(p._Data_SelectedProps[3]->kind().name, "LaunchpadTheme");
    const char* starterKinds[] = {"RocketSkin", "BoosterSkin", "ParkTheme"};
    // The first three earned props must be the starters in slot order, and each selected slot must
    // hold the very same object, not just one with an equal name.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(p._Data_EarnedProps[i]);
        EXPECT_EQ(p._Data_EarnedProps[i]->kind().name, starterKinds[i]);
        EXPECT_EQ(p._Data_SelectedProps[i].get(), p._Data_EarnedProps[i].get());
    }

    std::map<std::string, int> count;
    // Starts at zero, so the first prize must cost more than nothing. Each later one must cost
    // strictly more than the one before it in catalogue order: 100, 150, 150 fails at the third.
    float lastPrize = 0;
    int prizes = 0;
    // The particle cache keeps one instance per template name, and a picture is told apart by its
    // name only: a copied entry that keeps another's name shows the other's sparks, burst or picture.
    std::set<std::string> impactNames, sparkNames, pictures;
    for (const auto& prop : p._Data_Props) {
        ASSERT_TRUE(prop);
        // Counts starters as well as prizes, unlike the prizes counter below.
        ++count[prop->kind().name];
        EXPECT_TRUE(prop->visual) << prop->name() << " has no picture";
        if (prop->visual) {
            // insert reports false in second when the name is already in the set, which is how a
            // shared picture is found. The sparks and impact bursts below are checked the same
            // way.
            EXPECT_TRUE(pictures.insert(prop->visual.get()->name()).second)
                << prop->name() << " shares its picture";
        }
        // What the scene clones for a skin (a park is built from its blocks instead).
        if (!dynamic_cast<ParkTheme*>(prop.get())) {
            EXPECT_NE(prop->prefab.get(), nullptr) << prop->name();
        }
        // Whatever is earned at the start counts as a starter and is left out of the growing price
        // check. This works only while the test has not called earnAll.
        bool starter = false;
        for (const auto& earned : p._Data_EarnedProps)
            starter = starter || earned.get() == prop.get();
        if (!starter) {
            EXPECT_GT(prop->pointsToGain, lastPrize) << prop->name() << ": prizes in the catalogue grow";
            lastPrize = prop->pointsToGain;
            ++prizes;
        }
        if (auto* b = dynamic_cast<BoosterSkin*>(prop.get())) {
            EXPECT_FALSE(b->FailEvents.empty()) << b->name();
            // A boost sounds, vibrates and shows the skin's flame (the first emitter of its template).
            bool sound = false, vibration = false;
            // The two kinds of event may stand in any order and among others, so the flags gather
            // over the whole list.
            for (const auto& ev : b->TriggerEvents) {
                sound = sound || dynamic_cast<PlaySoundEvent*>(ev.get());
                vibration = vibration || dynamic_cast<VibrationEvent*>(ev.get());
            }
            EXPECT_TRUE(sound && vibration) << b->name();
            EXPECT_TRUE(b->prefab && b->prefab->getComponentInChildren<ParticleSystem>(true)) << b->name();
        }
        if (auto* r = dynamic_cast<RocketSkin*>(prop.get())) {
            EXPECT_TRUE(r->FrictionParticleSystem) << r->name();
            // EXPECT does not stop the test, so the pointer is tested again before its name is
            // read.
            if (r->FrictionParticleSystem) {
                EXPECT_TRUE(sparkNames.insert(r->FrictionParticleSystem->name()).second) << r->name();
            }
        }
        if (auto* t = dynamic_cast<ParkTheme*>(prop.get())) {
            EXPECT_TRUE(t->finishLine && t->OldRecordLine && t->BasicBlock && t->impactParticles &&
                        t->impactSound)
                << t->name();
            // Fails as soon as one of the four lists is empty.
            EXPECT_FALSE(t->CenterBlocks.empty() || t->sideBlocks.empty() || t->levelCollectables.empty() ||
                         t->Clouds.empty())
                << t->name();
            if (t->impactParticles) {
                EXPECT_TRUE(impactNames.insert(t->impactParticles->name()).second) << t->name();
            }
        }
    }
    // Prizes to win for the first hours: at least eighteen, of every kind.
    EXPECT_GE(prizes, 18);
    // A kind with no props reads as zero here, because operator[] adds the missing key. Four of
    // each kind make only 16 with the starters included, so the total of 18 prizes above is a
    // separate demand.
    for (const char* kind : {"RocketSkin", "BoosterSkin", "LaunchpadTheme", "ParkTheme"})
        EXPECT_GE(count[kind], 4) << kind;
    // The first prize is within reach of a first run on base upgrades (a few hundred metres).
    PropBase* next = p.getNextPrize();
    // The prize is asked for on the untouched starting state, before anything more is earned.
    ASSERT_NE(next, nullptr);
    EXPECT_LE(next->pointsToGain, 200);
}

// Each prop put on alone: the game scene builds with it, a launch and a boost fly, and nothing logs a
// warning or an error (a theme only builds its blocks, crates and lines when it is selected).
TEST_F(ShippedData, EveryPropPutOnFliesALaunchAndABoostWithoutErrorOrWarningLines) {
    ZepBooster& p = player();
    earnAll();
    // Copies taken before the loop. The selection changes with every SetSelectedProp, and the
    // starters are needed again in each round.
    const std::vector<Ref<PropBase>> catalogue = p._Data_Props;
    const std::vector<Ref<PropBase>> starters = p._Data_SelectedProps;
    for (const auto& ref : catalogue) {
        PropBase* prop = ref.get();
        ASSERT_NE(prop, nullptr);
        SCOPED_TRACE(prop->name());
        // Back to the starters first, then one prop over its own kind. Each round therefore
        // differs from the starting look in a single slot, and a failure points at that prop.
        for (const auto& s : starters)
            p.SetSelectedProp(s.get(), s->kind());
        p.SetSelectedProp(prop, prop->kind());
        ASSERT_TRUE(e.loadSceneNow("GameScene"));
        // The first press and release launch, the second pair is the boost. 90 frames are 1.5 s,
        // which leaves 0.3 s of flight after the last release at 1.2 s.
        play(R"({"events": [{"at": 0.2, "type": "press", "x": 0.5, "y": 0.5},
                            {"at": 0.3, "type": "release", "x": 0.5, "y": 0.5},
                            {"at": 1.0, "type": "press", "x": 0.5, "y": 0.5},
                            {"at": 1.2, "type": "release", "x": 0.5, "y": 0.5}]})",
             90);
        ASSERT_NE(p.getMainObject(), nullptr);
        // What was built is told by its name: an instance is called after its template with
        // "(Clone)" added, so the skin's template must bear the prop's own name. A pad theme has
        // no such check and is covered by the flight and the log.
        if (dynamic_cast<RocketSkin*>(prop)) {
            EXPECT_EQ(p.getMainObject()->name(), prop->name() + "(Clone)");
        }
        if (dynamic_cast<BoosterSkin*>(prop)) {
            ASSERT_NE(p.getBooster(), nullptr);
            EXPECT_EQ(p.getBooster()->name(), prop->name() + "(Clone)");
        }
        if (dynamic_cast<ParkTheme*>(prop)) {
            EXPECT_EQ(asset<ParkLevelManager>("LevelManagerZepBooster")->parkTheme.get(), prop);
        }
        auto* flight = e.findObjectOfType<FlightControls>();
        ASSERT_NE(flight, nullptr);
        EXPECT_EQ(flight->stats().boosts, 2) << "the launch and one boost";
        EXPECT_EQ(problems(), "");
        // Without clearing, one prop's warning would fail every prop after it.
        log.clear();
    }
}

// Every chooser holds all of its kind's props once they are earned, however many: each entry can be
// dragged into the chooser's view and chosen there with a tap.
TEST_F(ShippedData, EveryChooserEntryScrollsIntoViewAndIsChosenWithATap) {
    ZepBooster& p = player();
    earnAll();
    const std::vector<Ref<PropBase>> catalogue = p._Data_Props;
    // Ties each menu button to the panel it opens. The panel's name also contains the kind of prop
    // it lists, and the loop below matches on that.
    const struct {
        const char* button;
        const char* panel;
    } choosers[] = {{"Menu/RocketSkins", "PropPanelRocketSkin(Clone)"},
                    {"Menu/BoosterSkins", "PropPanelBoosterSkin(Clone)"},
                    {"Menu/ParkThemes", "PropPanelParkTheme(Clone)"},
                    {"Menu/PadThemes", "PropPanelLaunchpadTheme(Clone)"}};
    ASSERT_TRUE(e.loadSceneNow("StartMenuScene"));
    const float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
    std::set<std::string> chosen;
    for (const auto& c : choosers) {
        for (const auto& ref : catalogue) {
            PropBase* prop = ref.get();
            const std::string panel = c.panel;
            // Only props of this chooser's kind go on: "PropPanelRocketSkin(Clone)" contains
            // "RocketSkin" and no other kind's name.
            if (panel.find(prop->kind().name) == std::string::npos) continue;
            SCOPED_TRACE(prop->name());
            // The button toggles its chooser, so it is tapped only when the panel is not open.
            // Tapping it with the panel open would close it.
            if (!e.findPath(panel))
                play(std::string(R"({"events": [{"at": 0.05, "type": "tap", "on": ")") + c.button +
                         R"(", "timeout": 1}]})",
                     20);
            // Looked up again for each prop, because the panel may have been closed and built anew
            // since the last choice. The entry is named after its prop.
            GameObject* frame = e.findPath(panel + "/Window/Frame");
            GameObject* entry = e.findPath(panel + "/Window/Frame/Content/" + prop->name());
            ASSERT_NE(frame, nullptr);
            ASSERT_NE(entry, nullptr);
            Vec2 fmin, fmax, emin, emax;
            frame->getComponent<RectTransform>()->screenRect(fmin, fmax);
            // Drag the list up a row at a time (from its lower part) until the entry is wholly in view.
            for (int drags = 0; drags < 10; ++drags) {
                // The entry is measured again on each pass, since a drag moves it while the frame
                // stays in place. One pixel of slack on either side absorbs rounding.
                entry->getComponent<RectTransform>()->screenRect(emin, emax);
                if (emin.y >= fmin.y - 1 && emax.y <= fmax.y + 1) break;
                // Script positions are fractions of the screen, hence the division by w and h.
                // With a frame from 100 to 500 px on a screen 1000 px high, y0 is (100 + 0.2 *
                // 400) / 1000 = 0.18.
                const float x = 0.5f * (fmin.x + fmax.x) / w, y0 = (fmin.y + 0.2f * (fmax.y - fmin.y)) / h;
                const float dy = (emax.y < fmin.y ? 0.5f : -0.5f) * (fmax.y - fmin.y) / h;
                // The spaces that indent the raw string count towards these 400 bytes. snprintf
                // cuts longer text off, and the cut JSON would then fail to parse in play.
                char drag[400];
                std::snprintf(drag, sizeof drag,
                              R"({"events": [{"at": 0.05, "type": "press", "x": %.4f, "y": %.4f},
                                             {"at": 0.1, "type": "move", "x": %.4f, "y": %.4f},
                                             {"at": 0.15, "type": "move", "x": %.4f, "y": %.4f},
                                             {"at": 0.2, "type": "release", "x": %.4f, "y": %.4f}]})",
                              x, y0, x, y0 + 0.5f * dy, x, y0 + dy, x, y0 + dy);
                play(drag, 20);
            }
            // Measured once more, because the loop can also end after its tenth drag without
            // having looked at the result.
            entry->getComponent<RectTransform>()->screenRect(emin, emax);
            EXPECT_GE(emin.y, fmin.y - 1) << "the entry is in the chooser's view";
            EXPECT_LE(emax.y, fmax.y + 1) << "the entry is in the chooser's view";
            play(R"({"events": [{"at": 0.05, "type": "tap", "on": ")" + panel + "/Window/Frame/Content/" +
                     prop->name() + R"(", "timeout": 1}]})",
                 20);
            // Compares pointers, so the tap must have selected this very prop.
            EXPECT_EQ(p.getSelectedPropOfType(prop->kind()), prop);
            chosen.insert(prop->name());
            if (e.findPath(panel))
                play(std::string(R"({"events": [{"at": 0.05, "type": "tap", "on": ")") + c.button +
                         R"(", "timeout": 1}]})",
                     20); // a pad choice leaves its chooser open: close it
        }
    }
    // A prop whose kind matches no chooser is passed over in silence by the continue above; it
    // shows up here as a missing name.
    EXPECT_EQ(chosen.size(), catalogue.size());
}

TEST_F(ShippedData, EveryClipIsSynthesisedAndTheMusicGroupExists) {
    int clips = 0;
    std::vector<AudioClip*> all;
    e.assets().findAll(all);
    // An empty file field means that the clip is made from its tones. The minimum length catches a
    // clip whose recipe yields next to nothing.
    for (AudioClip* c : all) {
        ++clips;
        EXPECT_TRUE(c->file.empty()) << c->name() << " is read from a file";
        EXPECT_GT(c->length(), 0.01f) << c->name();
    }
    EXPECT_GE(clips, 9);
    std::vector<Sound*> sounds;
    e.assets().findAll(sounds);
    // A sound without a clip would have nothing to play.
    for (Sound* s : sounds)
        EXPECT_TRUE(s->clip) << s->name();

    ASSERT_TRUE(e.loadSceneNow("GameScene"));
    auto* sm = e.findObjectOfType<SoundManager>();
    ASSERT_NE(sm, nullptr);
    // The background music needs a group named exactly "BG" with two sounds or more; other groups
    // may stand beside it.
    bool bg = false;
    for (const auto& g : sm->SoundGroups)
        bg = bg || (g.GroupName == "BG" && g.sounds.size() >= 2);
    EXPECT_TRUE(bg);
}

TEST_F(ShippedData, TrackRunsFiveColumnsAndBuildsRowsBeyondTheFog) {
    auto* lm = asset<ParkLevelManager>("LevelManagerZepBooster");
    ASSERT_NE(lm, nullptr);
    // Columns count from zero, so index 2 is the middle one of five.
    EXPECT_EQ(lm->HorizontalBlockCount, 5);
    EXPECT_EQ(lm->CenterBlock, 2);
    ASSERT_TRUE(lm->distanceTravelled);
    EXPECT_EQ(lm->distanceTravelled->name(), "CurrentDistance");
    // Enough blocks for every live row, so the pools never have to grow during flight.
    const int rows = lm->DeptBlockCount + lm->minBlocksBack + 2;
    // One block of each row comes from the centre pool and the others from the side pool. With 10
    // rows ahead and 3 behind, rows is 15, so the side pool needs 15 * 4 = 60 blocks and the
    // centre pool 15.
    EXPECT_GE(lm->SideBlockPoolSize, rows * (lm->HorizontalBlockCount - 1));
    EXPECT_GE(lm->CenterBlockPoolSize, rows);

    ASSERT_TRUE(e.loadSceneNow("GameScene"));
    // The fog settings are an object of the game scene, so the scene has to be loaded first.
    auto* look = e.findObjectOfType<RenderSettings>();
    ASSERT_NE(look, nullptr);
    ASSERT_TRUE(look->fog);
    // The newest row appears BlockWidth * DeptBlockCount ahead of the rocket: past the fog's end.
    EXPECT_GT(lm->BlockWidth * lm->DeptBlockCount, look->fogEndDistance + 20);
}

} // namespace
} // namespace booster
