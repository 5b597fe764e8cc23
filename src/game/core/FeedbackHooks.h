#pragma once
// What the player registry asks of parts built elsewhere in the game when a boost is spent: the
// camera's on-demand shake and a vibration pattern.
#include <functional>

namespace booster {

class Engine;
class GameObject;

// Implemented by the camera-follow component of the main camera (the object tagged "MainCamera").
class CameraShakeTarget {
  public:
    virtual ~CameraShakeTarget() = default;
    virtual void ShakeIt(float dur, float mag) = 0;
};

namespace FeedbackHooks {

// The vibration patterns by member value (ButtonTouch3 = 2), repeat -1 = once.
inline constexpr int ButtonTouch3 = 2;
using VibratePatternFn = void (*)(int pattern, int repeat);
// Given to each engine by the vibration code at start-up (Vibration::installHook); on an engine
// without one a pattern request is logged once. Returns the function installed before.
VibratePatternFn installVibratePattern(Engine& engine, VibratePatternFn fn);
// Through the current engine's function.
void vibratePattern(int pattern, int repeat);

// The camera-follow component on the current engine's main camera, or none.
CameraShakeTarget* mainCameraShake();

} // namespace FeedbackHooks
} // namespace booster
