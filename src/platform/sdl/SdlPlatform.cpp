/*
 * Runs the engine in an SDL window with an OpenGL renderer, OpenAL sound and mouse, touch, key and
 * gamepad input. open() must succeed first: it starts SDL, makes window and context, then offers
 * its objects to the engine as services, which the destructor withdraws before freeing them.
 * pumpEvents() turns SDL events into engine input and app events; present() finishes a frame,
 * swaps and waits for the frame cap. The press sources share one pointer position and a mask of
 * holders. Window points and drawable pixels are separate sizes, both refreshed by
 * updateDrawableSize().
 */
#include "platform/sdl/SdlPlatform.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Vibrator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace booster {

namespace {

void* procAddress(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

// Clears the service only while it is still the one set here, so a replacement installed by
// someone else survives this platform's end.
template <class T> void unsetService(Engine& e, T* ours) {
    if (e.service<T>() == ours) e.setService<T>(static_cast<T*>(nullptr));
}

} // namespace

SdlPlatform::SdlPlatform(Engine& engine, const PlatformOptions& options)
    : m_engine(engine), m_options(options), m_fullscreen(options.fullscreen) {}

// Also cleans up after an open() that failed half way, so each step checks that its object exists.
// The report section and the services go first, since they point at objects freed further down.
SdlPlatform::~SdlPlatform() {
    if (m_reportHandle) ReportSections::of(m_engine).remove(m_reportHandle);
    unsetService<RenderBackend>(m_engine, m_renderer.get());
    unsetService<AudioBackend>(m_engine, m_audio.get());
    unsetService<Vibrator>(m_engine, m_rumble.get());
    unsetService<ScreenService>(m_engine, this);
    // Stopping the motors goes through rumble(), which walks m_pads, so it has to happen before
    // the pads are closed.
    if (m_rumble) m_rumble->cancel();
    m_audio.reset();
    m_renderer.reset(); // needs the context
    for (SDL_GameController* p : m_pads)
        SDL_GameControllerClose(p);
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_sdlUp) SDL_Quit();
}

// Tries desktop GL and GLES in turn and keeps the first that gives a window, a context, its
// functions and a working renderer. The attributes must be set before the window is created, so a
// failed try throws its window away as well. On failure window, context and renderer are null
// again and `error` lists the reason for each try.
bool SdlPlatform::createContext(std::string& error) {
    struct Try {
        int profile, major, minor;
        gl::ShaderDialect dialect;
        const char* name;
    } tries[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, gl::ShaderDialect::Core33, "OpenGL 3.3 core"},
                 {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, gl::ShaderDialect::Es30, "OpenGL ES 3.0"}};
    // Changes only which is tried first; the other remains the fallback.
    if (m_options.preferGles) std::swap(tries[0], tries[1]);
    std::string failures;
    for (const Try& t : tries) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, t.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, t.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, t.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        // The scene has its own depth buffer; the window's only receives the finished picture.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        // Full screen is asked for once the window is up (open()), the same way as later on.
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (m_options.headlessGL) flags |= SDL_WINDOW_HIDDEN;
        m_window = SDL_CreateWindow(m_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(m_options.width, 1), std::max(m_options.height, 1), flags);
        if (!m_window) {
            failures += std::string(t.name) + ": window: " + SDL_GetError() + "; ";
            continue;
        }
        m_context = SDL_GL_CreateContext(m_window);
        const char* missing = nullptr;
        // The context must be current before the GL functions are looked up. `missing` stays null
        // when the chain breaks earlier, and the message below then takes SDL's own error instead
        // of a function name.
        if (m_context && SDL_GL_MakeCurrent(m_window, m_context) == 0 && gl::loadApi(procAddress, &missing)) {
            auto* renderer = new gl::GlRenderer();
            // Owned before init() runs, so a failed init() is cleaned up by the reset below, while
            // the context it needs still exists.
            m_renderer.reset(renderer);
            std::string e;
            if (renderer->init(t.dialect, e)) {
                const char* r = reinterpret_cast<const char*>(gl::api.GetString(GL_RENDERER));
                m_glDescription = std::string(t.name) + " (" + (r ? r : "?") + ")";
                return true;
            }
            failures += std::string(t.name) + ": " + e + "; ";
            m_renderer.reset();
        } else {
            failures +=
                std::string(t.name) + ": " + (missing ? std::string("no ") + missing : SDL_GetError()) + "; ";
        }
        if (m_context) SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    // Cuts the last "; " off the joined reasons.
    error = "no OpenGL context (" + failures.substr(0, failures.size() > 2 ? failures.size() - 2 : 0) + ")";
    return false;
}

