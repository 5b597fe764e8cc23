#include "platform/web/WebPlatform.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Vibrator.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// The page's side, in library.js.
extern "C" {
void web_audio_running(int running);
void web_audio_unlock_on_gesture();
void web_set_paused(int paused);
int web_audio_unlocked();
void web_keep_awake(int on);
void web_persist();
int web_writes_pending();
void web_storage_problem(char* buffer, int size);
void web_listen_pointer_cancel(const char* canvas, void* platform);
int web_fullscreen_enabled();
void web_fullscreen_request(int on);
int web_fullscreen_state();
void web_fullscreen_on_first_gesture();
int web_sideways();
}

// Called by the page's pointercancel listener (library.js).
extern "C" EMSCRIPTEN_KEEPALIVE void booster_pointer_cancel(void* platform, unsigned holders) {
    static_cast<booster::WebPlatform*>(platform)->pointerCancel(holders);
}

namespace booster {

namespace {

// WebGL 2 entry points are linked, not looked up: the table is filled with their addresses, so the
// page carries only the functions the renderer calls.
void* glAddress(const char* name) {
#define BOOSTER_GL_ADDRESS(type, fn)                                                                         \
    if (std::strcmp(name, "gl" #fn) == 0) return reinterpret_cast<void*>(&gl##fn);
    BOOSTER_GL_FUNCTIONS(BOOSTER_GL_ADDRESS)
#undef BOOSTER_GL_ADDRESS
    return nullptr;
}

template <class T> void unsetService(Engine& e, T* ours) {
    if (e.service<T>() == ours) e.setService<T>(static_cast<T*>(nullptr));
}

WebPlatform* self(void* userData) {
    return static_cast<WebPlatform*>(userData);
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    // A cancelled touch (the system took it: a gesture, a notification, a call) is no release.
    const WebPlatform::Touch kind = type == EMSCRIPTEN_EVENT_TOUCHSTART    ? WebPlatform::Touch::Down
                                    : type == EMSCRIPTEN_EVENT_TOUCHMOVE   ? WebPlatform::Touch::Move
                                    : type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? WebPlatform::Touch::Cancel
                                                                           : WebPlatform::Touch::Up;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (t.isChanged)
            self(user)->touch(kind, t.identifier, static_cast<float>(t.targetX),
                              static_cast<float>(t.targetY));
    }
    return EM_TRUE; // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    const float x = static_cast<float>(e->targetX), y = static_cast<float>(e->targetY);
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        if (e->button == 0) self(user)->pointerDown(WebPlatform::HoldMouse, x, y);
        break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        if (e->button == 0) self(user)->pointerUp(WebPlatform::HoldMouse, x, y);
        break;
    case EMSCRIPTEN_EVENT_MOUSELEAVE:
        // A held mouse that leaves the canvas lets go of the press: released out there, it would
        // fire what the player has moved away from.
        self(user)->pointerCancel(WebPlatform::HoldMouse);
        break;
    default:
        self(user)->pointerMove(x, y);
        break;
    }
    return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    // The code names the key's place on the keyboard, so the layout does not matter.
    self(user)->key(e->code, type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat);
    return std::strcmp(e->code, "Space") == 0; // the page does not scroll; other keys stay the browser's
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    self(user)->visibility(e->hidden);
    return EM_FALSE;
}

EM_BOOL onFocus(int type, const EmscriptenFocusEvent*, void* user) {
    self(user)->focus(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

} // namespace

WebPlatform::WebPlatform(Engine& engine, const PlatformOptions& options)
    : m_engine(engine), m_options(options) {}

WebPlatform::~WebPlatform() {
    // Zero means that open() never added the section. It goes before the renderer that its
    // callback reads.
    if (m_reportHandle) ReportSections::of(m_engine).remove(m_reportHandle);
    // Done early, because the callbacks hold `this` and would otherwise run on a half-destroyed
    // object.
    emscripten_html5_remove_all_event_listeners();
    // Services are withdrawn before their objects are freed, so the engine keeps no dangling
    // pointer.
    unsetService<RenderBackend>(m_engine, m_renderer.get());
    unsetService<AudioBackend>(m_engine, m_audio.get());
    unsetService<Vibrator>(m_engine, m_vibrator.get());
    unsetService<ScreenService>(m_engine, this);
    unsetService<PersistService>(m_engine, this);
    if (m_vibrator) m_vibrator->cancel();
    m_audio.reset();
    m_renderer.reset(); // needs the context
    // Emscripten reports failure with zero or a negative handle, so only a positive one is
    // destroyed.
    if (m_context > 0) emscripten_webgl_destroy_context(m_context);
}

bool WebPlatform::open(std::string& error) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    // The scene has its own depth buffer and is blitted onto the canvas, which therefore must not
    // be multisampled; an opaque canvas spares the page's compositor a blend.
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    attrs.enableExtensionsByDefault = EM_TRUE;
    m_context = emscripten_webgl_create_context(kCanvas, &attrs);
    if (m_context <= 0) {
        error = "this browser has no WebGL 2";
        return false;
    }
    emscripten_webgl_make_context_current(m_context);
    const char* missing = nullptr;
    if (!gl::loadApi(glAddress, &missing)) {
        error = std::string("WebGL 2 lacks ") + (missing ? missing : "?");
        return false;
    }
    m_renderer = std::make_unique<gl::GlRenderer>();
    if (!m_renderer->init(gl::ShaderDialect::Es30, error)) {
        error = "WebGL 2: " + error;
        m_renderer.reset();
        return false;
    }
    const char* r = reinterpret_cast<const char*>(gl::api.GetString(GL_RENDERER));
    m_glDescription = std::string("WebGL 2 (") + (r ? r : "?") + ")";

    updateCanvasSize();
    if (m_options.warmUp) m_renderer->warmUp(); // every pipeline state drawn once now, not first in play
    m_pointer = {static_cast<float>(m_drawableW) * 0.5f, static_cast<float>(m_drawableH) * 0.5f};
    m_engine.setService<RenderBackend>(m_renderer.get());
    installRenderSystem(m_engine);
    installAudioSystem(m_engine);
    gl::GlRenderer* renderer = m_renderer.get();
    m_reportHandle = ReportSections::of(m_engine).add(
        "renderer", [renderer] { return gl::reportJson(renderer->stats()); });

    if (m_options.audio) {
        m_audio = AlAudio::openDefault(m_options.mute);
        m_engine.setService<AudioBackend>(m_audio.get());
        web_audio_unlock_on_gesture();
    }
    m_vibrator = std::make_unique<GamepadRumble>(
        [](int ms) { return emscripten_vibrate(ms) == EMSCRIPTEN_RESULT_SUCCESS; });
    m_engine.setService<Vibrator>(m_vibrator.get());
    m_engine.setService<ScreenService>(static_cast<ScreenService*>(this));
    m_engine.setService<PersistService>(static_cast<PersistService*>(this));

    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(kCanvas, this, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, onMouse);
    emscripten_set_mouseleave_callback(kCanvas, this, EM_TRUE, onMouse);
    web_listen_pointer_cancel(kCanvas, this);
    // Full screen as the settings ask, from the first gesture (a page may not ask before one).
    if (m_options.fullscreen && canSwitchFullscreen()) web_fullscreen_on_first_gesture();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onFocus);
    EmscriptenVisibilityChangeEvent v;
    if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS && v.hidden) visibility(true);
    return true;
}

