#pragma once
// Recording stand-ins for the classes other parts of the game build on the core bases.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/core/EventBase.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/LevelManagerMaster.h"

#include <string>
#include <vector>

namespace booster::testing {

// Every recorded call goes to one shared log, so tests can check the order across objects.
std::vector<std::string>& callLog();

class RecordingLevelManager : public LevelManagerMaster {
    BOOSTER_KIND(RecordingLevelManager, LevelManagerMaster)
    // Logs "clear" and whether the player already had its rocket at that moment.
    void clear() override;
    void loadLevel() override { callLog().push_back("loadLevel"); }
    void updateLevel() override {}
    void pullback() override { callLog().push_back("pullback"); }
};

class RecordingGameManager : public GameManagerMaster {
    BOOSTER_KIND(RecordingGameManager, GameManagerMaster)
    void beforeLevelLoad() override { callLog().push_back("beforeLevelLoad"); }
    void onSceneLoad() override { callLog().push_back("onSceneLoad"); }
    void onLevelLoadedFinished() override { callLog().push_back("onLevelLoadedFinished"); }
    void BeforePlayerLoad() override { callLog().push_back("BeforePlayerLoad"); }
    void OnPlayerLoadFinished() override { callLog().push_back("OnPlayerLoadFinished"); }
};

class CountingEvent : public EventBase {
    BOOSTER_KIND(CountingEvent, EventBase)
    int runs = 0;
    GameObject* lastEffector = nullptr;
    Vec3 lastPosition{-1};
    float lastMultiplier = -1;
    void executeAction(const Vec3& position, GameObject* effector, float multiplier) override {
        ++runs;
        lastPosition = position;
        lastEffector = effector;
        lastMultiplier = multiplier;
        callLog().push_back("event:" + name());
    }
};

} // namespace booster::testing
