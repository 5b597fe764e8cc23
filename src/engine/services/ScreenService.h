#pragma once

namespace booster {

// Device display settings the game touches.
class ScreenService {
  public:
    virtual ~ScreenService() = default;
    // true: the screen never dims or sleeps while the game runs.
    virtual void setNeverSleep(bool neverSleep) = 0;
    // Full screen, where the screen can switch (a desktop window; a phone's screen is always full).
    virtual bool canSwitchFullscreen() const { return false; }
    virtual void setFullscreen(bool /*on*/) {}
    virtual bool fullscreen() const { return false; }
};

} // namespace booster
