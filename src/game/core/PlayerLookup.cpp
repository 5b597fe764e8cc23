/*
 * Walks from the scene's Master through its game manager to the player, giving null at the first
 * absent link; saving and finding the player's object both start from that walk.
 */
#include "game/core/PlayerLookup.h"

#include "game/core/GameManagerMaster.h"
#include "game/core/Master.h"
#include "game/core/PlayerMaster.h"
#include "game/core/SaveHooks.h"
#include "game/core/ZepBooster.h"

namespace booster {

PlayerMaster* findScenePlayer(Engine& e) {
    Master* m = findMaster(e);
    GameManagerMaster* gm = m ? m->gameMaster.get() : nullptr;
    return gm ? gm->player.get() : nullptr;
}

void saveScenePlayer(Engine& e) {
    // Only a ZepBooster can be saved; a null player also casts to null.
    if (auto* p = dynamic_cast<ZepBooster*>(findScenePlayer(e))) SaveHooks::savePlayer(*p);
}

GameObject* findPlayerObject(Engine& e) {
    PlayerMaster* p = findScenePlayer(e);
    return p ? p->MAIN_GAME_OBJECT() : nullptr;
}

} // namespace booster
