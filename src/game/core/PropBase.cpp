/*
 * Carries out what a prop does when it is applied or triggered. Booster and rocket skins are
 * applied by having the scene's player reload, a park theme by having the level manager rebuild
 * the park, and both do nothing when the object they need cannot be reached from the scene's
 * Master. Booster skins answer a live or failed action by running their event lists in order. The
 * actions a prop class does not support end in unsupported(), which throws.
 */
#include "game/core/PropBase.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/KindDefine.h"
#include "game/core/EventBase.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/LevelManagerMaster.h"
#include "game/core/Master.h"
#include "game/core/ZepBooster.h"

namespace booster {

BOOSTER_DEFINE_KIND(PropBase)
BOOSTER_DEFINE_KIND(BoosterSkin)
BOOSTER_DEFINE_KIND(RocketSkin)
BOOSTER_DEFINE_KIND(LaunchpadTheme)
BOOSTER_DEFINE_KIND(ParkTheme)

namespace {

// Empty references in the list are skipped; the events that are set run in list order with a zero
// vector, the given object and 1.
void runEvents(const std::vector<Ref<EventBase>>& events, GameObject* go) {
    for (const auto& e : events)
        if (EventBase* ev = e.get()) ev->executeAction(Vec3(0, 0, 0), go, 1.0f);
}

// The skins apply themselves by having the scene's player re-clone its rocket and booster.
void reloadScenePlayer(const PropBase& skin) {
    // An absent Master, game manager or player, or a player that is not a ZepBooster, leaves
    // `player` null and the skin is not applied now.
    Master* m = findMaster(skin.engine());
    GameManagerMaster* gm = m ? m->gameMaster.get() : nullptr;
    if (auto* player = gm ? dynamic_cast<ZepBooster*>(gm->player.get()) : nullptr) player->reloadPlayer();
}

// Marked noreturn because it always throws; the message joins the kind's name, the action and the
// prop's name, so the log tells which asset was asked.
[[noreturn]] void unsupported(const PropBase& p, const char* action) {
    throw NotImplementedError(p.kind().name + "." + action + " is not supported (prop \"" + p.name() + "\")");
}

} // namespace

void PropBase::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    // The last argument names the kind the reference is meant to hold, as the member's own type is
    // only Asset.
    kindField(v, "visual", visual, "Sprite");
    field(v, "seen", seen);
    field(v, "prefab", prefab);
    kindField(v, "animatingVisuals", animatingVisuals, "Sprite");
    field(v, "pointsToGain", pointsToGain);
}

void BoosterSkin::triggerLiveAction(GameObject* go, const PropParameters*) {
    runEvents(TriggerEvents, go);
}
void BoosterSkin::triggerFailAction(GameObject* go, const PropParameters*) {
    runEvents(FailEvents, go);
}
void BoosterSkin::reload(GameObject*, const PropParameters*) {
    reloadScenePlayer(*this);
}

void BoosterSkin::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "TriggerEvents", TriggerEvents);
    field(v, "FailEvents", FailEvents);
}

void RocketSkin::triggerLiveAction(GameObject*, const PropParameters*) {
    unsupported(*this, "triggerLiveAction");
}
void RocketSkin::triggerFailAction(GameObject*, const PropParameters*) {
    unsupported(*this, "triggerFailAction");
}
void RocketSkin::reload(GameObject*, const PropParameters*) {
    reloadScenePlayer(*this);
}

void RocketSkin::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "FrictionParticleSystem", FrictionParticleSystem);
}

void LaunchpadTheme::triggerLiveAction(GameObject*, const PropParameters*) {
    unsupported(*this, "triggerLiveAction");
}
void LaunchpadTheme::triggerFailAction(GameObject*, const PropParameters*) {
    unsupported(*this, "triggerFailAction");
}
void LaunchpadTheme::reload(GameObject*, const PropParameters*) {
    unsupported(*this, "reload");
}

// A manager once found is kept and the scene is not searched again. While none is found the
// reference stays empty, so each later call tries afresh.
bool ParkTheme::findLevelManager() {
    if (!levelManager) {
        Master* m = findMaster(engine());
        GameManagerMaster* gm = m ? m->gameMaster.get() : nullptr;
        levelManager = gm ? gm->levelManager.get() : nullptr;
    }
    return static_cast<bool>(levelManager);
}

LevelManagerMaster* ParkTheme::getLevelManager() const {
    return levelManager.get();
}

void ParkTheme::triggerLiveAction(GameObject*, const PropParameters*) {
    unsupported(*this, "triggerLiveAction");
}
void ParkTheme::triggerFailAction(GameObject*, const PropParameters*) {
    unsupported(*this, "triggerFailAction");
}

void ParkTheme::reload(GameObject*, const PropParameters*) {
    // Looks again here because onEnable() may have found no Master or no level manager.
    if (!findLevelManager()) return;
    LevelManagerMaster* lm = levelManager.get();
    // The park goes back to the start before the level is built. If the level manager has no
    // movable park, pullback() throws and loadLevel() is not reached.
    lm->pullback();
    lm->loadLevel();
}

void ParkTheme::onEnable() {
    findLevelManager();
}

void ParkTheme::visitFields(FieldVisitor& v) {
    // levelManager is left out of the visited fields: it is looked up from the scene, not read
    // from the asset's data.
    Super::visitFields(v);
    field(v, "finishLine", finishLine);
    field(v, "OldRecordLine", OldRecordLine);
    kindField(v, "BasicBlock", BasicBlock, "BarrierBlockHolder");
    kindField(v, "CenterBlocks", CenterBlocks, "BarrierBlockHolder");
    kindField(v, "sideBlocks", sideBlocks, "BarrierBlockHolder");
    kindField(v, "levelCollectables", levelCollectables, "CollectableBase");
    kindField(v, "Clouds", Clouds, "CloudBase");
    field(v, "impactParticles", impactParticles);
    kindField(v, "impactSound", impactSound, "PlaySoundEvent");
}

} // namespace booster
