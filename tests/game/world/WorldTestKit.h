/*
 * Builds a small level setup in code and records what the level code asks of sounds, vibration and
 * camera. The constructor of Park makes the templates first, then the assets that point to them,
 * then links theme, player and level manager, and enables the manager last. A test calls load() to
 * start a level, flyTo() to act out a frame of flight, and live() to see which pooled objects are
 * out. The recorders append to plain vectors that the tests compare.
 */
#pragma once
// A small park for the world tests: a theme with one side, centre and basic block, a crate and a
// cloud kind, a booster player whose rocket the test moves, recording event, vibrator and camera.
#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/services/Vibrator.h"
#include "game/core/EventBase.h"
#include "game/core/FloatVariable.h"
#include "game/core/PropBase.h"
#include "game/core/ZepBooster.h"
#include "game/feedback/PoolManager.h"
#include "game/world/BarrierBlockHolder.h"
#include "game/world/CloudBase.h"
#include "game/world/Collectables.h"
#include "game/world/ParkLevelManager.h"
#include "game/world/WorldCamera.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace booster::worldtest {

// The player of the tests: the rocket is a plain object the test moves.
class WorldTestBooster : public ZepBooster {
    BOOSTER_KIND(WorldTestBooster, ZepBooster)
    Ref<GameObject> rocket;
    void loadPlayer() override {}
    GameObject* getMainObject() override { return rocket.get(); }
};

struct RecordedAction {
    Vec3 position;
    // A plain pointer for comparing with; it does not keep the object alive.
    GameObject* effector;
    float multiplier;
};

class WorldRecordingEvent : public EventBase {
    BOOSTER_KIND(WorldRecordingEvent, EventBase)
    std::vector<RecordedAction> actions;
    void executeAction(const Vec3& position, GameObject* Effector, float multiplier) override {
        actions.push_back({position, Effector, multiplier});
    }
};

class WorldRecordingVibrator : public Vibrator {
  public:
    std::vector<std::int64_t> pulses;
    // Single pulses are the only thing recorded. The pattern overload and cancel() leave no trace,
    // so a test cannot check them through this class.
    void vibrate(std::int64_t milliseconds) override { pulses.push_back(milliseconds); }
    void vibrate(const std::vector<std::int64_t>&, int) override {}
    void cancel() override {}
};

class WorldRecordingCamera : public Component, public WorldCamera {
    BOOSTER_KIND(WorldRecordingCamera, Component)
    std::vector<float> pullBacks;
    std::vector<std::pair<float, float>> shakes;
    // Moves the object as well as recording the amount: a camera at z = 990 pulled back by 1000
    // ends at -10, with x and y kept.
    void pullBack(float amount) override {
        pullBacks.push_back(amount);
        Vec3 p = transform().position();
        p.z -= amount;
        transform().setPosition(p);
    }
    void ShakeIt(float dur, float mag) override { shakes.push_back({dur, mag}); }
};

struct Park {
    // Held by reference, as the pointers below are held without ownership: the engine must outlive
    // the park.
    Engine& e;
    PoolManager* pm;
    ParkLevelManager* lm;
    WorldTestBooster* player;
    ParkTheme* theme;
    FloatAlarmingVariable* distance;
    FloatVariable* nextTarget;
    FloatVariable* record;
    BarrierBlockHolder *side, *center, *basic;
    RawCrate* crate;
    CloudBase* cloud;
    WorldRecordingEvent* impactSound;
    GameObject* rocket;

