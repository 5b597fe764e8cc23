#pragma once
// The SDL2 implementation of Platform. Internal to the platform layer: main() and tests go
// through PlatformFactory.h (the tests of the event translation and the window size come here).
#include "engine/core/Math.h"
#include "engine/services/ScreenService.h"
#include "platform/Platform.h"
#include "platform/common/DebugOverlay.h"
#include "platform/common/GamepadRumble.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/SceneScaler.h"
#include "platform/openal/AlAudio.h"

#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace booster {

class SdlPlatform final : public Platform, public ScreenService {
  public:
    SdlPlatform(Engine& engine, const PlatformOptions& options);
    ~SdlPlatform() override;
    // Opens everything; false with `error` when no window or GL context can be made.
    bool open(std::string& error);

    bool pumpEvents(Engine& engine) override;
    void present() override;
    double now() override;
    bool screenshot(const std::string& pngPath) override;
    void setKeepAwake(bool on) override;
    // Tells what was last asked for, not what the system reports.
    bool keepAwake() const override { return m_keepAwake; }
    void setFullscreen(bool on) override;
    bool fullscreen() const override { return m_fullscreen; }
    int addOverlayLines(OverlayLines provider) override { return m_overlay.add(std::move(provider)); }
    void removeOverlayLines(int handle) override { m_overlay.remove(handle); }
    void setOverlayVisible(bool visible) override { m_overlay.visible = visible; }
    bool overlayVisible() const override { return m_overlay.visible; }
    PlatformFrameStats frameStats() const override;
    std::string glDescription() const override { return m_glDescription; }
    // False also when the audio option is off, since m_audio is then never created.
    bool audible() const override { return m_audio && m_audio->audible() && !m_audio->muted(); }

    // ScreenService
    void setNeverSleep(bool neverSleep) override { setKeepAwake(neverSleep); }
    bool canSwitchFullscreen() const override { return !m_options.headlessGL; }
    // On a high-DPI screen the 3D scene at most 2 pixels a point (Auto), every pixel (Full) or
    // one a point (Low). A desktop's frames are paced by vsync and not followed.
    bool canScaleScene() const override;
    void setSceneResolution(SceneResolution r) override;

    // Translates one SDL event (public so that tests can push synthetic events through it).
    void handleEvent(Engine& engine, const SDL_Event& e);

  private:
    enum Holder : unsigned { HoldMouse = 1, HoldTouch = 2, HoldSpace = 4, HoldPad = 8 };
    // handleEvent's parts, by the device the event comes from.
    void windowEvent(Engine& engine, const SDL_WindowEvent& w);
    void mouseEvent(Engine& engine, const SDL_Event& e);
    void fingerEvent(Engine& engine, const SDL_Event& e);
    void keyEvent(Engine& engine, const SDL_Event& e);
    void padEvent(Engine& engine, const SDL_Event& e);
    bool createContext(std::string& error);
    void updateDrawableSize(Engine& engine);
    Vec2 windowToPixels(int x, int y) const;
    Vec2 touchToPixels(float x, float y) const;
    void holdBegin(Engine& engine, unsigned holder);
    // The pointer goes up once no holder holds it: released, or cancelled (the press taken back).
    void holdEnd(Engine& engine, unsigned holder, bool cancelled = false);
    int touchId(SDL_FingerID finger);
    bool rumble(int ms);
    void waitForFrameCap();
    // An X server with no window manager to take the window to full screen (SDL then reports the
    // display's size while the window keeps its own): the window is made to cover the display.
    bool noWindowManager() const;
    void coverDisplay(bool on);

    // Must outlive this object: the destructor still reaches into it to withdraw the services.
    Engine& m_engine;
    // A private copy; open() may lower its width and height to fit the display.
    PlatformOptions m_options;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    bool m_sdlUp = false;
    std::string m_glDescription;
    // Its GL objects need m_context, so the destructor resets it explicitly before deleting the
    // context.
    std::unique_ptr<gl::GlRenderer> m_renderer;
    std::unique_ptr<AlAudio> m_audio;
    std::unique_ptr<GamepadRumble> m_rumble;
    std::vector<SDL_GameController*> m_pads;
    DebugOverlay m_overlay;

    int m_drawableW = 0, m_drawableH = 0;
    int m_windowW = 0, m_windowH = 0;
    bool m_fullscreen = false;
    gl::SceneScaler m_scaler;
    bool m_coveringDisplay = false;  // full screen made by coverDisplay, not by the window manager
    SDL_Rect m_windowed{0, 0, 0, 0}; // where the window was before full screen (w 0: not known)
    bool m_keepAwake = false;
    bool m_minimized = false;
    bool m_quit = false;
    bool m_pendingShot = false;
    unsigned m_held = 0;
    Vec2 m_pointer{0, 0};
    bool m_hasPrimaryFinger = false;
    SDL_FingerID m_primaryFinger = 0;
    std::map<SDL_FingerID, int> m_touchIds;
    int m_nextTouchId = 0;
    std::uint64_t m_counterStart = 0;
    double m_counterFreq = 1;
    double m_lastPresent = -1;
    double m_deadline = -1;
    int m_reportHandle = 0;
};

// The window size for a display whose usable area is usableW x usableH points: width x height
// scaled down, keeping its shape, to at most 90 % of the usable height and width; unchanged when it
// fits already or the display reports no size.
void fitWindowToDisplay(int& width, int& height, int usableW, int usableH);

} // namespace booster
