// The SDL platform's event translation, services, screenshots, overlay and frame cap, on an
// offscreen window.
#include "GlTestSupport.h"

#include "engine/audio/AudioBackend.h"
#include "engine/services/ScreenService.h"
#include "engine/services/Vibrator.h"
#include "game/core/FloatVariable.h"
#include "platform/sdl/SdlPlatform.h"

#include <algorithm>
#include <filesystem>

using namespace booster;
using booster::testing::OffscreenGl;

namespace {

// The two sides differ, so a mix-up of width and height would fail the size and position checks.
constexpr int kW = 200, kH = 300;

// `which` names the device: 0 passes for a real mouse, while SDL_TOUCH_MOUSEID marks a mouse event
// that SDL made from a touch. x and y are window pixels, with y counted down from the top.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    return e;
}

// Unlike the mouse's pixels, x and y here are fractions of the window from 0 to 1, with y still
// running down. The id ties a finger's down, motion and up events together.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// SDL sends every window change under the one type SDL_WINDOWEVENT and tells them apart by
// window.event, so the helper takes only that subtype.
SDL_Event window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

SDL_Event padButton(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    return e;
}

// The pointer as the engine reports it after one frame. `down`, `up` and `cancelled` tell what
// happened in that frame, `held` is the state it ends in. It is a copy, so later frames do not
// change it.
struct PointerFrame {
    bool down, up, held, cancelled;
    Vec2 position;
    int touches;
};

// Each test gets a fresh fixture, hence its own window, engine and input state. Events go in
// through frame() when the test needs the resulting pointer, or straight to handleEvent when only
// the platform's reaction matters.
class SdlPlatformTest : public ::testing::Test {
  protected:
    // A skip or a fatal failure in SetUp keeps the test body from running, so the bodies can use
    // `sdl` without checking it. A machine with no GL context reports a skip, not a failure.
    void SetUp() override {
        if (!gl.platform) GTEST_SKIP() << "no GL context: " << gl.error;
        sdl = dynamic_cast<SdlPlatform*>(gl.platform.get());
        ASSERT_NE(sdl, nullptr);
    }
    // Feeds the events, then runs a frame so the engine applies them.
    PointerFrame frame(std::initializer_list<SDL_Event> events) {
        // The events bypass SDL's queue, so only the listed ones reach the engine here, in the
        // order given.
        for (const SDL_Event& e : events)
            sdl->handleEvent(gl.engine, e);
        // The pointer's changes are read after this step. An empty event list still advances the
        // engine, which is how a test sees a release that was held over from the frame before.
        gl.engine.frame(1.0 / 60);
        const Input& in = gl.engine.input();
        return {in.pointerDown(),      in.pointerUp(),       in.pointerHeld(),
                in.pointerCancelled(), in.pointerPosition(), in.touchCount()};
    }
    OffscreenGl gl{kW, kH};
    // Borrowed from gl.platform, which owns the object; it dangles once that pointer is reset.
    SdlPlatform* sdl = nullptr;
};

} // namespace

