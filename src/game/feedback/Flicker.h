#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace booster {

// Blinks an object: turns gObject on and off every flickerPeriod seconds of game time until
// stop(). Put it on a parent of the object that blinks: a routine ends when its own object is
// turned off, so a Flicker blinking its own object stops after the first toggle.
class Flicker : public Component {
    BOOSTER_KIND(Flicker, Component)

    float flickerPeriod = 0.5f;
    Ref<GameObject> gObject; // none: this component's object
    bool flickerOnStart = false;
    bool flickering = false;

    void visitFields(FieldVisitor& v) override;
    void start() override;

    void Startflicker();
    // Ends the blinking and leaves gObject active or inactive as asked.
    void stop(bool active);

    Routine flicker();

  private:
    RoutineId m_routine = 0;
};

} // namespace booster