// Shrinks a window to at most 90% of the usable area, keeping its proportions; it does not
// enlarge. A 1000 x 2000 window on a usable 1920 x 1000 gets k = min(1, 0.45, 1.728) = 0.45 and
// becomes 450 x 900. A size of zero or less on either side leaves it unchanged.
void fitWindowToDisplay(int& width, int& height, int usableW, int usableH) {
    if (usableW <= 0 || usableH <= 0 || width <= 0 || height <= 0) return;
    const double k = std::min({1.0, 0.9 * usableH / height, 0.9 * usableW / width});
    if (k >= 1.0) return;
    width = std::max(1, static_cast<int>(width * k));
    height = std::max(1, static_cast<int>(height * k));
}

// Brings everything up in order of dependence. After a false return some parts may already be
// running, and the destructor takes them down.
bool SdlPlatform::open(std::string& error) {
    const char* askedDriver = std::getenv("SDL_VIDEODRIVER");
    const bool driverAsked = askedDriver && *askedDriver;
    // SDL reads this variable in SDL_Init(), so it is set before that. A driver named by the user
    // wins over the hidden default.
    if (m_options.headlessGL && !driverAsked) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // SDL turns the screen saver off by default; here it stays on unless the game asks otherwise.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Touches are read as touches; the mouse events SDL would synthesise from them are dropped.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Without a display to reach, say so before SDL tries its drivers: the Wayland library would
    // print its own complaint first ("XDG_RUNTIME_DIR is invalid"), which reads as the failure.
    auto noDisplayError = [](const std::string& driver) {
        return "no display (DISPLAY and WAYLAND_DISPLAY reach none); run it under a display server, "
               "e.g. xvfb-run booster, or with --headless; SDL_VIDEODRIVER=" +
               (driver.empty() ? std::string("offscreen") : driver) + " forces a driver";
    };
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    if (m_options.requireDisplay && !driverAsked && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) {
        error = noDisplayError("");
        return false;
    }
    // A display server can refuse a connection for a moment (Xvfb does after rapid reconnects),
    // so the first failures are retried.
    int attempts = 0;
    while (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // The tenth failure gives up, after nine waits of 20 ms, about 180 ms of waiting in all.
        if (++attempts == 10) {
            error = std::string("SDL: ") + SDL_GetError();
            return false;
        }
        SDL_Delay(20);
    }
    m_sdlUp = true;
    // SDL_Init() can succeed with a driver that shows no window. When a display is required and
    // the user named no driver, that counts as a failure too.
    if (m_options.requireDisplay && !driverAsked) {
        const char* d = SDL_GetCurrentVideoDriver();
        const std::string driver = d ? d : "";
        if (driver.empty() || driver == "offscreen" || driver == "dummy" || driver == "evdev") {
            error = noDisplayError(driver);
            return false;
        }
    }
    // Done before createContext(), which reads the window size from these options. If the usable
    // bounds cannot be read, the asked size stays.
    if (m_options.fitToDisplay && !m_fullscreen) {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
            fitWindowToDisplay(m_options.width, m_options.height, usable.w, usable.h);
    }
    // Not fatal: the game still runs with the other inputs.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::info(std::string("No gamepad support: ") + SDL_GetError());
    // The zero point of now(); both counter values must be set before its first call.
    m_counterStart = SDL_GetPerformanceCounter();
    m_counterFreq = static_cast<double>(SDL_GetPerformanceFrequency());
    if (!createContext(error)) return false;
    SDL_GL_SetSwapInterval(m_options.vsync ? 1 : 0);
    if (m_fullscreen) {
        // The constructor stored the wish in m_fullscreen, but the window is still windowed.
        // setFullscreen() returns early when the state already matches, so the flag is cleared
        // first.
        m_fullscreen = false;
        setFullscreen(true);
    }
    updateDrawableSize(m_engine);
    m_renderer->composeInWindow(!m_options.keepFrames);
    // Every pipeline state drawn once now, so that the first frame to use one (a celebration's
    // burst, a text over the park) does not wait for the driver to build it.
    if (m_options.warmUp) {
        const double warmMs = m_renderer->warmUp();
        Log::info("Renderer warmed up in " + std::to_string(static_cast<int>(warmMs + 0.5)) + " ms");
    }
    m_pointer = {static_cast<float>(m_drawableW) * 0.5f, static_cast<float>(m_drawableH) * 0.5f};
    m_engine.setService<RenderBackend>(m_renderer.get());
    installRenderSystem(m_engine);
    installAudioSystem(m_engine);
    gl::GlRenderer* r = m_renderer.get();
    // The lambda holds a plain pointer to the renderer. The handle lets the destructor remove the
    // section before the renderer is freed.
    m_reportHandle = ReportSections::of(m_engine).add("renderer", [r] { return gl::reportJson(r->stats()); });

    if (m_options.audio) {
        // Not null even without a sound device, since openDefault() then returns a silent backend.
        // With audio switched off in the options, no AudioBackend is set here.
        m_audio = AlAudio::openDefault(m_options.mute);
        m_engine.setService<AudioBackend>(m_audio.get());
    }
    m_rumble = std::make_unique<GamepadRumble>([this](int ms) { return rumble(ms); });
    m_engine.setService<Vibrator>(m_rumble.get());
    m_engine.setService<ScreenService>(static_cast<ScreenService*>(this));
    setKeepAwake(false);
    return true;
}

