#pragma once
// How many of the screen's pixels the 3D scene is drawn with (GlRenderer::setSceneScale), from the
// player's choice (SceneResolution), the screen's pixels per point and, for Auto, how the frames
// keep up. A phone's dense screen has two or three pixels per point (CSS pixel); the UI stays
// sharp at every pixel, while the scene, which is most of the GPU's work, needs far fewer:
//   Full  every pixel (scale 1);
//   Low   one pixel per point (scale 1 / ratio);
//   Auto  at most kCap pixels per point, lowered a step while frames run over budget and raised a
//         step again after a long while within it, never below one pixel per point.
// The budget is a sixtieth of a second a frame: a window of kWindow frames whose median interval
// is more than a quarter over it runs over budget (a phone that shows 120 frames a second is well
// within it). A step up that runs over budget within a few seconds is not tried again for a
// minute, so the scale does not swing between two steps.
#include "engine/services/ScreenService.h"

#include <array>
#include <cstddef>

namespace booster::gl {

class SceneScaler {
  public:
    static constexpr float kCap = 2;           // Auto's most pixels per point
    static constexpr float kStep = 0.85f;      // one step down (up: its inverse), in pixels per point
    static constexpr std::size_t kWindow = 30; // frames judged together
    static constexpr int kCalmWindows = 10;    // windows within budget before a step up
    static constexpr double kRetrySeconds = 60;

    void setMode(SceneResolution mode);
    SceneResolution mode() const { return m_mode; }
    // The screen's pixels per point (1 or more; a browser's devicePixelRatio).
    void setPixelRatio(float ratio);
    // Auto only: whether it follows the frames (else it stays at its cap).
    void setAdaptive(bool adaptive) { m_adaptive = adaptive; }

    // The interval (s) from the previous presented frame to this one. Intervals over half a second
    // (the page was hidden, the game waited) are no frames of play and are left out.
    void frameInterval(double seconds);
    // Forget the frames seen so far (a pause, a resize): judging starts again.
    void restart();

    // The scene's share of the screen's pixels per axis, in (0, 1].
    float scale() const;
    // The scene's pixels per point now.
    float pixelsPerPoint() const;

  private:
    float cap() const;
    void judge();

    SceneResolution m_mode = SceneResolution::Auto;
    float m_ratio = 1;
    bool m_adaptive = true;
    float m_auto = kCap; // Auto's pixels per point, between 1 and cap()
    std::array<double, kWindow> m_window{};
    std::size_t m_count = 0;
    int m_calm = 0;
    double m_clock = 0;         // seconds of frames judged
    double m_raisedAt = -1e9;   // when the last step up was made
    float m_failedAbove = 1e9f; // a step up to this many pixels per point or more ran over budget
    double m_failedAt = -1e9;
};

} // namespace booster::gl