TEST_F(SdlPlatformTest, InstallsItsServicesAndTheScreenSize) {
    EXPECT_NE(gl.engine.service<RenderBackend>(), nullptr);
    EXPECT_NE(gl.engine.service<Vibrator>(), nullptr);
    EXPECT_NE(gl.engine.service<ScreenService>(), nullptr);
    EXPECT_EQ(gl.engine.service<AudioBackend>(), nullptr) << "audio was switched off";
    EXPECT_EQ(gl.engine.screenWidth(), kW);
    EXPECT_EQ(gl.engine.screenHeight(), kH);
    EXPECT_FALSE(gl.platform->glDescription().empty());
    std::vector<bool> told; // what the screen's listener hears (main keeps it in the settings)
    // The listener keeps a reference to `told`, so `told` has to outlive the platform's calls to
    // it; the platform is reset further down, while `told` still exists.
    sdl->setFullscreenListener([&told](bool on) { told.push_back(on); });
    sdl->handleEvent(gl.engine, key(SDL_KEYDOWN, SDLK_F11));
    // The video driver may refuse fullscreen, so the result is read and not assumed. With a switch
    // the listener must hear true, then false; with a refusal it must hear nothing.
    const bool switched = gl.platform->fullscreen();
    sdl->handleEvent(gl.engine, key(SDL_KEYDOWN, SDLK_F11));
    EXPECT_FALSE(gl.platform->fullscreen()) << "F11 toggles there and back";
    const std::vector<bool> expected = switched ? std::vector<bool>{true, false} : std::vector<bool>();
    EXPECT_EQ(told, expected) << "each change is told, and only a change";
    // The window is already out of fullscreen here, so this request changes nothing and the count
    // stays at 2, or at 0 where the switch was refused.
    sdl->setFullscreen(false);
    EXPECT_EQ(told.size(), switched ? 2u : 0u) << "asking for the state it has tells nothing";
    EXPECT_EQ(gl.engine.screenWidth(), kW) << "the window's own size is back";
    EXPECT_GT(gl.engine.screenWidth(), 0);
    // From here on `sdl` points to a destroyed object and must not be used. The engine is still
    // alive and can be asked what services it has left.
    gl.platform.reset();
    EXPECT_EQ(gl.engine.service<RenderBackend>(), nullptr) << "services leave with the platform";
    EXPECT_EQ(gl.engine.service<Vibrator>(), nullptr);
}

// The sources share one press: it starts with the first source to go down and ends with the last
// to let go. Each frame() call below changes one source, so a wrong edge can be traced to it.
TEST_F(SdlPlatformTest, MouseSpaceAndPadAreOnePrimaryPointer) {
    // Window y runs down; the engine's pointer has its origin at the lower-left corner.
    PointerFrame f = frame({mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20)});
    EXPECT_TRUE(f.down);
    // 20 px below the top of a 300 px window is y = 280 in the engine.
    EXPECT_EQ(f.position, Vec2(10, kH - 20));
    f = frame({key(SDL_KEYDOWN, SDLK_SPACE)});
    EXPECT_FALSE(f.down) << "already held by the mouse";
    // The mouse lets go at another place than it pressed. The pointer takes the new position
    // although the press goes on, and the release by space below is checked there, at y = 278.
    f = frame({mouseButton(SDL_MOUSEBUTTONUP, 12, 22)});
    EXPECT_FALSE(f.up) << "space still holds it";
    EXPECT_TRUE(f.held);
    f = frame({key(SDL_KEYUP, SDLK_SPACE)});
    EXPECT_TRUE(f.up);
    EXPECT_EQ(f.position, Vec2(12, kH - 22)) << "space presses where the pointer is";

    f = frame({padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)});
    EXPECT_TRUE(f.down);
    // A is still down. If any pad button's release counted, this one would end A's press.
    f = frame({padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B)});
    EXPECT_TRUE(f.held) << "only A presses";
    f = frame({padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A)});
    EXPECT_TRUE(f.up);

    // A press and release within one frame: the press in this frame, the release in the next.
    f = frame({key(SDL_KEYDOWN, SDLK_SPACE), key(SDL_KEYUP, SDLK_SPACE)});
    EXPECT_TRUE(f.down);
    EXPECT_FALSE(f.up);
    // No new event comes in, so the release seen here can only be the one kept back from the last
    // frame.
    f = frame({});
    EXPECT_TRUE(f.up);
    EXPECT_FALSE(f.held);
}

