#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace booster {

class Camera;
class ParticleSystem;
class Sprite;

// Plays a UI particle effect: the first emitter on this object or its children, drawn with the
// canvas it sits in. The effect's own camera (the first one found there, if any) is enabled only
// while the emitter plays.
class UIParticleControl : public Component {
    BOOSTER_KIND(UIParticleControl, Component)

    void visitFields(FieldVisitor& v) override { Super::visitFields(v); }
    void lateUpdate() override;

    ParticleSystem* UIParticle() const;
    Camera* cam() const;

    // Clears and restarts the effect in white.
    void play();
    // Clears and restarts it with `gridSprite` as its particle picture, tinted `startColor`.
    void play(Sprite* gridSprite, const Color& startColor);
    // Plays on without clearing.
    void Replay();

  private:
    void enableCamera();
};

} // namespace booster
