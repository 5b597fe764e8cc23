/*
 * Builds the flight scene in a constructor, so a test begins with a loaded player and one frame
 * already run. The order matters: variables and templates come first, then the skins and
 * attributes that refer to them, then the player, level and game manager, and last the Master and
 * loadPlayer(). Tests act through small helpers: press(), release() and cancel() only queue input,
 * and nothing answers it until frames() or waitGame() runs the engine.
 */
#pragma once
// A game scene small enough for one test: the run variables, the two attributes the flight reads,
// a rocket skin (body, controls, two force points, an aim line) and a booster skin (a flame), the
// player, the game manager, the level manager and the scene's Master. The rocket stands at
// (0, 50, 10), level, with its forward axis along -z so that a boost pushes straight along +z, and
// does not turn (the force points are off its axis).
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/FloatVariable.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/Master.h"
#include "game/core/PropBase.h"
#include "game/core/Upgradableproperty.h"
#include "game/core/ZepBooster.h"
#include "game/feedback/GameServices.h"
#include "game/flight/FlightControls.h"
#include "game/world/ParkLevelManager.h"
#include "platform/null/NullBackends.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace booster::test {

// GoogleTest makes a new instance for each test, so the engine, variables and tank level do not
// carry over from one to the next.
struct FlightFixture : ::testing::Test {
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr float kPower = 20; // P
    static constexpr float kLaunch = 3; // L
    // A boost costs one unit, so this is five boosts.
    static constexpr float kTank = 5;

    // Declared before the pointers below, which refer to objects made through it; the fixture
    // itself never deletes them.
    Engine e;
    std::map<std::string, FloatVariable*> vars;
    BoosterPower* power = nullptr;
    LaunchPad* launchPad = nullptr;
    BoosterTank* tank = nullptr;
    RocketSkin* rocketSkin = nullptr;
    BoosterSkin* boosterSkin = nullptr;
    ZepBooster* player = nullptr;
    ZepBoosterGM* gm = nullptr;
    ParkLevelManager* lm = nullptr;
    Master* master = nullptr;

