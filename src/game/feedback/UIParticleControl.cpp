/*
 * Restarts a particle effect on request and keeps its camera enabled for only as long as needed.
 * Both play() overloads and Replay() switch the camera on, and lateUpdate() switches it off once
 * the emitter has stopped. Emitter and camera are looked up on each use, so no pointer is kept.
 */
#include "game/feedback/UIParticleControl.h"

#include "engine/core/KindDefine.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

namespace booster {

BOOSTER_DEFINE_KIND(UIParticleControl)
BOOSTER_METHOD(UIParticleControl, Replay)

ParticleSystem* UIParticleControl::UIParticle() const {
    return gameObject().getComponentInChildren<ParticleSystem>(true);
}

Camera* UIParticleControl::cam() const {
    return gameObject().getComponentInChildren<Camera>(true);
}

void UIParticleControl::enableCamera() {
    if (Camera* c = cam()) c->setEnabled(true);
}

void UIParticleControl::play() {
    if (ParticleSystem* ps = UIParticle()) {
        ps->stop(true);
        ps->clear(true);
        ps->play(true);
        ps->main.startColor = Color::white();
    }
    enableCamera();
}

void UIParticleControl::play(Sprite* gridSprite, const Color& startColor) {
    if (ParticleSystem* ps = UIParticle()) {
        // Tint and picture are both in place before play(), so the new run starts with them.
        ps->main.startColor = startColor;
        ps->stop(true);
        ps->clear(true);
        ps->textureSheetAnimation.setSprite(0, gridSprite);
        ps->play(true);
    }
    enableCamera();
}

void UIParticleControl::Replay() {
    if (ParticleSystem* ps = UIParticle()) ps->play(true);
    enableCamera();
}

void UIParticleControl::lateUpdate() {
    Camera* c = cam();
    if (!c || !c->enabled()) return;
    const ParticleSystem* ps = UIParticle();
    // A missing emitter counts as finished.
    if (!ps || !ps->isPlaying()) c->setEnabled(false);
}

} // namespace booster
