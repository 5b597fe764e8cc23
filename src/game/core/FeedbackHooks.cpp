#include "game/core/FeedbackHooks.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace booster::FeedbackHooks {
namespace {
VibratePatternFn g_vibrate = nullptr;
bool g_warned = false;
} // namespace

void installVibratePattern(VibratePatternFn fn) { g_vibrate = fn; }

void vibratePattern(int patern, int repeat) {
    if (g_vibrate) {
        g_vibrate(patern, repeat);
        return;
    }
    if (!g_warned) {
        g_warned = true;
        Log::warning("no vibration patterns in this build: pattern " + std::to_string(patern) + " not played");
    }
}

CameraShakeTarget* mainCameraShake() {
    Engine* e = Engine::instance();
    if (!e) return nullptr;
    GameObject* cam = e->findWithTag("MainCamera");
    return cam ? cam->getComponent<CameraShakeTarget>() : nullptr;
}

} // namespace booster::FeedbackHooks