TEST_F(SdlPlatformTest, FirstTouchIsThePointerAndMouseEventsMadeFromTouchesAreDropped) {
    PointerFrame f = frame({finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f)});
    EXPECT_TRUE(f.down);
    // y is flipped from fractions too: 0.75 down from the top is 0.25 up from the bottom, which
    // gives (50, 75) in the 200 x 300 window.
    EXPECT_EQ(f.position, Vec2(0.25f * kW, 0.25f * kH));
    EXPECT_EQ(f.touches, 1);
    // The mouse event carries the second finger's place, (100, 150), as SDL's touch emulation
    // does. Taken for a real mouse it could move the pointer there, which the position check would
    // catch.
    f = frame({finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f),
               mouseButton(SDL_MOUSEBUTTONDOWN, 100, 150, SDL_TOUCH_MOUSEID)});
    EXPECT_FALSE(f.down);
    EXPECT_EQ(f.touches, 2);
    EXPECT_EQ(f.position, Vec2(0.25f * kW, 0.25f * kH)) << "the second finger does not move the pointer";
    // Finger 7 still leads the pointer although finger 9 touched later: (0.5, 0.25) becomes (100,
    // 225).
    f = frame({finger(SDL_FINGERMOTION, 7, 0.5f, 0.25f)});
    EXPECT_EQ(f.position, Vec2(0.5f * kW, 0.75f * kH));
    f = frame({finger(SDL_FINGERUP, 9, 0.5f, 0.5f)});
    EXPECT_TRUE(f.held) << "lifting the second finger keeps the press";
    // The last finger and its emulated mouse release arrive together. `held` must end false, so
    // the emulated press from before may not have left a hold of its own.
    f = frame(
        {finger(SDL_FINGERUP, 7, 0.5f, 0.25f), mouseButton(SDL_MOUSEBUTTONUP, 100, 150, SDL_TOUCH_MOUSEID)});
    EXPECT_TRUE(f.up);
    EXPECT_FALSE(f.held);
}

// A release lets the pressed thing act, while a cancel takes the press back. Leaving the window
// with the button down must give the second, in whichever of the two ways the platform learns of
// it.
TEST_F(SdlPlatformTest, AHeldMouseThatLeavesTheWindowIsCancelledNotReleased) {
    // x is 205 in a window 200 px wide, 5 px past the right edge.
    SDL_Event outside{};
    outside.type = SDL_MOUSEMOTION;
    outside.motion.x = kW + 5;
    outside.motion.y = 10;
    const struct {
        const char* what;
        SDL_Event leaves;
    } cases[] = {{"the window's leave event", window(SDL_WINDOWEVENT_LEAVE)},
                 {"a captured motion outside the window", outside}};
    // Both cases run on the same platform, so the second one's press also shows that the first
    // left no hold behind: a mouse still counted as held would give no new `down`.
    for (const auto& c : cases) {
        PointerFrame f = frame({mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20)});
        ASSERT_TRUE(f.down) << c.what;
        f = frame({c.leaves});
        EXPECT_TRUE(f.cancelled) << c.what;
        EXPECT_FALSE(f.up) << c.what;
        EXPECT_FALSE(f.held) << c.what;
        // The cancel already ended the press, but the real button is let go only now. This late
        // event must not turn into a release.
        f = frame({mouseButton(SDL_MOUSEBUTTONUP, kW + 5, 10)});
        EXPECT_FALSE(f.up) << c.what << ": the button's release outside does nothing more";
    }
    // Space holding the pointer keeps the press when the mouse leaves.
    frame({mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), key(SDL_KEYDOWN, SDLK_SPACE)});
    // Leaving drops only the mouse's share of the press. Space still has its own, so the pointer
    // is neither cancelled nor up until the key is let go.
    PointerFrame f = frame({window(SDL_WINDOWEVENT_LEAVE)});
    EXPECT_TRUE(f.held);
    EXPECT_FALSE(f.cancelled);
    f = frame({key(SDL_KEYUP, SDLK_SPACE)});
    EXPECT_TRUE(f.up);
}

TEST_F(SdlPlatformTest, FocusAndBackgroundReachTheEngineAndQuitEndsTheLoop) {
    std::vector<Engine::AppEvent> seen;
    gl.engine.addAppListener([&](Engine::AppEvent e) { seen.push_back(e); });
    PointerFrame f = frame({mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5)});
    EXPECT_TRUE(f.held);
    f = frame({window(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_TRUE(f.cancelled) << "a press held when focus goes is taken back";
    EXPECT_FALSE(f.up) << "not released: nothing fires";
    EXPECT_FALSE(f.held);
    // The second MINIMIZED must be swallowed: the list below has a single EnteredBackground. All
    // four events go into one frame, so their order must survive as well.
    frame({window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_MINIMIZED),
           window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_FOCUS_GAINED)});
    using E = Engine::AppEvent;
    // FocusLost comes from the earlier frame that cancelled the press; the other three come from
    // the batch above.
    EXPECT_EQ(seen,
              (std::vector<E>{E::FocusLost, E::EnteredBackground, E::EnteredForeground, E::FocusGained}));

    EXPECT_TRUE(gl.platform->pumpEvents(gl.engine));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL copies the event into its queue, and pumpEvents takes it from there. This is the route
    // of real events, unlike the direct handleEvent calls elsewhere.
    SDL_PushEvent(&quit);
    EXPECT_FALSE(gl.platform->pumpEvents(gl.engine));
}

