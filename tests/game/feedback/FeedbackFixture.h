#pragma once
// A small game for the feedback tests: a Master whose game manager knows a level manager with a
// pool manager, and a player registry whose main object is a plain scene object.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/LevelManagerMaster.h"
#include "game/core/Master.h"
#include "game/core/PlayerMaster.h"
#include "game/feedback/PoolManager.h"

#include <gtest/gtest.h>

namespace booster::test {

class TestLevelManager : public LevelManagerMaster {
    BOOSTER_KIND(TestLevelManager, LevelManagerMaster)
    void clear() override {}
    void loadLevel() override {}
    void updateLevel() override {}
};

class TestPlayer : public PlayerMaster {
    BOOSTER_KIND(TestPlayer, PlayerMaster)
    void loadPlayer() override {}
    GameObject* getMainObject() override { return mainObject.get(); }
    Ref<GameObject> mainObject;
};

class FeedbackGame : public ::testing::Test {
  protected:
    FeedbackGame() {
        gm = e.assets().create<ZepBoosterGM>("GM");
        lm = e.assets().create<TestLevelManager>("LM");
        pm = e.assets().create<PoolManager>("PoolManagerNew");
        player = e.assets().create<TestPlayer>("Player");
        gm->levelManager = lm;
        gm->player = player;
        lm->poolManager = KindRef<Asset>(pm);
        pm->clear();
        master = e.createGameObject("Master")->addComponent<Master>();
        master->gameMaster = gm;
    }
    // Runs `n` frames of 1/60 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            e.frame(1.0 / 60);
    }

    Engine e;
    ZepBoosterGM* gm;
    TestLevelManager* lm;
    PoolManager* pm;
    TestPlayer* player;
    Master* master;
};

} // namespace booster::test
