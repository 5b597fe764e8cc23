/*
 * Sets up an engine with a linked player, game manager and level manager, and replaces the save
 * hooks so that tests count saves instead of writing them. SetUp creates and links the assets but
 * enables nothing; a test changes what it needs and then calls enableAll. The save counter, the
 * load answer and the call log outlive a single test, so SetUp resets them. TearDown puts the
 * game's own save hooks back while the engine still exists.
 */
#pragma once
// A complete player built in code: the eleven run variables in their lists, the four attributes,
// a small catalogue with the three starter props selected and earned, sound options, a game
// manager and a recording level manager.
#include "TestKinds.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/FloatVariable.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/PropBase.h"
#include "game/core/SaveHooks.h"
#include "game/core/SaveManager.h"
#include "game/core/SoundOptions.h"
#include "game/core/Upgradableproperty.h"
#include "game/core/ZepBooster.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace booster::testing {

// A persistent data folder of the fixture's own, removed afterwards: a save made by a test never
// reaches the user's real one.
struct FixtureDataDir {
    std::filesystem::path path;
    // The process id keeps parallel runs apart and the counter keeps fixtures within one process
    // apart: the second fixture of process 4711 uses booster_fixture_4711_2.
    FixtureDataDir() {
        static int serial = 0;
        path = std::filesystem::temp_directory_path() /
               ("booster_fixture_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        // Process ids are reused, so a run that ended early may have left a folder of this name.
        // The folder is only cleared here, not created.
        std::filesystem::remove_all(path);
    }
    ~FixtureDataDir() {
        // With the error code a failed removal is ignored; the throwing form would end the program
        // if it threw from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    EngineConfig config() const {
        EngineConfig c;
        c.dataDir = path.string();
        return c;
    }
};

class PlayerFixture : public ::testing::Test {
  protected:
    // Must be declared before the engine, whose constructor takes the path. Destruction runs in
    // reverse, so the engine is gone before its folder is removed.
    FixtureDataDir dataDir;
    Engine e{dataDir.config()};
    ZepBooster* player = nullptr;
    ZepBoosterGM* gm = nullptr;
    RecordingLevelManager* lm = nullptr;
    SoundOptions* sound = nullptr;
    // Unset until SetUp runs. The asset store creates these objects and the fixture does not
    // delete them.
    FloatAlarmingVariable *money, *distance, *record, *maxVelocity, *tank, *tankMax, *boostPower;
    FloatVariable *nextTarget, *baseSpeed;
    AirSupport* air;
    BoosterPower* power;
    BoosterTank* tankAttr;
    LaunchPad* pad;
    RocketSkin *rocketBasic, *rocketRed;
    BoosterSkin *boosterBasic, *boosterBlue;
    ParkTheme *parkBasic, *parkSnow;
    LaunchpadTheme* padGold;
    SaveHooks::Hooks previousHooks;
    // Static so that the capture-free hook lambdas can reach it.
    static inline int saves = 0;
    // What the load hook reports; a test may change it before the load it wants to influence.
    static inline SaveHooks::LoadResult loadAnswer = SaveHooks::LoadResult::NoFile;

    template <class T> T* var(const char* name, float base = 0) {
        T* v = e.assets().create<T>(name);
        v->FloatVariableValueBase = base;
        return v;
    }
    // Copies the money pointer as it is at the time of the call, so the money variable has to be
    // created before the first attribute.
    template <class T> T* attribute(const char* name, float base, float baseCost) {
        T* a = e.assets().create<T>(name);
        a->BaseValue = base;
        a->BaseUpgradeCost = baseCost;
        a->PayWith = money;
        return a;
    }
    // Prefab may stay null, as it does for the park themes and the launch pad theme.
    template <class T> T* prop(const char* name, float points, GameObject* prefab = nullptr) {
        T* p = e.assets().create<T>(name);
        p->pointsToGain = points;
        p->prefab = prefab;
        return p;
    }