TEST_F(SdlPlatformTest, EscThePadsStartAndBackAndTheBackKeyAreTheEnginesBack) {
    std::vector<Engine::AppEvent> seen;
    gl.engine.addAppListener([&](Engine::AppEvent e) { seen.push_back(e); });
    PointerFrame f =
        frame({key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYUP, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_AC_BACK),
               padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START),
               padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_BACK),
               padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B)});
    // Four of the six events count: the Esc press, the back key, Start and the pad's Back. Esc's
    // release and the pad's B add nothing, and several in one frame are not merged into one.
    EXPECT_EQ(seen, std::vector<Engine::AppEvent>(4, Engine::AppEvent::Back));
    EXPECT_FALSE(f.held) << "none of them is a press";
}

// The tighter axis sets the scale and the other follows the 720:1280 shape, with fractions cut
// off. For 1920 x 1050 the height limit is 945, and 945 * 720 / 1280 = 531.56 gives 531. For 600 x
// 2000 the width limit is 540, which gives a height of 960. A window within both limits is not
// enlarged, and a display size of 0 leaves it alone.
TEST(WindowFit, TheDefaultWindowFitsNinetyPercentOfTheUsableDisplayInItsShape) {
    const struct {
        int w, h, usableW, usableH, fitW, fitH;
    } cases[] = {
        {720, 1280, 1920, 1050, 531, 945},  // a 1080-line screen with a panel
        {720, 1280, 1280, 1000, 506, 900},  // a 1024-line screen
        {720, 1280, 2560, 1600, 720, 1280}, // fits already
        {720, 1280, 600, 2000, 540, 960},   // a narrow display limits the width
        {720, 1280, 0, 0, 720, 1280},       // no size reported
    };
    for (const auto& c : cases) {
        int w = c.w, h = c.h;
        fitWindowToDisplay(w, h, c.usableW, c.usableH);
        EXPECT_EQ(w, c.fitW) << c.usableW << "x" << c.usableH;
        EXPECT_EQ(h, c.fitH) << c.usableW << "x" << c.usableH;
    }
}

TEST_F(SdlPlatformTest, EngineQuitEndsTheLoop) {
    EXPECT_TRUE(gl.platform->pumpEvents(gl.engine));
    // No SDL event is involved: pumpEvents has to look at the engine's own quit request too.
    gl.engine.quit();
    EXPECT_FALSE(gl.platform->pumpEvents(gl.engine));
}

