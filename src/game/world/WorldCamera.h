#pragma once
#include "engine/core/Object.h"

namespace booster {

// What the park and the flight need from the main camera's follow component: the on-demand shake
// (impacts, boosts) and moving back with the world on a pull-back. The camera follow component
// implements it.
class WorldCamera {
  public:
    virtual ~WorldCamera() = default;
    // Starts an on-demand shake of `dur` seconds and strength `mag`.
    virtual void ShakeIt(float dur, float mag) = 0;
    // Camera and its smoothed position move back by `amount` along z; x and y stay.
    virtual void pullBack(float amount) = 0;
};

class Engine;

// The follow component of e's main camera (the object tagged "MainCamera" when there is one),
// else the first one in the scene, or none. Searches the scene.
WorldCamera* mainWorldCamera(Engine& e);

// A kept link to the main camera's follow component: searches only when the one it found is gone,
// so that a pull-back does not walk the scene.
class WorldCameraLink {
  public:
    WorldCamera* get(Engine& e);

  private:
    Ref<Object> m_object;
    WorldCamera* m_camera = nullptr;
};

} // namespace booster
