/*
 * Plays a particle effect where an event happened, reusing the instance ParticlesManager hands
 * out, so position, parent and playback are all set anew at each event.
 */
#include "game/feedback/FireParticle.h"

#include "engine/core/GameObject.h"
#include "engine/core/KindDefine.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/PlayerLookup.h"
#include "game/core/PlayerMaster.h"
#include "game/feedback/ParticlesManager.h"

namespace booster {

BOOSTER_DEFINE_KIND(FireParticle)

void FireParticle::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "particle", particle);
    field(v, "parent", parent);
}

Transform* FireParticle::getPlayerTransform() {
    // An empty reference is looked up again at each call, so a player that appears later is still
    // found.
    if (!m_player) m_player = findScenePlayer(engine());
    PlayerMaster* p = m_player.get();
    GameObject* main = p ? p->MAIN_GAME_OBJECT() : nullptr;
    return main ? &main->transform() : nullptr;
}

void FireParticle::executeAction(const Vec3& position, GameObject* Effector, float) {
    ParticleSystem* fx = ParticlesManager::GetParticleInstance(engine(), particle.get());
    if (!fx) return;
    Transform& t = fx->transform();
    t.setPosition(position);
    Transform* to = nullptr;
    if (parent == player)
        to = getPlayerTransform();
    else if (parent == effctor && Effector)
        to = &Effector->transform();
    // Runs for a null parent too, so a reused instance does not stay attached to the object of an
    // earlier event.
    t.setParent(to, true);
    if (fx->isPlaying()) fx->stop();
    fx->play();
}

} // namespace booster
