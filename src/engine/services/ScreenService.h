#pragma once

#include <functional>

namespace booster {

// How sharp the 3D scene is drawn. The UI is drawn at the screen's full resolution whatever this
// says; a "point" is the screen's unit of layout (a CSS pixel in a browser), which a dense phone
// screen covers with two or three pixels.
enum class SceneResolution {
    Auto, // at most 2 pixels per point, lowered further (not below 1) while frames run over budget
    Full, // every pixel of the screen
    Low,  // one pixel per point: the least work, the longest battery
};

// Device display settings the game touches.
class ScreenService {
  public:
    virtual ~ScreenService() = default;
    // true: the screen never dims or sleeps while the game runs.
    virtual void setNeverSleep(bool neverSleep) = 0;
    // Full screen, where the screen can switch (a desktop window, a browser that allows it).
    virtual bool canSwitchFullscreen() const { return false; }
    virtual void setFullscreen(bool /*on*/) {}
    virtual bool fullscreen() const { return false; }
    // The 3D scene's resolution, where the screen has more pixels than points (else every choice
    // draws the same).
    virtual bool canScaleScene() const { return false; }
    virtual void setSceneResolution(SceneResolution /*r*/) {}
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
