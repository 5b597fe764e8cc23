#include "game/world/FinishLineTrigger.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/Sound.h"
#include "game/feedback/MessageManager.h"
#include "game/feedback/ParticlesManager.h"

namespace booster {

BOOSTER_DEFINE_KIND(FinishLineTrigger)

void FinishLineTrigger::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "CelebratePrefab", CelebratePrefab);
    field(v, "win", win);
}

namespace {
// Made at start-up: a text this long built at the fire would allocate.
const std::string kMessageKind = "FlickerMessage", kMessage = "OBJECTIVE COMPLETE";
} // namespace

void FinishLineTrigger::awake() {
    if (GameObject* templ = CelebratePrefab.get())
        ParticlesManager::prewarm(engine(), templ->getComponent<ParticleSystem>());
}

void FinishLineTrigger::start() {
    // Room on the cached celebration for the source the fire adds, so that the fire itself
    // allocates nothing (the particles manager has made its instance by now).
    if (GameObject* templ = CelebratePrefab.get())
        if (ParticleSystem* fx =
                ParticlesManager::GetParticleInstance(engine(), templ->getComponent<ParticleSystem>()))
            fx->gameObject().reserveComponents(AudioSource::staticKind(), 1);
}

void FinishLineTrigger::fire() {
    Engine& e = engine();
    MessageManager::show(e, kMessageKind, kMessage);
    ParticleSystem* fx = nullptr;
    if (GameObject* templ = CelebratePrefab.get())
        fx = ParticlesManager::GetParticleInstance(engine(), templ->getComponent<ParticleSystem>());
    if (fx) {
        // A new source every time: the cached instance collects one per fire.
        auto* source = fx->gameObject().addComponent<AudioSource>();
        source->playOnAwake = false;
        if (Sound* s = win.get()) s->Play(source);
        Transform& t = fx->transform();
        if (!t.parent())
            if (GameObject* cam = e.findWithTag("MainCamera")) {
                // From now on the celebration travels with the camera at this offset.
                const Vec3 p = t.position();
                t.setParent(&cam->transform(), false);
                t.setLocalPosition(p);
            }
        fx->play();
    } else if (win) {
        Log::warning("FinishLineTrigger: no celebration to play the win sound on");
    }
    e.destroy(&gameObject());
}

} // namespace booster