// --- events ---------------------------------------------------------------------------------------

void SdlPlatform::updateDrawableSize(Engine& engine) {
    SDL_GL_GetDrawableSize(m_window, &m_drawableW, &m_drawableH);
    SDL_GetWindowSize(m_window, &m_windowW, &m_windowH);
    // SDL may report a zero size; the engine and the renderer are given at least 1 x 1.
    m_drawableW = std::max(m_drawableW, 1);
    m_drawableH = std::max(m_drawableH, 1);
    engine.setScreenSize(m_drawableW, m_drawableH);
    if (m_renderer) m_renderer->setDrawableSize(m_drawableW, m_drawableH);
    m_scaler.setAdaptive(false);
    // Pixels per window point: a 2880 pixel drawable in a 1440 point window gives 2. The ratio can
    // change the scale, so the renderer gets the new one afterwards.
    m_scaler.setPixelRatio(m_windowW > 0 ? static_cast<float>(m_drawableW) / static_cast<float>(m_windowW)
                                         : 1);
    if (m_renderer) m_renderer->setSceneScale(m_scaler.scale());
}

// True only where a window point covers more than one pixel.
bool SdlPlatform::canScaleScene() const {
    return m_windowW > 0 && m_drawableW > m_windowW;
}

void SdlPlatform::setSceneResolution(SceneResolution r) {
    // The mode is kept even without a renderer; updateDrawableSize() passes the scale on later.
    m_scaler.setMode(r);
    if (m_renderer) m_renderer->setSceneScale(m_scaler.scale());
}