    void SetUp() override {
        callLog().clear();
        saves = 0;
        loadAnswer = SaveHooks::LoadResult::NoFile;
        SaveManager::install(e); // the game's own save layer, which previousHooks keeps
        // Returns the hooks that were in place, here those of the SaveManager just installed.
        // Calling it before that install would make TearDown restore the wrong set.
        previousHooks = SaveHooks::install(e, {[](ZepBooster&, const std::string&) { ++saves; },
                                               [](ZepBooster&, const std::string&) { return loadAnswer; }});
        auto& a = e.assets();
        baseSpeed = var<FloatVariable>("ID_MaxSpeed", 90);
        money = var<FloatAlarmingVariable>("Idle_TotalPoints", 0);
        record = var<FloatAlarmingVariable>("Idle_LastReachedDistance", 0);
        nextTarget = var<FloatVariable>("Idle_NextTargetDistance", 0);
        maxVelocity = var<FloatAlarmingVariable>("Idle_MaxVelocity", 0);
        distance = var<FloatAlarmingVariable>("CurrentDistance");
        boostPower = var<FloatAlarmingVariable>("CurrentBoostPower");
        // Held in a local because tests reach it only through the player's realtime list, as with
        // velocity and alt below.
        auto* picked = var<FloatAlarmingVariable>("CurrentPickedUp");
        tank = var<FloatAlarmingVariable>("CurrentTankLoad");
        auto* velocity = var<FloatAlarmingVariable>("CurrentVelocity");
        tankMax = var<FloatAlarmingVariable>("CurrentTankMax");
        auto* alt = var<FloatAlarmingVariable>("CurrentAlt");

        // Attributes come after the variables: they take money as payment, and two of them are
        // linked to a realtime variable.
        air = attribute<AirSupport>("BoosterAirSupport", 1, 100);
        power = attribute<BoosterPower>("BoosterPower", 10, 100);
        power->PowerVariable = boostPower;
        tankAttr = attribute<BoosterTank>("BoosterTank", 3, 100);
        tankAttr->TankCapacityMax = tankMax;
        pad = attribute<LaunchPad>("BoosterLaunchPad", 1, 100);

        // Made before the props that point to it. Both rocket skins share this template, so a test
        // must tell rockets apart by object and not by shape.
        GameObject* rocketTemplate = a.addTemplate(
            "Rocket",
            {{"name", "Rocket"}, {"position", {0, 1, 0}}, {"components", {{{"kind", "Rigidbody"}}}}},
            "fixture");
        GameObject* flameTemplate =
            a.addTemplate("BoosterFlame", {{"name", "BoosterFlame"}, {"position", {0, -0.5, 0}}}, "fixture");
        rocketBasic = prop<RocketSkin>("RocketBasic", 0, rocketTemplate);
        boosterBasic = prop<BoosterSkin>("BoosterBasic", 0, flameTemplate);
        parkBasic = prop<ParkTheme>("ParkBasic", 0);
        rocketRed = prop<RocketSkin>("RocketRed", 300, rocketTemplate);
        boosterBlue = prop<BoosterSkin>("BoosterBlue", 150, flameTemplate);
        parkSnow = prop<ParkTheme>("ParkSnow", 150);
        padGold = prop<LaunchpadTheme>("PadGold", 500);

        sound = a.create<SoundOptions>("SoundOptions");
        player = a.create<ZepBooster>("PlayerZepBooster");
        // The three variable lists hold one, four and seven entries, and tests depend on which
        // list a variable is in.
        player->_Data_Base = {baseSpeed};
        player->_Data_Idle = {money, record, nextTarget, maxVelocity};
        player->_Data_Realtime = {distance, boostPower, picked, tank, velocity, tankMax, alt};
        player->_Data_Attributes = {air, power, tankAttr, pad};
        player->_Data_Props = {rocketBasic, boosterBasic, parkBasic, rocketRed,
                               boosterBlue, parkSnow,     padGold};
        // One slot per class, with the rocket first; tests replace index 0 directly. There is no
        // launch pad slot, and some tests rely on that gap.
        player->_Data_SelectedProps = {rocketBasic, boosterBasic, parkBasic};
        player->_Data_EarnedProps = {rocketBasic, boosterBasic, parkBasic};
        player->soundOptions = sound;

        lm = a.create<RecordingLevelManager>("LevelManagerZepBooster");
        gm = a.create<ZepBoosterGM>("GameManagerZepBooster");
        // Only the manager's side is linked. The level manager's own references stay empty, so a
        // test can see enabling fill them.
        gm->player = player;
        gm->levelManager = lm;
    }
    void TearDown() override { SaveHooks::install(e, previousHooks); }

    // Saves are still counted, and from now on also written to the fixture's data folder by the
    // game's own save layer (test::readSaved reads them back).
    void countAndWriteSaves() {
        // The hooks returned here are not stored: previousHooks must go on holding the game's own
        // set for TearDown. The counter rises before the write, so it counts attempts.
        SaveHooks::install(e, {[](ZepBooster& p, const std::string& file) {
                                   ++saves;
                                   SaveManager::SaveData(SaveObject(p), file);
                               },
                               [](ZepBooster&, const std::string&) { return loadAnswer; }});
    }

    // The start-up the application does: the game manager (and through it everything it refers to).
    void enableAll() { e.assets().enable(*gm); }
};

} // namespace booster::testing
