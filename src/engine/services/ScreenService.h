#pragma once

namespace booster {

// Device display settings the game touches.
class ScreenService {
public:
    virtual ~ScreenService() = default;
    // true: the screen never dims or sleeps while the game runs.
    virtual void setNeverSleep(bool neverSleep) = 0;
};

} // namespace booster