// --- size and input -----------------------------------------------------------------------------

void WebPlatform::updateCanvasSize() {
    // The element's size is in CSS pixels and is multiplied by the device pixel ratio: 360 by 640
    // at a ratio of 2.5 gives a drawing buffer of 900 by 1600.
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    const double ratio = emscripten_get_device_pixel_ratio();
    // Called on each frame, so an unchanged size must cost nothing: setting a canvas size clears
    // it, even to the same value. The test of m_drawableW lets the first call through when the
    // element measures zero.
    if (cssW == m_cssW && cssH == m_cssH && ratio == m_ratio && m_drawableW > 0) return;
    m_cssW = cssW, m_cssH = cssH, m_ratio = ratio;
    // The drawing buffer has one pixel per device pixel: sharp on a phone's dense screen.
    m_drawableW = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    m_drawableH = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    emscripten_set_canvas_element_size(kCanvas, m_drawableW, m_drawableH);
    // The engine, the renderer and the canvas element have to agree on one size, so they are told
    // together.
    m_engine.setScreenSize(m_drawableW, m_drawableH);
    if (m_renderer) m_renderer->setDrawableSize(m_drawableW, m_drawableH);
}

// Turns CSS pixels from the top left into buffer pixels from the bottom left. With 360 by 640
// shown on 900 by 1600, the point (36, 64) becomes (90, 1600 - 160) = (90, 1440).
Vec2 WebPlatform::toPixels(float cssX, float cssY) const {
    const float sx = m_cssW > 0 ? static_cast<float>(m_drawableW / m_cssW) : 1;
    const float sy = m_cssH > 0 ? static_cast<float>(m_drawableH / m_cssH) : 1;
    return {cssX * sx, static_cast<float>(m_drawableH) - cssY * sy};
}

