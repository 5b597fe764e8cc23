#pragma once
// What the app and the tests see of a platform backend: the options it opens with, the statistics
// of its last frame and the Platform interface, which the desktop backend (sdl/) and the browser's
// (web/) implement. createSdlPlatform (PlatformFactory.h) makes the desktop one.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace booster {

class Engine;

struct PlatformOptions {
    int width = 720; // window size in points (--geometry WxH); portrait by default
    int height = 1280;
    bool fullscreen = false; // --fullscreen; F11 toggles at run time
    // Shrinks the window (keeping its shape) to at most 90 % of the display's usable height and
    // width; off when the size was asked for (--geometry).
    bool fitToDisplay = false;
    // Refuses the offscreen and dummy video drivers that SDL falls back to when there is no
    // display, unless SDL_VIDEODRIVER names one: a window nobody can see is an error, not a game.
    bool requireDisplay = false;
    bool vsync = true;
    int fpsCap = 0;    // --fps-cap N: at most N frames per second (0: no cap beyond vsync)
    bool mute = false; // --mute: audio runs (positions advance) but nothing is heard
    bool audio = true; // false: no OpenAL at all (the engine keeps whatever audio backend it has)
    // No window on screen: forces SDL_VIDEODRIVER=offscreen (EGL, no X needed) unless the
    // environment already names a driver, and hides the window.
    bool headlessGL = false;
    // Where F12 writes numbered PNGs; empty: <persistent data folder>/screenshots.
    std::string screenshotDir;
    std::string title = "booster";
    // Tries OpenGL ES 3.0 before 3.3 core (the phone's API, for checking the shaders on a desktop).
    bool preferGles = false;
    // Draws every pipeline state once while opening (GlRenderer::warmUp), so that none is built
    // by the driver for the first time in play.
    bool warmUp = true;
    // Keeps every frame's finished picture offscreen, readable after the swap (Platform::screenshot
    // at the end of a run); otherwise the window's back buffer is composed into directly, and a
    // screenshot must be taken before present() swaps (F12 is).
    bool keepFrames = false;
};

// Statistics of the last rendered frame, for the overlay, tests and benchmarks.
struct PlatformFrameStats {
    int drawCalls = 0;
    int uiDraws = 0; // the UI's share of drawCalls
    int instances = 0;
    long triangles = 0; // of the mesh draws
    int drawableWidth = 0;
    int drawableHeight = 0;
};

class Platform {
  public:
    virtual ~Platform() = default;

    // Reads the window's and the devices' events: pointer, touches, space and gamepad A go into
    // the engine's Input queue (screen pixels, origin lower-left); focus and background changes go
    // to Engine::appEvent; a resize updates the engine's screen size; rumble patterns advance.
    // False once the user closed the window or the engine asked to quit; the caller then ends the
    // loop and calls engine.shutdown(). `engine` is the one the platform was made for.
    virtual bool pumpEvents(Engine& engine) = 0;
    // Ends the frame: writes a pending F12 screenshot, draws the debug overlay (F3), swaps, then
    // waits for the frame cap. Call after engine.frame().
    virtual void present() = 0;
    // Seconds on a monotonic clock; the difference of two readings is the real dt of a frame.
    virtual double now() = 0;
    // Writes the frame that was just rendered (call after engine.frame(), before present(), or
    // after the loop: the last frame is kept) as an RGBA PNG, top row first. False with a log line
    // when the file cannot be written.
    virtual bool screenshot(const std::string& pngPath) = 0;
    // Keeps the screen from sleeping (the screen saver is off while on). The game asks for it
    // through the ScreenService the platform installs (Master's never-sleep setting).
    virtual void setKeepAwake(bool on) = 0;
    virtual bool keepAwake() const = 0;
    virtual void setFullscreen(bool on) = 0;
    virtual bool fullscreen() const = 0;

    // The debug overlay (F3 toggles): frame time median and worst of the last second, draws and
    // instances, the player's run variables, and the lines each provider appends.
    using OverlayLines = std::function<void(std::vector<std::string>& lines)>;
    virtual int addOverlayLines(OverlayLines provider) = 0;
    virtual void removeOverlayLines(int handle) = 0;
    virtual void setOverlayVisible(bool visible) = 0;
    virtual bool overlayVisible() const = 0;

    virtual PlatformFrameStats frameStats() const = 0;
    // "OpenGL 3.3 core" or "OpenGL ES 3.0", with the driver's renderer string.
    virtual std::string glDescription() const = 0;
    // False when the audio runs silent (no sound device, --mute or audio off).
    virtual bool audible() const = 0;
};

} // namespace booster
