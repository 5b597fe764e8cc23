/*
 * Follows the chain from the scene's Master through its game manager to the player, and gives null
 * as soon as a link is missing.
 */
#include "game/core/PlayerLookup.h"

#include "game/core/GameManagerMaster.h"
#include "game/core/Master.h"
#include "game/core/PlayerMaster.h"

namespace booster {

PlayerMaster* findScenePlayer() {
    Master* m = findMaster();
    GameManagerMaster* gm = m ? m->gameMaster.get() : nullptr;
    return gm ? gm->player.get() : nullptr;
}

GameObject* findPlayerObject() {
    PlayerMaster* p = findScenePlayer();
    return p ? p->MAIN_GAME_OBJECT() : nullptr;
}

} // namespace booster
