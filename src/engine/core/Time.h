#pragma once

namespace booster {

// The clocks of the frame loop. Inside a fixed step, time() and deltaTime() read the fixed clock
// and the fixed step length, as physics code expects.
struct TimeState {
    double time = 0;         // game clock, runs at timeScale
    double unscaledTime = 0; // real time since start (capped per frame like deltaTime)
    double fixedTime = 0;    // game time up to which fixed steps have run
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    long frameCount = 0;
    bool inFixedStep = false;
};

class Time {
  public:
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void setTimeScale(float s);
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float s);
    static float fixedTime();
    static long frameCount();
    static TimeState& state();
};

} // namespace booster
