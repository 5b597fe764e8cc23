/*
 * Routes vibration and camera-shake requests to what the current engine offers. The pattern
 * function and its warned flag live together in that engine's run state, so engines do not share
 * them. With no current engine, a request does nothing and the camera lookup gives null.
 */
#include "game/core/FeedbackHooks.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace booster::FeedbackHooks {
namespace {
// An engine's pattern function, and whether it said it has none.
struct Patterns {
    VibratePatternFn vibrate = nullptr;
    bool warned = false;
};
} // namespace

VibratePatternFn installVibratePattern(Engine& engine, VibratePatternFn fn) {
    Patterns& p = engine.runState<Patterns>();
    const VibratePatternFn previous = p.vibrate;
    p.vibrate = fn;
    return previous;
}

void vibratePattern(int pattern, int repeat) {
    Engine* e = Engine::instance();
    if (!e) return;
    Patterns& p = e->runState<Patterns>();
    if (p.vibrate) {
        p.vibrate(pattern, repeat);
        return;
    }
    // Installing a function does not clear the flag, so removing it again later brings no second
    // warning.
    if (!p.warned) {
        p.warned = true;
        Log::warning("no vibration patterns in this build: pattern " + std::to_string(pattern) +
                     " not played");
    }
}

CameraShakeTarget* mainCameraShake() {
    Engine* e = Engine::instance();
    if (!e) return nullptr;
    GameObject* cam = e->findWithTag("MainCamera");
    return cam ? cam->getComponent<CameraShakeTarget>() : nullptr;
}

} // namespace booster::FeedbackHooks
