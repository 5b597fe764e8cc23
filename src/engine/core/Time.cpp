/*
 * Static access to the frame loop's clocks, which live in the current Engine's TimeState. The
 * getters and setters go through state(), and nothing is cached here.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace booster {

TimeState& Time::state() {
    if (Engine* e = Engine::instance()) return e->time();
    // Shared by all calls made while there is no engine, so reads give the defaults and settings
    // have somewhere to go.
    static TimeState fallback;
    return fallback;
}
float Time::time() {
    const TimeState& s = state();
    return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
float Time::deltaTime() {
    const TimeState& s = state();
    return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledTime() {
    return static_cast<float>(state().unscaledTime);
}
float Time::unscaledDeltaTime() {
    return state().unscaledDeltaTime;
}
float Time::timeScale() {
    return state().timeScale;
}
void Time::setTimeScale(float s) {
    // Negative scales become 0, so the scale cannot turn the game clock backwards.
    state().timeScale = s < 0 ? 0 : s;
}
float Time::fixedDeltaTime() {
    return state().fixedDeltaTime;
}
void Time::setFixedDeltaTime(float s) {
    // A step shorter than this would make the fixed loop spin; the flight controls never go there.
    state().fixedDeltaTime = s < 1e-5f ? 1e-5f : s;
}
float Time::fixedTime() {
    return static_cast<float>(state().fixedTime);
}
long Time::frameCount() {
    return state().frameCount;
}

} // namespace booster