// Also turns y over, because SDL counts down from the top and the engine's pixels count up from
// the bottom. In an 800 x 600 window with a 1600 x 1200 drawable, (100, 50) becomes (200, 1100).
Vec2 SdlPlatform::windowToPixels(int x, int y) const {
    // Mouse positions are in window points; on a high-DPI screen a point is several pixels.
    const float sx = m_windowW > 0 ? static_cast<float>(m_drawableW) / static_cast<float>(m_windowW) : 1;
    const float sy = m_windowH > 0 ? static_cast<float>(m_drawableH) / static_cast<float>(m_windowH) : 1;
    return {static_cast<float>(x) * sx, static_cast<float>(m_drawableH) - static_cast<float>(y) * sy};
}

// SDL gives finger positions as fractions of the window, so they scale by the drawable directly:
// (0.25, 0.25) on 1600 x 1200 becomes (400, 900), with y turned over as for the mouse.
Vec2 SdlPlatform::touchToPixels(float x, float y) const {
    return {x * static_cast<float>(m_drawableW), (1 - y) * static_cast<float>(m_drawableH)};
}

// Queues at m_pointer, so a caller with a new position must store it first. A second holder joins
// without another Press.
void SdlPlatform::holdBegin(Engine& engine, unsigned holder) {
    // Mouse, first touch, space and pad A are one pointer: it is pressed while any of them holds.
    if (m_held == 0) engine.input().queue({InputEvent::Type::Press, m_pointer, 0});
    m_held |= holder;
}

// Ends the press only when the last holder lets go: with space and mouse both down, releasing the
// mouse queues nothing until space goes up. A holder that is not set is ignored, so the button-up
// that follows a cancelled press has no effect. `holder` may carry several bits, as when focus is
// lost.
void SdlPlatform::holdEnd(Engine& engine, unsigned holder, bool cancelled) {
    if (!(m_held & holder)) return;
    m_held &= ~holder;
    if (m_held == 0)
        engine.input().queue(
            {cancelled ? InputEvent::Type::Cancel : InputEvent::Type::Release, m_pointer, 0});
}

// Maps SDL's finger ids to small numbers counted from 0, giving a finger a new one the first time
// it is seen.
int SdlPlatform::touchId(SDL_FingerID finger) {
    auto it = m_touchIds.find(finger);
    if (it != m_touchIds.end()) return it->second;
    const int id = m_nextTouchId++;
    m_touchIds.emplace(finger, id);
    return id;
}

void SdlPlatform::handleEvent(Engine& engine, const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        // Only noted here; pumpEvents() reports it once the queue is empty.
        m_quit = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        engine.appEvent(Engine::AppEvent::EnteredBackground);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        engine.appEvent(Engine::AppEvent::EnteredForeground);
        break;
    case SDL_WINDOWEVENT:
        windowEvent(engine, e.window);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        mouseEvent(engine, e);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        fingerEvent(engine, e);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        keyEvent(engine, e);
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        padEvent(engine, e);
        break;
    default:
        break;
    }
}

// Size, focus and minimising.
void SdlPlatform::windowEvent(Engine& engine, const SDL_WindowEvent& w) {
    switch (w.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        updateDrawableSize(engine);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // A pointer held when focus goes would never see its release: the press is taken back.
        holdEnd(engine, m_held, true);
        engine.appEvent(Engine::AppEvent::FocusLost);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        // A held mouse that leaves the window lets go of the press: released out there, it
        // would fire what the player has moved away from.
        holdEnd(engine, HoldMouse, true);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        engine.appEvent(Engine::AppEvent::FocusGained);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // m_minimized pairs the two events. Restoring a maximised window also arrives as RESTORED,
        // and without the flag it would announce a return to the foreground that no departure came
        // before.
        if (!m_minimized) engine.appEvent(Engine::AppEvent::EnteredBackground);
        m_minimized = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (m_minimized) engine.appEvent(Engine::AppEvent::EnteredForeground);
        m_minimized = false;
        break;
    default:
        break;
    }
}

