#pragma once
// The browser implementation of Platform: a WebGL 2 context on the page's canvas, the page's
// touch, mouse and keyboard events, OpenAL on Web Audio, the vibration API, and the persistent
// data folder on IndexedDB. The page's main loop (emscripten_set_main_loop) lives in the web
// main; this class only answers its calls.
#include "engine/core/Math.h"
#include "engine/services/PersistService.h"
#include "engine/services/ScreenService.h"
#include "platform/Platform.h"
#include "platform/common/DebugOverlay.h"
#include "platform/common/GamepadRumble.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/SceneScaler.h"
#include "platform/openal/AlAudio.h"

#include <map>
#include <memory>
#include <string>

namespace booster {

class WebPlatform final : public Platform, public ScreenService, public PersistService {
  public:
    // The canvas the page draws into (a CSS selector).
    static constexpr const char* kCanvas = "#canvas";

    WebPlatform(Engine& engine, const PlatformOptions& options);
    ~WebPlatform() override;
    // Creates the WebGL 2 context and installs the services; false with `error` when the browser
    // has no WebGL 2.
    bool open(std::string& error);

    bool pumpEvents(Engine& engine) override;
    void present() override;
    double now() override;
    bool screenshot(const std::string& pngPath) override;
    void setKeepAwake(bool on) override;
    bool keepAwake() const override { return m_keepAwake; }
    void setFullscreen(bool on) override;
    bool fullscreen() const override;
    int addOverlayLines(OverlayLines provider) override { return m_overlay.add(std::move(provider)); }
    void removeOverlayLines(int handle) override { m_overlay.remove(handle); }
    void setOverlayVisible(bool visible) override { m_overlay.visible = visible; }
    bool overlayVisible() const override { return m_overlay.visible; }
    PlatformFrameStats frameStats() const override;
    std::string glDescription() const override { return m_glDescription; }
    bool audible() const override { return m_audio && m_audio->audible() && !m_audio->muted(); }

    // ScreenService
    void setNeverSleep(bool neverSleep) override { setKeepAwake(neverSleep); }
    // The page's full screen (the Fullscreen API), where the browser offers it.
    bool canSwitchFullscreen() const override;
    // The 3D scene at a capped pixel ratio, lowered while frames run over budget (SceneScaler).
    bool canScaleScene() const override { return m_ratio > 1; }
    void setSceneResolution(SceneResolution r) override { m_scaler.setMode(r); }
    // PersistService: writes what changed in the persistent folder to IndexedDB, in one
    // transaction that has started when this returns.
    void persist() override;
    // Another page of the game holds the data (a second tab), or the browser keeps none.
    std::string notSavingReason() const override;
    // True while a write has not reached IndexedDB: the page runs no engine frame until it has.
    bool writesPending() const;

    // True while the page is hidden or the phone held sideways: the main loop then runs no engine
    // frame and the audio is suspended. (Hidden, sideways or only out of focus, the game also
    // hears EnteredBackground or FocusLost and pauses itself, as on the desktop.)
    bool paused() const { return m_hidden || m_sideways; }
    // A phone held sideways: the page asks to turn it and the game waits (see index.html).
    bool sideways() const { return m_sideways; }
    bool focused() const { return !m_blurred; }

    // Event entry points (the HTML5 callbacks forward here). Positions are CSS pixels from the
    // canvas's top-left corner.
    void pointerDown(unsigned holder, float cssX, float cssY);
    void pointerUp(unsigned holder, float cssX, float cssY);
    void pointerMove(float cssX, float cssY);
    void key(const char* code, bool down, bool repeat);
    void visibility(bool hidden);
    void focus(bool focused);
    void sideways(bool on);

    enum Holder : unsigned { HoldMouse = 1, HoldTouch = 2, HoldKey = 4 };
    enum class Touch { Down, Move, Up, Cancel };
    // The press of these holders is taken back (a cancelled touch or pointer, the mouse leaving
    // the canvas, the page hidden or out of focus): the pointer goes without a release.
    void pointerCancel(unsigned holders);
    void touch(Touch type, long identifier, float cssX, float cssY);

  private:
    void updateCanvasSize();
    Vec2 toPixels(float cssX, float cssY) const;
    void holdBegin(unsigned holder);
    void holdEnd(unsigned holder, bool cancelled = false);
    void updatePause(bool wasPaused);

    Engine& m_engine;
    PlatformOptions m_options;
    int m_context = 0; // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    std::string m_glDescription;
    std::unique_ptr<gl::GlRenderer> m_renderer;
    std::unique_ptr<AlAudio> m_audio;
    std::unique_ptr<GamepadRumble> m_vibrator;
    DebugOverlay m_overlay;

    int m_drawableW = 0, m_drawableH = 0;
    double m_cssW = 0, m_cssH = 0, m_ratio = 0;
    bool m_keepAwake = false;
    bool m_hidden = false;
    bool m_sideways = false;
    bool m_fullscreenSeen = false;
    bool m_blurred = false;
    unsigned m_held = 0;
    Vec2 m_pointer{0, 0};
    bool m_hasPrimaryTouch = false;
    long m_primaryTouch = 0;
    std::map<long, int> m_touchIds; // browser identifier -> engine touch id (0, 1, ... while held)
    int m_nextTouchId = 0;
    double m_lastPresent = -1;
    gl::SceneScaler m_scaler;
    int m_reportHandle = 0;
};

} // namespace booster