    explicit Park(Engine& engine, int columns = 5, float width = 2) : e(engine) {
        auto& a = e.assets();
        // A braced list of string-keyed pairs becomes a JSON object, while {0, 3, 0} stays an
        // array. `components` must come in as an array, so callers without components pass an
        // empty array and not a default json, which would be null.
        auto templ = [&](const std::string& name, nlohmann::json components) {
            return a.addTemplate(name, {{"name", name}, {"position", {0, 3, 0}}, {"components", components}},
                                 "test");
        };
        GameObject* part = templ("Cube", nlohmann::json::array());
        GameObject* crateT =
            templ("Crate", nlohmann::json::array(
                               {{{"kind", "BoxCollider"}, {"isTrigger", true}}, {{"kind", "MeshRenderer"}}}));
        // The explicit array() keeps the outer level a list even with one component in it; the
        // inner pair list becomes that component's object.
        GameObject* lineT = templ("FinishLine", nlohmann::json::array({{{"kind", "FinishLineTrigger"}}}));
        GameObject* recordT = templ("RecordLine", nlohmann::json::array());

        pm = a.create<PoolManager>("PoolManagerNew");
        distance = a.create<FloatAlarmingVariable>("CurrentDistance");
        nextTarget = a.create<FloatVariable>("Idle_NextTargetDistance");
        record = a.create<FloatVariable>("Idle_LastReachedDistance");
        // Each holder gets a single entry, so a choice among its blocks can come out only one way.
        // The three holders differ as assets but share the Cube template.
        auto block = [&](const char* name) {
            auto* h = a.create<BarrierBlockHolder>(name);
            h->blocks.resize(1);
            h->blocks[0].prefab = part;
            return h;
        };
        side = block("SideBlock");
        center = block("CenterBlock");
        basic = block("BasicBlock");
        crate = a.create<RawCrate>("RawCrate");
        crate->prefab = crateT;
        cloud = a.create<CloudBase>("Cloud");
        cloud->prefab = part;
        cloud->cloudHeight = 40;
        impactSound = a.create<WorldRecordingEvent>("ImpactSound");

        // Every list in the theme has one element for the same reason: whatever is picked from it,
        // a test knows the result.
        theme = a.create<ParkTheme>("ParkThemeNew");
        theme->finishLine = lineT;
        theme->OldRecordLine = recordT;
        theme->BasicBlock = basic;
        theme->CenterBlocks = {center};
        theme->sideBlocks = {side};
        theme->levelCollectables = {crate};
        theme->Clouds = {cloud};
        theme->impactSound = impactSound;

        player = a.create<WorldTestBooster>("PlayerZepBooster");
        player->_Data_SelectedProps = {theme};
        player->NextTargetDistance = nextTarget;
        player->LastReachedDistance = record;
        rocket = e.createGameObject("Rocket");
        player->rocket = rocket;

        lm = a.create<ParkLevelManager>("LevelManagerZepBooster");
        lm->player = player;
        lm->poolManager = pm;
        lm->distanceTravelled = distance;
        lm->ZStartPoint = 0;
        lm->minBlocksBack = 2;
        lm->HorizontalBlockCount = columns;
        // Integer division: 5 columns give 2, the middle of 0 to 4. An even count has no middle,
        // and 4 columns also give 2, the right one of the inner pair.
        lm->CenterBlock = columns / 2;
        lm->BlockWidth = width;
        lm->DeptBlockCount = 10;
        // Twelve blocks for each column beside the centre: 5 columns leave 4 side columns, so 48
        // side blocks next to the 12 centre ones.
        lm->SideBlockPoolSize = 12 * (columns - 1);
        lm->CenterBlockPoolSize = 12;
        // Comes last, so that the manager starts up with all the fields above already set.
        lm->onEnable();
    }
    // Pairs with the onEnable() of the constructor.
    ~Park() { lm->onDestroy(); }

    // Clearing comes first, so a second call within a test starts over instead of loading onto the
    // level before.
    void load() {
        lm->clear();
        lm->loadLevel();
    }
    // What the flight controls do each frame: move the rocket, write the run distance, pull back
    // beyond z = 1000.
    void flyTo(float z) {
        Vec3 p = rocket->transform().position();
        p.z = z;
        rocket->transform().setPosition(p);
        // The run distance counts what was pulled back before: with a total of 1000, z = 250 is
        // written as 1250. It is set before the pullback below, while z and the total still belong
        // together. At exactly z = 1000 no pullback happens yet.
        distance->setValue(lm->pullbackTotal + z);
        if (rocket->transform().position().z > 1000) lm->pullback();
    }
    float rocketZ() const { return rocket->transform().position().z; }
    float runDistance() const { return lm->pullbackTotal + rocketZ(); }

    // Follows the order of the live list and skips entries whose object is gone. If there is no
    // live list for the name, the result is empty.
    std::vector<GameObject*> live(std::string_view pool) const {
        std::vector<GameObject*> out;
        if (PoolList* l = pm->getLivePool(pool))
            for (auto& r : *l)
                if (PoolObject* po = r.get()) out.push_back(po->GetGameObject());
        return out;
    }
};

} // namespace booster::worldtest