// The left button is a press of the pointer; touches reach us as fingers, not as the mouse.
void SdlPlatform::mouseEvent(Engine& engine, const SDL_Event& e) {
    Input& in = engine.input();
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        m_pointer = windowToPixels(e.button.x, e.button.y);
        holdBegin(engine, HoldMouse);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        // Stored first so that the Release carries the place where the button came up.
        m_pointer = windowToPixels(e.button.x, e.button.y);
        holdEnd(engine, HoldMouse);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        // A captured mouse reports positions outside the window while the button is held.
        if ((m_held & HoldMouse) &&
            (e.motion.x < 0 || e.motion.y < 0 || e.motion.x >= m_windowW || e.motion.y >= m_windowH)) {
            holdEnd(engine, HoldMouse, true);
            break;
        }
        // Queued whether or not the button is down, so the engine can follow a hovering mouse too.
        m_pointer = windowToPixels(e.motion.x, e.motion.y);
        in.queue({InputEvent::Type::Move, m_pointer, 0});
        break;
    default:
        break;
    }
}

// Every finger is a touch; the first one down is also the pointer until it lifts.
void SdlPlatform::fingerEvent(Engine& engine, const SDL_Event& e) {
    Input& in = engine.input();
    switch (e.type) {
    case SDL_FINGERDOWN: {
        const Vec2 p = touchToPixels(e.tfinger.x, e.tfinger.y);
        in.queue({InputEvent::Type::TouchDown, p, touchId(e.tfinger.fingerId)});
        // Only a finger that goes down while there is no primary one becomes the pointer. If A and
        // B are down and A lifts, B stays a plain touch, and the next new finger takes the
        // pointer.
        if (!m_hasPrimaryFinger) {
            m_hasPrimaryFinger = true;
            m_primaryFinger = e.tfinger.fingerId;
            m_pointer = p;
            holdBegin(engine, HoldTouch);
        }
        break;
    }
    case SDL_FINGERMOTION: {
        const Vec2 p = touchToPixels(e.tfinger.x, e.tfinger.y);
        in.queue({InputEvent::Type::TouchMove, p, touchId(e.tfinger.fingerId)});
        if (m_hasPrimaryFinger && e.tfinger.fingerId == m_primaryFinger) {
            m_pointer = p;
            in.queue({InputEvent::Type::Move, p, 0});
        }
        break;
    }
    case SDL_FINGERUP: {
        const Vec2 p = touchToPixels(e.tfinger.x, e.tfinger.y);
        // The id must be read before the entry is erased; afterwards touchId() would hand out a
        // new one.
        in.queue({InputEvent::Type::TouchUp, p, touchId(e.tfinger.fingerId)});
        m_touchIds.erase(e.tfinger.fingerId);
        // With no finger left, numbering starts again at 0, so ids stay small.
        if (m_touchIds.empty()) m_nextTouchId = 0;
        if (m_hasPrimaryFinger && e.tfinger.fingerId == m_primaryFinger) {
            m_hasPrimaryFinger = false;
            m_pointer = p;
            holdEnd(engine, HoldTouch);
        }
        break;
    }
    default:
        break;
    }
}

void SdlPlatform::keyEvent(Engine& engine, const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
        // Key repeat would otherwise flip full screen and the overlay back and forth while the key
        // is held.
        if (e.key.repeat) break;
        switch (e.key.keysym.sym) {
        case SDLK_SPACE:
            holdBegin(engine, HoldSpace);
            break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            engine.appEvent(Engine::AppEvent::Back);
            break;
        case SDLK_F11:
            setFullscreen(!m_fullscreen);
            break;
        case SDLK_F3:
            m_overlay.visible = !m_overlay.visible;
            break;
        case SDLK_F12:
            // Only a request: present() takes the picture, when the frame has been drawn.
            m_pendingShot = true;
            break;
        default:
            break;
        }
        break;
    case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_SPACE) holdEnd(engine, HoldSpace);
        break;
    default:
        break;
    }
}

