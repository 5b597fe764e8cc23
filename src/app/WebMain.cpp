// The booster page: the same engine, game and data as the desktop executable, started the same
// way (GameSession), driven by the browser's animation frames. The page (index.html, pre.js) has
// by then downloaded the data into /data, loaded the persistent folder from IndexedDB into
// /persist, and turned the page's query (?script=...&seed=...) into command-line arguments.
#include "app/GameSession.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/TapTarget.h"
#include "game/core/SaveManager.h"
#include "platform/web/FetchHttp.h"
#include "platform/web/WebPlatform.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <memory>
#include <string>

#ifndef BOOSTER_VERSION
#define BOOSTER_VERSION "dev"
#endif

// The page's side, in library.js.
extern "C" {
void web_show_error(const char* text);
void web_on_page_hide();
void web_first_frame();
void web_console(int level, const char* text, std::size_t length);
}

using namespace booster;

namespace {

// Where pre.js mounts IndexedDB.
constexpr const char* kPersistentFolder = "/persist/booster";

// Everything the frames need; it lives as long as the page.
struct WebGame {
    std::unique_ptr<app::GameSession> session;
    WebPlatform* platform = nullptr; // owned by the session
    double last = -1;
    bool firstFrameShown = false;
    bool shutDown = false;
    std::string state; // booster_state()'s answer, kept until the next call
};

WebGame* g_game = nullptr;

void frame(void*) {
    WebGame& g = *g_game;
    WebPlatform& p = *g.platform;
    p.pumpEvents(g.session->engine());
    const double t = p.now();
    const double dt = g.last < 0 ? 1.0 / 60.0 : t - g.last;
    g.last = t;
    // A hidden page runs no frame (browsers give it few or none anyway): the game stands still and
    // its real time does not jump when it comes back. Likewise while a save is on its way to
    // IndexedDB: the game goes on once it is there.
    if (p.paused() || p.writesPending()) return;
    g.session->frame(dt);
    p.present();
    if (!g.firstFrameShown) {
        g.firstFrameShown = true;
        web_first_frame();
    }
}

void showFailure(const app::Failure& f) {
    web_show_error(
        ("booster cannot start: " + (f.message.empty() ? std::string("see the console") : f.message))
            .c_str());
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void booster_page_hide() {
    if (!g_game || g_game->shutDown) return;
    g_game->shutDown = true;
    emscripten_cancel_main_loop();
    g_game->session->finish(); // the game's last save starts its write before this returns
}

// The run report of the page so far (the desktop's --report, live), for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE const char* booster_state() {
    if (!g_game || g_game->shutDown || !g_game->platform) return "{}";
    app::GameSession& s = *g_game->session;
    nlohmann::json report = s.report();
    report["paused"] = g_game->platform->paused(); // the page is hidden or the phone sideways
    report["sideways"] = g_game->platform->sideways();
    report["enginePaused"] = s.engine().paused();
    report["drawable"] = {s.engine().screenWidth(), s.engine().screenHeight()};
    report["gl"] = g_game->platform->glDescription();
    g_game->state = report.dump();
    return g_game->state.c_str();
}

// An IndexedDB transaction of the page's storage did not commit (pre.js): the save layer tells it
// as any failed write (the banner, the report's "saving").
extern "C" EMSCRIPTEN_KEEPALIVE void booster_write_failed(const char* reason) {
    if (!g_game || g_game->shutDown) return;
    g_game->session->engine().makeCurrent();
    SaveManager::writeFailed(std::string("IndexedDB: ") + (reason ? reason : ""));
}

// Where a UI object is for the page's tests, as a scripted tap finds it (TapTarget's selectors):
// {"ready": bool, "x", "y"} in drawable pixels from the canvas's top-left corner, and the
// drawable's size, so that a test can touch it as a finger would.
extern "C" EMSCRIPTEN_KEEPALIVE const char* booster_locate(const char* selector) {
    if (!g_game || g_game->shutDown || !g_game->platform) return "{}";
    Engine& e = g_game->session->engine();
    e.makeCurrent();
    const InputScript::TapTarget t = findTapTarget(selector ? selector : "");
    nlohmann::json j = {{"ready", t.ready},
                        {"x", t.centre.x},
                        {"y", static_cast<float>(e.screenHeight()) - t.centre.y},
                        {"drawable", {e.screenWidth(), e.screenHeight()}}};
    g_game->state = j.dump();
    return g_game->state.c_str();
}

int main(int argc, char** argv) {
    // The log keeps its levels in the console (info as info, not every line a warning).
    Log::setEcho(false);
    Log::setSink([](LogLevel level, std::string_view line) {
        web_console(level == LogLevel::Error     ? 2
                    : level == LogLevel::Warning ? 1
                                                 : 0,
                    line.data(), line.size());
    });
    app::Options opt;
    std::string error;
    if (!app::parseOptions(argc, argv, opt, error)) {
        web_show_error(error.c_str());
        return 2;
    }
    EngineConfig cfg;
    cfg.dataRoot = opt.dataRoot.empty() ? "/data" : opt.dataRoot;
    cfg.dataDir = opt.dataDir.empty() ? kPersistentFolder : opt.dataDir;
    opt.headless = false;
    g_game = new WebGame;
    WebGame& g = *g_game;
    g.session = std::make_unique<app::GameSession>(opt, cfg, BOOSTER_VERSION);
    app::GameSession& game = *g.session;
    // The daily flight's leaderboard (the page's own origin when booster-server serves it, see
    // pre.js) is fetched by the browser.
    game.makeHttp = [] {
        auto http = std::make_unique<FetchHttp>();
        EngineSystem* system = http.get();
        return app::HttpClient{std::move(http), system};
    };
    game.recordedOn = "web";
    // The figures of booster_state() are the current scene's.
    game.statsPerScene = true;
    app::Failure failed;
    if (!game.prepare(failed)) {
        showFailure(failed);
        return failed.status;
    }
    auto platform = std::make_unique<WebPlatform>(game.engine(), game.platformOptions());
    if (!platform->open(error)) {
        web_show_error(("booster cannot start: " + error).c_str());
        return 1;
    }
    g.platform = platform.get();
    game.setPlatform(std::move(platform));
    if (!game.start(failed)) {
        showFailure(failed);
        return failed.status;
    }
    Log::info(std::string("booster ") + BOOSTER_VERSION + " on " + g.platform->glDescription());
    // One engine frame per animation frame, as the desktop runs one per vsync. main() returns into
    // the browser here; the game lives on in g_game.
    web_on_page_hide();
    emscripten_set_main_loop_arg(frame, nullptr, 0, 0);
    return 0;
}
