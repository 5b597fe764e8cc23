#pragma once

#include <functional>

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
    // Called with the new state whenever full screen turns on or off, whoever asked (a key, the
    // settings panel, the system), so that the choice can be kept. One listener; none to remove it.
    void setFullscreenListener(std::function<void(bool on)> listener) {
        m_fullscreenListener = std::move(listener);
    }

  protected:
    void fullscreenChanged(bool on) {
        if (m_fullscreenListener) m_fullscreenListener(on);
    }

  private:
    std::function<void(bool)> m_fullscreenListener;
};

} // namespace booster
