#pragma once
// What the player registry asks of parts built elsewhere in the game when a boost is spent: the
// camera's on-demand shake and a vibration pattern.
#include <functional>

namespace booster {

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
using VibratePatternFn = void (*)(int patern, int repeat);
// Installed by the vibration code at start-up; until then a pattern request is logged once.
void installVibratePattern(VibratePatternFn fn);
void vibratePattern(int patern, int repeat);

// The camera-follow component on the main camera, or none.
CameraShakeTarget* mainCameraShake();

} // namespace FeedbackHooks
} // namespace booster
