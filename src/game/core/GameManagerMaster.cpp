/*
 * Wires the two managers to each other when the asset is enabled, then runs a fixed load sequence
 * for each scene the engine reports. A missing reference is logged at enable time and its steps
 * are skipped in the sequence, while the hooks still run.
 */
#include "game/core/GameManagerMaster.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"
#include "game/core/LevelManagerMaster.h"
#include "game/core/PlayerMaster.h"

namespace booster {

BOOSTER_DEFINE_KIND(GameManagerMaster)
BOOSTER_DEFINE_KIND(ZepBoosterGM)

void GameManagerMaster::onEnable() {
    // Leaves m_sceneLoadedHandle at 0, so subscribedToSceneLoads() reports false.
    if (idle) return;
    if (LevelManagerMaster* lm = levelManager.get())
        lm->setup(this, player.get());
    else
        Log::error(name() + ": no levelManager set; levels will not be built");
    if (PlayerMaster* p = player.get())
        p->setUp(this, levelManager.get());
    else
        Log::error(name() + ": no player set; no player will be loaded");
    if (Engine* e = Object::engine())
        m_sceneLoadedHandle = e->addSceneLoaded([this](Scene& s) { onSceneLoadComplete(s, 0); });
}

// BeforePlayerLoad opens the sequence; the player exists before the level is built around it.
void GameManagerMaster::onSceneLoadComplete(Scene&, int) {
    BeforePlayerLoad();
    if (PlayerMaster* p = player.get()) p->init();
    // Runs even when no player is set, so an override cannot take the call as proof that one was
    // loaded.
    OnPlayerLoadFinished();
    onSceneLoad();
    beforeLevelLoad();
    if (LevelManagerMaster* lm = levelManager.get()) {
        lm->clear();
        lm->loadLevel();
    }
    onLevelLoadedFinished();
}

void GameManagerMaster::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "player", player);
    field(v, "levelManager", levelManager);
    field(v, "modeDemo", modeDemo);
    field(v, "idle", idle);
}

} // namespace booster
