#include "game/core/PlayerLookup.h"

#include "game/core/GameManagerMaster.h"
#include "game/core/Master.h"
#include "game/core/PlayerMaster.h"
#include "game/core/SaveHooks.h"
#include "game/core/ZepBooster.h"

namespace booster {

PlayerMaster* findScenePlayer() {
    Master* m = findMaster();
    GameManagerMaster* gm = m ? m->gameMaster.get() : nullptr;
    return gm ? gm->player.get() : nullptr;
}

void saveScenePlayer() {
    if (auto* p = dynamic_cast<ZepBooster*>(findScenePlayer())) SaveHooks::savePlayer(*p);
}

GameObject* findPlayerObject() {
    PlayerMaster* p = findScenePlayer();
    return p ? p->MAIN_GAME_OBJECT() : nullptr;
}

} // namespace booster