// Pads come and go; A is a press, Start and Back go back.
void SdlPlatform::padEvent(Engine& engine, const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // Here `which` is a device index, as SDL_GameControllerOpen() wants. In the removal event
        // below it is an instance id, hence the comparison through the joystick.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) m_pads.push_back(pad);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (auto it = m_pads.begin(); it != m_pads.end(); ++it)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                SDL_GameControllerClose(*it);
                m_pads.erase(it);
                break;
            }
        // With no pad left, no button can come up to end the hold, so it ends here as a normal
        // release.
        if (m_pads.empty()) holdEnd(engine, HoldPad);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) holdBegin(engine, HoldPad);
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START || e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK)
            engine.appEvent(Engine::AppEvent::Back);
        break;
    case SDL_CONTROLLERBUTTONUP:
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) holdEnd(engine, HoldPad);
        break;
    default:
        break;
    }
}

bool SdlPlatform::pumpEvents(Engine& engine) {
    SDL_Event e;
    // Empties the whole queue, so the engine sees all waiting input before its next frame.
    while (SDL_PollEvent(&e))
        handleEvent(engine, e);
    // The rumble is timed in milliseconds, while now() counts seconds. It is ticked after the
    // events, when the pad list is up to date.
    if (m_rumble) m_rumble->tick(now() * 1000.0);
    return !m_quit && !engine.quitRequested();
}

// --- frame ----------------------------------------------------------------------------------------

double SdlPlatform::now() {
    return static_cast<double>(SDL_GetPerformanceCounter() - m_counterStart) / m_counterFreq;
}

// Without a renderer the draw counts keep their defaults; the drawable size is filled in
// regardless.
PlatformFrameStats SdlPlatform::frameStats() const {
    PlatformFrameStats s;
    if (m_renderer) {
        s.drawCalls = m_renderer->stats().drawCalls;
        s.uiDraws = m_renderer->stats().uiDraws;
        s.instances = m_renderer->stats().meshInstances;
        s.triangles = m_renderer->stats().meshTriangles;
    }
    s.drawableWidth = m_drawableW;
    s.drawableHeight = m_drawableH;
    return s;
}

void SdlPlatform::present() {
    const double t = now();
    // Measured from one present() to the next, so it includes the previous swap and the wait for
    // the cap. The first call has nothing to measure from.
    if (m_lastPresent >= 0) m_overlay.frameTime(t - m_lastPresent, t);
    m_lastPresent = t;
    // Saved before the overlay is drawn, which keeps the overlay out of the picture, and before
    // the swap, after which the back buffer's content is undefined.
    if (m_pendingShot) {
        m_pendingShot = false;
        const std::string dir = m_options.screenshotDir.empty()
                                    ? m_engine.persistentDataPath() + "/screenshots"
                                    : m_options.screenshotDir;
        const std::string path = gl::nextNumberedPath(dir);
        if (m_renderer->saveScreenshot(path)) Log::info("Screenshot " + path);
    }
    if (m_overlay.visible) m_renderer->drawOverlay(m_overlay.lines(m_engine, frameStats(), t));
    SDL_GL_SwapWindow(m_window);
    waitForFrameCap();
}

// Paces frames against a running deadline, so small oversleeps do not add up. At a cap of 50 the
// period is 0.02 s: with the last deadline at 1.00, a call at 1.0145 waits until 1.02, while a
// call at 1.05 is late and sets the next deadline to 1.07. A cap of 0 or less means no waiting.
void SdlPlatform::waitForFrameCap() {
    if (m_options.fpsCap <= 0) return;
    const double period = 1.0 / m_options.fpsCap;
    double t = now();
    // A frame that ran late starts a new schedule instead of racing to catch up.
    if (m_deadline < 0 || t > m_deadline + period) m_deadline = t;
    m_deadline += period;
    for (;;) {
        t = now();
        const double left = m_deadline - t;
        if (left <= 0) break;
        // Sleeps to about 1 ms before the deadline and spins through the rest, because SDL_Delay()
        // may wake late. With 5.5 ms left it sleeps 4 ms.
        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
    }
}

