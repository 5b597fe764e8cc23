/*
 * Toggles an object's active state from a routine that Startflicker and stop control through its
 * id, while the flickering flag also ends the loop at its next pass once cleared.
 */
#include "game/feedback/Flicker.h"

#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(Flicker)
BOOSTER_METHOD(Flicker, Startflicker)
BOOSTER_METHOD(Flicker, stop)
BOOSTER_ROUTINE(Flicker, flicker)

void Flicker::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "flickerPeriod", flickerPeriod);
    field(v, "gObject", gObject);
    field(v, "flickerOnStart", flickerOnStart);
    field(v, "flickering", flickering);
}

void Flicker::start() {
    if (!gObject) gObject = &gameObject();
    if (flickerOnStart) Startflicker();
}

void Flicker::Startflicker() {
    flickering = true;
    stopRoutine(m_routine); // one blinker at a time
    m_routine = startRoutine(flicker());
}

void Flicker::stop(bool active) {
    flickering = false;
    stopRoutine(m_routine);
    m_routine = 0;
    // Set after the routine is stopped, so no later toggle can undo the requested state.
    if (GameObject* g = gObject.get()) g->setActive(active);
}

Routine Flicker::flicker() {
    for (;;) {
        if (!flickering) co_return;
        if (GameObject* g = gObject.get()) g->setActive(!g->activeSelf());
        // The period is half a blink: 0.5 gives one on-off cycle a second.
        co_await waitSeconds(flickerPeriod > 0 ? flickerPeriod : 0.0f);
    }
}

} // namespace booster
