#pragma once
#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "game/core/KindRef.h"

namespace booster {

class PlayerMaster;
class GameManagerMaster;

// The level manager. The concrete one (ParkLevelManager) builds the streamed park.
class LevelManagerMaster : public Asset {
    BOOSTER_KIND(LevelManagerMaster, Asset)

    Ref<PlayerMaster> player;           // set by the game manager when it is enabled
    Ref<GameManagerMaster> gameManager; // set by the game manager when it is enabled
    KindRef<Asset> poolManager;         // a "PoolManager" asset, authored

    // Forgets the previous scene's level.
    virtual void clear() = 0;
    // Builds the level in the freshly loaded scene (after the player object exists).
    virtual void loadLevel() = 0;
    // Per-frame hook; nothing drives it.
    virtual void updateLevel() = 0;
    // Moves the whole park back to the start; a park theme does it before rebuilding the level
    // with itself. Raises NotImplementedError for a level manager without a movable park.
    virtual void pullback();

    void setup(GameManagerMaster* gm, PlayerMaster* pm);

    void visitFields(FieldVisitor& v) override;
};

} // namespace booster