void WebPlatform::holdBegin(unsigned holder) {
    // Mouse, first touch and space are one pointer: it is pressed while any of them holds.
    if (m_held == 0) m_engine.input().queue({InputEvent::Type::Press, m_pointer, 0});
    // Setting a bit twice changes nothing, so a repeated press from one source gives no second
    // Press event.
    m_held |= holder;
}

void WebPlatform::holdEnd(unsigned holder, bool cancelled) {
    if (!(m_held & holder)) return;
    m_held &= ~holder;
    if (m_held == 0)
        m_engine.input().queue(
            {cancelled ? InputEvent::Type::Cancel : InputEvent::Type::Release, m_pointer, 0});
}

void WebPlatform::pointerCancel(unsigned holders) {
    if (holders & HoldTouch) {
        // The touches the cancel took end too (without moving the pointer).
        for (const auto& [identifier, id] : m_touchIds)
            m_engine.input().queue({InputEvent::Type::TouchUp, m_pointer, id});
        m_touchIds.clear();
        m_nextTouchId = 0;
        m_hasPrimaryTouch = false;
    }
    holdEnd(holders, true);
}

void WebPlatform::pointerDown(unsigned holder, float cssX, float cssY) {
    m_pointer = toPixels(cssX, cssY);
    holdBegin(holder);
}

void WebPlatform::pointerUp(unsigned holder, float cssX, float cssY) {
    // Each mouse-leave comes through here; without a hold it must not drag the pointer to the
    // edge.
    if (m_held & holder) m_pointer = toPixels(cssX, cssY);
    holdEnd(holder);
}

void WebPlatform::pointerMove(float cssX, float cssY) {
    m_pointer = toPixels(cssX, cssY);
    m_engine.input().queue({InputEvent::Type::Move, m_pointer, 0});
}

void WebPlatform::touch(Touch type, long identifier, float cssX, float cssY) {
    const Vec2 p = toPixels(cssX, cssY);
    Input& in = m_engine.input();
    auto it = m_touchIds.find(identifier);
    if (type == Touch::Down) {
        if (it == m_touchIds.end()) it = m_touchIds.emplace(identifier, m_nextTouchId++).first;
        in.queue({InputEvent::Type::TouchDown, p, it->second});
        if (!m_hasPrimaryTouch) {
            m_hasPrimaryTouch = true;
            m_primaryTouch = identifier;
            m_pointer = p;
            holdBegin(HoldTouch);
        }
        return;
    }
    if (it == m_touchIds.end()) return; // began outside the canvas
    const bool primary = m_hasPrimaryTouch && identifier == m_primaryTouch;
    if (type == Touch::Move) {
        in.queue({InputEvent::Type::TouchMove, p, it->second});
        if (primary) {
            m_pointer = p;
            in.queue({InputEvent::Type::Move, p, 0});
        }
        return;
    }
    in.queue({InputEvent::Type::TouchUp, p, it->second});
    m_touchIds.erase(it);
    if (m_touchIds.empty()) m_nextTouchId = 0;
    if (primary) {
        m_hasPrimaryTouch = false;
        if (type == Touch::Up) m_pointer = p;
        holdEnd(HoldTouch, type == Touch::Cancel);
    }
}

void WebPlatform::key(const char* code, bool down, bool repeat) {
    if (std::strcmp(code, "Space") == 0) {
        if (down && !repeat)
            holdBegin(HoldKey);
        else if (!down)
            holdEnd(HoldKey);
    } else if (std::strcmp(code, "Escape") == 0 && down && !repeat) {
        m_engine.appEvent(Engine::AppEvent::Back);
    } else if (std::strcmp(code, "F3") == 0 && down && !repeat) {
        m_overlay.visible = !m_overlay.visible;
    }
}

void WebPlatform::updatePause(bool wasPaused) {
    const bool now = paused();
    if (now == wasPaused) return;
    m_scaler.restart(); // the frames before a pause say nothing of those after it
    web_set_paused(now);
    if (m_audio && m_audio->audible()) {
        if (now)
            web_audio_running(0);
        else if (web_audio_unlocked())
            web_audio_running(1);
    }
    if (now && m_vibrator) m_vibrator->cancel();
}

