#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace booster {

class Sound;

// On the root of the target line. The level decides when the booster has reached the line and
// calls fire(), which celebrates and removes the line, so it fires at most once.
class FinishLineTrigger : public Component {
    BOOSTER_KIND(FinishLineTrigger, Component)

    Ref<GameObject> CelebratePrefab; // a template holding a particle emitter
    Ref<Sound> win;

    // "OBJECTIVE COMPLETE", the celebration burst with the win sound, then the line is destroyed.
    void fire();

    void visitFields(FieldVisitor& v) override;
    // The celebration's cached instance is made with the line, at level load, not when it fires.
    void awake() override;
    // Room for the audio source the fire adds.
    void start() override;
};

} // namespace booster