bool SdlPlatform::screenshot(const std::string& path) {
    return m_renderer && m_renderer->saveScreenshot(path);
}

void SdlPlatform::setKeepAwake(bool on) {
    m_keepAwake = on;
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

// Answers true only for an X11 window that should have borders and has none. Doubtful cases, such
// as borders that cannot be read, give false, and setFullscreen() then takes SDL's normal way.
bool SdlPlatform::noWindowManager() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!m_window || !driver || std::strcmp(driver, "x11") != 0) return false;
    if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_BORDERLESS) return false;
    // A window manager frames a bordered window and says how (_NET_FRAME_EXTENTS); a bare server
    // leaves it as it is.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0) return false;
    return top == 0 && left == 0 && bottom == 0 && right == 0;
}

// Full screen without a window manager to do it: the window loses its border and is laid over the
// display it is on. Turning it off gives back the border and the saved windowed place and size.
void SdlPlatform::coverDisplay(bool on) {
    if (on) {
        SDL_Rect display{};
        // SDL returns a negative index when it cannot tell the display; the first one is used
        // then.
        if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(m_window), 0), &display) != 0) return;
        SDL_SetWindowBordered(m_window, SDL_FALSE);
        SDL_SetWindowPosition(m_window, display.x, display.y);
        SDL_SetWindowSize(m_window, display.w, display.h);
    } else {
        // A window SDL took to full screen by itself (at start-up) leaves that state first.
        if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(m_window, 0);
        SDL_SetWindowBordered(m_window, SDL_TRUE);
        // A saved width of 0 or less means there is no windowed geometry to return to, so the size
        // from the options is used, centred.
        const int w = m_windowed.w > 0 ? m_windowed.w : std::max(m_options.width, 1);
        const int h = m_windowed.w > 0 ? m_windowed.h : std::max(m_options.height, 1);
        SDL_SetWindowSize(m_window, w, h);
        if (m_windowed.w > 0)
            SDL_SetWindowPosition(m_window, m_windowed.x, m_windowed.y);
        else
            SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    m_coveringDisplay = on;
}

// Switches by one of two ways, and a window that was laid over the display must come back the same
// way. m_coveringDisplay is therefore tested first: noWindowManager() says false for a borderless
// window.
void SdlPlatform::setFullscreen(bool on) {
    if (!m_window || on == m_fullscreen) return;
    if (on) {
        // Read before the switch; afterwards these would be the full-screen values.
        SDL_GetWindowPosition(m_window, &m_windowed.x, &m_windowed.y);
        SDL_GetWindowSize(m_window, &m_windowed.w, &m_windowed.h);
    }
    if (m_coveringDisplay || noWindowManager()) {
        coverDisplay(on);
        m_fullscreen = on;
    } else if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        m_fullscreen = on;
    }
    updateDrawableSize(m_engine);
    // When SDL refuses the switch, m_fullscreen keeps its old value and no change is announced.
    if (m_fullscreen == on) fullscreenChanged(on);
}

// Tries each open pad without stopping at the first success, and returns true if at least one
// accepted. Zero or negative ms sends zero strength, which stops the motors.
bool SdlPlatform::rumble(int ms) {
    bool any = false;
    for (SDL_GameController* p : m_pads)
        if (SDL_GameControllerRumble(p, ms > 0 ? 0xC000 : 0, ms > 0 ? 0xFFFF : 0,
                                     static_cast<Uint32>(std::max(ms, 0))) == 0)
            any = true;
    return any;
}

} // namespace booster
