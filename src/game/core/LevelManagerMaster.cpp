/*
 * Supplies what level managers share: the links to the player and the game manager, which setup()
 * stores, their field list, and a pullback() that throws unless a subclass overrides it.
 */
#include "game/core/LevelManagerMaster.h"

#include "engine/core/Errors.h"
#include "engine/core/KindDefine.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/PlayerMaster.h"

namespace booster {

BOOSTER_DEFINE_KIND(LevelManagerMaster)

void LevelManagerMaster::setup(GameManagerMaster* gm, PlayerMaster* pm) {
    player = pm;
    gameManager = gm;
}

void LevelManagerMaster::pullback() {
    throw NotImplementedError(kind().name + ".pullback is not supported (level manager \"" + name() + "\")");
}

void LevelManagerMaster::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "player", player);
    field(v, "gameManager", gameManager);
    // The pool manager is checked by kind name.
    kindField(v, "poolManager", poolManager, "PoolManager");
}

} // namespace booster