TEST_F(SdlPlatformTest, NeverSleepTurnsTheScreenSaverOff) {
    // SDL turns the screen saver off by default, so this checks that it was allowed again at
    // startup.
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    gl.engine.service<ScreenService>()->setNeverSleep(true);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    EXPECT_TRUE(gl.platform->keepAwake());
    // The service and the platform share one state: what setNeverSleep switched on is seen by
    // keepAwake and undone here.
    gl.platform->setKeepAwake(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(SdlPlatformTest, OverlayShowsTimingDrawsRunVariablesAndProvidedLines) {
    // The overlay is handed no pointer to this variable; it finds it through the engine's assets,
    // and the line checked below shows it by name with two decimals.
    auto* distance = gl.engine.assets().create<FloatAlarmingVariable>("CurrentDistance");
    distance->setValue(12.5f);
    gl.platform->addOverlayLines(
        [](std::vector<std::string>& lines) { lines.push_back("pools: Blocks 24/30"); });
    sdl->handleEvent(gl.engine, key(SDL_KEYDOWN, SDLK_F3));
    EXPECT_TRUE(gl.platform->overlayVisible());

    // These overlays stand alone and get their times as arguments, so the figures do not depend on
    // the machine's clock.
    DebugOverlay o;
    for (int i = 0; i < 10; ++i)
        o.frameTime(i == 4 ? 0.050 : 0.016, 10.0 + i * 0.016);
    // At 11.5 the last second begins at 10.5. The ten earlier frames ended between 10.0 and
    // 10.144, so only this one counts.
    o.frameTime(0.016, 11.5); // the frames before 10.5 fall out of the last second
    EXPECT_EQ(o.lastSecond().frames, 1);
    DebugOverlay o2;
    // Eight frames of 16 ms and one of 50 ms. The median stays at 16, where a mean would give
    // about 19.8, and the worst shows the slow one.
    for (int i = 0; i < 9; ++i)
        o2.frameTime(i == 4 ? 0.050 : 0.016, 10.0 + i * 0.016);
    EXPECT_NEAR(o2.lastSecond().medianMs, 16, 1e-9);
    EXPECT_NEAR(o2.lastSecond().worstMs, 50, 1e-9);

    PlatformFrameStats stats;
    stats.drawCalls = 7;
    stats.instances = 1000;
    o2.add([](std::vector<std::string>& lines) { lines.push_back("extra line"); });
    // 10.2 is less than a second after the first frame at 10.0, so all nine still count.
    const auto& lines = o2.lines(gl.engine, stats, 10.2);
    auto has = [&](const std::string& s) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(s) != std::string::npos; });
    };
    EXPECT_TRUE(has("16.00 ms median, 50.00 ms worst"));
    EXPECT_TRUE(has("draws 7  instances 1000"));
    EXPECT_TRUE(has("CurrentDistance 12.50"));
    EXPECT_TRUE(has("extra line"));

    // The overlay draws over the window, never into the picture a screenshot takes.
    RenderFrame f;
    f.screenWidth = kW;
    f.screenHeight = kH;
    f.camera.background = Color(0, 0, 0, 1);
    // The overlay is still visible from the F3 press, so present() has something to draw over the
    // black frame. Any of it in the picture would lift the mean colour above black.
    gl.renderer->render(f);
    gl.platform->present();
    const gl::Picture shot = gl.renderer->lastFrame();
    EXPECT_EQ(booster::testing::meanColor(shot, 0, 0, kW, kH), Color(0, 0, 0, 1));
}

TEST(SdlPlatformShots, F12WritesNumberedScreenshotsWithoutOverwriting) {
    const auto dir = std::filesystem::path(booster::testing::testOutputDir()) / "f12";
    // Files from an earlier run could satisfy the two checks for existing files, or make the check
    // for a third one fail.
    std::filesystem::remove_all(dir);
    PlatformOptions o = OffscreenGl::options(kW, kH);
    o.screenshotDir = dir.string();
    OffscreenGl gl(o);
    BOOSTER_REQUIRE_GL(gl);
    auto* sdl = dynamic_cast<SdlPlatform*>(gl.platform.get());
    RenderFrame f;
    f.screenWidth = kW;
    f.screenHeight = kH;
    for (int i = 0; i < 2; ++i) {
        // One press for each rendered frame. The missing third file below shows that a press asks
        // for a single shot and does not stay armed.
        gl.renderer->render(f);
        sdl->handleEvent(gl.engine, key(SDL_KEYDOWN, SDLK_F12));
        gl.platform->present();
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "screenshot-0001.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "screenshot-0002.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "screenshot-0003.png"));
}

TEST(SdlPlatformPacing, FpsCapHoldsFramesApart) {
    PlatformOptions o = OffscreenGl::options(64, 64);
    // A period of 1/40 s is 25 ms, so the 7 periods checked below come to 0.175 s.
    o.fpsCap = 40;
    OffscreenGl gl(o);
    BOOSTER_REQUIRE_GL(gl);
    // Only a lower bound: a cap never lets frames come faster than it, however fast the machine.
    // The clock starts a little after the first frame's deadline, so 8 more frames span at least
    // 7 periods.
    gl.platform->present();
    const double start = gl.platform->now();
    for (int i = 0; i < 8; ++i)
        gl.platform->present();
    EXPECT_GE(gl.platform->now() - start, 7 / 40.0);
}
