/*
 * Copies the target's position to this object in each physics step, lowered on y by kDepth;
 * rotation and scale are not touched.
 */
#include "game/flight/ShadowFollow.h"

#include "engine/core/KindDefine.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/Master.h"
#include "game/core/PlayerMaster.h"

namespace booster {

BOOSTER_DEFINE_KIND_AS(ShadowFollow, "FakaShadowFollow")

void ShadowFollow::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "followObject", followObject);
}

GameObject* ShadowFollow::findPlayer() {
    if (GameObject* p = player.get()) return p;
    Master* m = findMaster(engine());
    GameManagerMaster* gm = m ? m->gameMaster.get() : nullptr;
    PlayerMaster* pm = gm ? gm->player.get() : nullptr;
    // A null link anywhere in the chain leaves the cache null, so the next step searches again and
    // the shadow stays where it was.
    player = pm ? pm->getMainObject() : nullptr;
    return player.get();
}

void ShadowFollow::fixedUpdate() {
    GameObject* booster = findPlayer();
    if (!booster) return;
    followObject = booster;
    const Vec3 p = booster->transform().position();
    transform().setPosition(Vec3(p.x, p.y - kDepth, p.z));
}

} // namespace booster