    FlightFixture() {
        installNullBackends(e);
        installGameServices(e);
        // These are made as alarming variables, which is what later sorts them into the player's
        // realtime list; the speed cap below is a plain one and goes to the base list.
        for (const char* n : {"CurrentDistance", "CurrentBoostPower", "CurrentPickedUp", "CurrentTankLoad",
                              "CurrentTankMax", "CurrentVelocity", "CurrentAlt", "Idle_TotalPoints",
                              "Idle_LastReachedDistance", "Idle_NextTargetDistance", "Idle_MaxVelocity"})
            vars[n] = e.assets().create<FloatAlarmingVariable>(n);
        auto* cap = e.assets().create<FloatVariable>("ID_MaxSpeed");
        // Far above the speeds flown in the tests, so friction stays out of them unless a test
        // lowers the cap.
        cap->FloatVariableValueBase = 1000;
        vars["ID_MaxSpeed"] = cap;

        power = e.assets().create<BoosterPower>("BoosterPower");
        power->BaseValue = kPower;
        power->PowerVariable = vars["CurrentBoostPower"];
        launchPad = e.assets().create<LaunchPad>("BoosterLaunchPad");
        launchPad->BaseValue = kLaunch;
        tank = e.assets().create<BoosterTank>("BoosterTank");
        tank->BaseValue = kTank;
        tank->TankCapacityMax = vars["CurrentTankMax"];

        // Mass 1 without drag or gravity makes a push of 20 change the speed by exactly 20.
        // Rotation is frozen, so pushing at a point off the axis does not turn the rocket. The
        // half turn about y puts FP1, at local x = 1, on the world's -x side.
        e.assets().addTemplate(
            "Rocket",
            nlohmann::json{
                {"name", "Rocket"},
                {"position", {0, 50, 10}},
                {"rotation", {0, 180, 0}},
                {"components",
                 {{{"kind", "Rigidbody"},
                   {"useGravity", false},
                   {"mass", 1},
                   {"drag", 0},
                   {"angularDrag", 0},
                   {"constraints", FreezeRotation}},
                  {{"kind", "PlayerControlsTest"}, {"forcePoint1", "FP1"}, {"forcePoint2", "FP2"}}}},
                {"children",
                 {{{"name", "FP1"}, {"position", {1, 0, 0}}},
                  {{"name", "FP2"}, {"position", {-1, 0, 0}}},
                  {{"name", "Aim"}, {"components", {{{"kind", "LineRenderer"}}}}}}}},
            "test");
        e.assets().addTemplate(
            "Flame",
            nlohmann::json{
                {"name", "Flame"},
                {"components", {{{"kind", "ParticleSystem"}, {"main", {{"playOnAwake", false}}}}}}},
            "test");
        rocketSkin = e.assets().create<RocketSkin>("RocketBasic");
        // findTemplate() looks the template up by name, so it has to be added before this line.
        rocketSkin->prefab = e.findTemplate("Rocket");
        boosterSkin = e.assets().create<BoosterSkin>("BoosterBasic");
        boosterSkin->prefab = e.findTemplate("Flame");

        player = e.assets().create<ZepBooster>("Player");
        for (const auto& [name, v] : vars)
            if (auto* a = dynamic_cast<FloatAlarmingVariable*>(v))
                player->_Data_Realtime.emplace_back(a);
            else
                player->_Data_Base.emplace_back(v);
        player->_Data_Attributes = {power, launchPad, tank};
        // The same two skins are listed as existing, selected and earned, so the player starts
        // with both owned and in use.
        player->_Data_Props = {rocketSkin, boosterSkin};
        player->_Data_SelectedProps = {rocketSkin, boosterSkin};
        player->_Data_EarnedProps = {rocketSkin, boosterSkin};

        lm = e.assets().create<ParkLevelManager>("Level");
        lm->distanceTravelled = dynamic_cast<FloatAlarmingVariable*>(vars["CurrentDistance"]);
        // Well behind the rocket's start at z = 10, so the back row does not touch the flight
        // until a test moves it.
        lm->BackBlockZ = -100;
        gm = e.assets().create<ZepBoosterGM>("GM");
        gm->player = player;
        gm->levelManager = lm;
        // Comes after the wiring, so no asset is enabled with its references still empty.
        e.assets().enableAll();

        master = e.createGameObject("Master")->addComponent<Master>();
        master->gameMaster = gm;
        player->loadPlayer();
        e.frame(kFrame); // start
    }

    // Uses at(), so a misspelled name throws instead of adding a null pointer to the map.
    float var(const char* n) { return vars.at(n)->value(); }
    void setVar(const char* n, float v) { vars.at(n)->setValue(v); }
    // Asked of the player on each call and not stored, so body() and controls() follow whichever
    // object is the current one.
    GameObject* rocket() { return player->getMainObject(); }
    Rigidbody* body() { return rocket()->getComponent<Rigidbody>(); }
    FlightControls* controls() { return rocket()->getComponent<FlightControls>(); }

    // Screen pixels for screen fractions from the lower-left.
    Vec2 at(float x, float y) const {
        // On a screen of 800 by 600, (0.5, 0.1) gives the pixel (400, 60).
        return Vec2(x * static_cast<float>(e.screenWidth()), y * static_cast<float>(e.screenHeight()));
    }
    void press(float x = 0.5f, float y = 0.5f) { e.input().queue({InputEvent::Type::Press, at(x, y)}); }
    void release(float x = 0.5f, float y = 0.5f) { e.input().queue({InputEvent::Type::Release, at(x, y)}); }
    void cancel() { e.input().queue({InputEvent::Type::Cancel, at(0.5f, 0.5f)}); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            e.frame(kFrame);
    }
    // Runs frames until the game clock has passed `seconds` more.
    void waitGame(double seconds) {
        // Measured on the game clock, which slows while a press is held: at a scale of 0.2, 0.3 s
        // takes about 90 frames instead of 18. With the clock stopped the loop would not end.
        const double until = e.time().time + seconds;
        while (e.time().time < until)
            e.frame(kFrame);
    }
};

} // namespace booster::test
