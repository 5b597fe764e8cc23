/*
 * Turns change notices of the booster's velocity variable into particle settings and a wind pitch.
 * At start it reaches the player through the master, takes the variable from it and subscribes;
 * destruction ends the subscription. The notice's text is ignored: the particles follow the body's
 * own z velocity, while the sound follows the variable's value.
 */
#include "game/flight/ParticleFlowController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/KindDefine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/Sound.h"
#include "game/core/FloatVariable.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/Master.h"
#include "game/core/PlayerMaster.h"

#include <algorithm>
#include <cmath>

namespace booster {

BOOSTER_DEFINE_KIND(ParticleFlowController)

void ParticleFlowController::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "speed", speed);
    field(v, "maxspeed", maxspeed);
    field(v, "minEmission", minEmission);
    field(v, "maxEmission", maxEmission);
    field(v, "mainObject", mainObject);
    field(v, "windSound", windSound);
}

void ParticleFlowController::findPlayer() {
    Master* m = findMaster(engine());
    GameManagerMaster* gm = m ? m->gameMaster.get() : nullptr;
    player = gm ? gm->player.get() : nullptr;
}

void ParticleFlowController::start() {
    PS = getComponent<ParticleSystem>();
    findPlayer();
    if (PlayerMaster* p = player.get())
        velocity = dynamic_cast<FloatAlarmingVariable*>(p->findVariable("CurrentVelocity"));
    if (FloatAlarmingVariable* v = velocity.get())
        v->subscribe(this, &ParticleFlowController::UpdateVelocity);
    if (Sound* s = windSound.get()) {
        AudioSource* source = getComponent<AudioSource>();
        if (!source) source = gameObject().addComponent<AudioSource>();
        s->Play(source);
    }
}

void ParticleFlowController::onDestroy() {
    if (FloatAlarmingVariable* v = velocity.get())
        v->unsubscribe(this, &ParticleFlowController::UpdateVelocity);
}

// An authored or already found body is returned as it is. Otherwise the player's main object is
// asked again on each call until it yields one, so a player that appears late is still picked up;
// null until then.
Rigidbody* ParticleFlowController::getRigidBody() {
    if (!player) findPlayer();
    if (Rigidbody* rb = mainObject.get()) return rb;
    PlayerMaster* p = player.get();
    GameObject* main = p ? p->MAIN_GAME_OBJECT() : nullptr;
    mainObject = main ? main->getComponent<Rigidbody>() : nullptr;
    return mainObject.get();
}

void ParticleFlowController::UpdateVelocity(const std::string&) {
    Rigidbody* rb = getRigidBody();
    const float vz = rb ? rb->velocity().z : 0.0f;
    speed = vz;
    if (Sound* s = windSound.get()) {
        const float full = velocity ? velocity->value() : 0.0f;
        // Standing still gives 1, 250 gives 2, and from 500 up the pitch stays at 3.
        s->pitch = std::clamp(full / 250 + 1, 1.0f, 3.0f);
        s->updateSource();
    }
    updateParticleSpeed(vz);
    updateParticleEmission(vz);
}

void ParticleFlowController::updateParticleSpeed(float newspeed) {
    // Not std::clamp: an authored negative bound must not make the call undefined.
    float v = newspeed;
    if (v < -maxspeed) v = -maxspeed;
    if (v > maxspeed) v = maxspeed;
    if (ParticleSystem* ps = PS.get()) ps->main.startSpeedMultiplier = v;
}

void ParticleFlowController::updateParticleEmission(float newspeed) {
    float rate = std::fabs(newspeed) * 10;
    // Tested after the absolute value, so backward flight emits too. With the default bounds, a
    // speed of 0.9 gives 9 and is cut to 0, 5 gives 50, and 10 or more gives 100.
    if (rate < minEmission) rate = 0;
    if (rate > maxEmission) rate = maxEmission;
    if (ParticleSystem* ps = PS.get()) ps->emission.rateOverTime = rate;
}

} // namespace booster
