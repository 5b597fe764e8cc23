#pragma once
#include "engine/core/Asset.h"
#include "engine/core/Fields.h"

namespace booster {

class PlayerMaster;
class LevelManagerMaster;
class Scene;

// The game manager: wires the level manager and the player registry to each other when enabled
// and runs the scene-load sequence on every scene load.
class GameManagerMaster : public Asset {
    BOOSTER_KIND(GameManagerMaster, Asset)

    Ref<PlayerMaster> player;
    Ref<LevelManagerMaster> levelManager;
    bool modeDemo = false;
    bool idle = false;

    virtual void beforeLevelLoad() = 0;
    virtual void onSceneLoad() = 0;
    virtual void onLevelLoadedFinished() = 0;
    virtual void BeforePlayerLoad() = 0;
    virtual void OnPlayerLoadFinished() = 0;

    // The scene-loaded handler; neither argument is used.
    void onSceneLoadComplete(Scene& scene, int mode);

    // With idle set: no wiring, no scene-load subscription.
    void onEnable() override;
    void visitFields(FieldVisitor& v) override;

    // Whether the enable step subscribed to scene loads (it never unsubscribes).
    bool subscribedToSceneLoads() const { return m_sceneLoadedHandle != 0; }

  private:
    int m_sceneLoadedHandle = 0;
};

// The game manager of this game: every hook is empty.
class ZepBoosterGM : public GameManagerMaster {
    BOOSTER_KIND(ZepBoosterGM, GameManagerMaster)

    void beforeLevelLoad() override {}
    void onSceneLoad() override {}
    void onLevelLoadedFinished() override {}
    void BeforePlayerLoad() override {}
    void OnPlayerLoadFinished() override {}
};

} // namespace booster