void WebPlatform::visibility(bool hidden) {
    const bool was = paused();
    m_hidden = hidden;
    // A pointer held when the page goes would never see its release: the press is taken back.
    if (hidden) pointerCancel(m_held);
    m_engine.appEvent(hidden ? Engine::AppEvent::EnteredBackground : Engine::AppEvent::EnteredForeground);
    updatePause(was);
    // A tab that is hidden may be closed without another word: whatever was written goes now.
    if (hidden) persist();
}

void WebPlatform::sideways(bool on) {
    if (on == m_sideways) return;
    const bool was = paused();
    m_sideways = on;
    // The page shows "turn your phone" over the game, which waits as behind a hidden page: paused
    // by itself, its pause panel up when the phone is upright again.
    if (on) pointerCancel(m_held);
    m_engine.appEvent(on ? Engine::AppEvent::EnteredBackground : Engine::AppEvent::EnteredForeground);
    updatePause(was);
}

void WebPlatform::focus(bool focused) {
    // As on the desktop: the game hears of it (and pauses itself with its pause panel); the page
    // keeps drawing.
    m_blurred = !focused;
    if (!focused) pointerCancel(m_held);
    m_engine.appEvent(focused ? Engine::AppEvent::FocusGained : Engine::AppEvent::FocusLost);
}

bool WebPlatform::pumpEvents(Engine& engine) {
    // The browser delivers the events through the callbacks between frames; here only the canvas
    // size (a rotation or a resized window), a phone turned sideways and the vibration pattern
    // follow.
    (void)engine;
    sideways(web_sideways() != 0);
    // Full screen turned on or off by anyone (the switch, the browser's own keys and gestures) is
    // kept in the settings.
    if (const bool full = fullscreen(); full != m_fullscreenSeen) {
        m_fullscreenSeen = full;
        fullscreenChanged(full);
    }
    updateCanvasSize();
    m_scaler.setPixelRatio(static_cast<float>(m_ratio));
    if (m_renderer) m_renderer->setSceneScale(m_scaler.scale());
    if (m_vibrator) m_vibrator->tick(now() * 1000.0);
    return !m_engine.quitRequested();
}

// --- frame ----------------------------------------------------------------------------------------

double WebPlatform::now() {
    return emscripten_get_now() / 1000.0;
}

PlatformFrameStats WebPlatform::frameStats() const {
    PlatformFrameStats s;
    if (m_renderer) {
        s.drawCalls = m_renderer->stats().drawCalls;
        s.uiDraws = m_renderer->stats().uiDraws;
        s.instances = m_renderer->stats().meshInstances;
    }
    s.drawableWidth = m_drawableW;
    s.drawableHeight = m_drawableH;
    return s;
}

void WebPlatform::present() {
    // The browser shows the canvas when the frame's callback returns; nothing to swap.
    const double t = now();
    if (m_lastPresent >= 0) {
        m_overlay.frameTime(t - m_lastPresent, t);
        m_scaler.frameInterval(t - m_lastPresent);
    }
    m_lastPresent = t;
    if (m_overlay.visible) m_renderer->drawOverlay(m_overlay.lines(m_engine, frameStats(), t));
}

bool WebPlatform::screenshot(const std::string& path) {
    return m_renderer && m_renderer->saveScreenshot(path);
}

void WebPlatform::setKeepAwake(bool on) {
    // Remembers the wish; the browser may still refuse the lock, and that refusal is not passed
    // back.
    m_keepAwake = on;
    web_keep_awake(on);
}

void WebPlatform::setFullscreen(bool on) {
    // Browsers allow it for a short while after a gesture: the tap on the switch has just ended
    // when this runs. A refusal leaves the page as it is (fullscreen() then says so).
    web_fullscreen_request(on ? 1 : 0);
}

bool WebPlatform::fullscreen() const {
    return web_fullscreen_state() != 0;
}

bool WebPlatform::canSwitchFullscreen() const {
    return web_fullscreen_enabled() != 0;
}

void WebPlatform::persist() {
    web_persist();
}

bool WebPlatform::writesPending() const {
    return web_writes_pending() != 0;
}

std::string WebPlatform::notSavingReason() const {
    char buffer[512];
    web_storage_problem(buffer, sizeof buffer);
    return buffer;
}

} // namespace booster
