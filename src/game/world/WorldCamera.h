#pragma once
// What the park needs from the main camera's follow component: to move back with the world on a
// pull-back and to shake on an impact. The camera follow component implements it; the park finds
// it through mainWorldCamera().

namespace booster {

class WorldCamera {
public:
    virtual ~WorldCamera() = default;
    // Camera and its smoothed position move back by `amount` along z; x and y stay.
    virtual void pullBack(float amount) = 0;
    // Starts an on-demand shake of `dur` seconds and strength `mag`.
    virtual void ShakeIt(float dur, float mag) = 0;
};

// The follow component of the main camera (the object tagged "MainCamera" when there is one),
// else the first one in the scene, or none.
WorldCamera* mainWorldCamera();

} // namespace booster
