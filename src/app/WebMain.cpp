// The booster page: the same engine, game and data as the desktop executable, driven by the
// browser's animation frames. The page (shell.html, pre.js) has by then downloaded the data into
// /data, loaded the persistent folder from IndexedDB into /persist, and turned the page's query
// (?script=...&seed=...) into command-line arguments.
#include "app/FrameStats.h"
#include "app/Options.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/ui/TapTarget.h"
#include "game/core/GameSettings.h"
#include "game/daily/DailyFlight.h"
#include "game/feedback/GameServices.h"
#include "game/replay/ReplayRecorder.h"
#include "platform/local/LocalServices.h"
#include "platform/web/FetchHttp.h"
#include "platform/web/WebPlatform.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <locale>
#include <memory>
#include <string>

#ifndef BOOSTER_VERSION
#define BOOSTER_VERSION "dev"
#endif

using namespace booster;

namespace {

// Where pre.js mounts IndexedDB.
constexpr const char* kPersistentFolder = "/persist/booster";

// Everything the frames need; it lives as long as the page.
struct WebGame {
    explicit WebGame(const EngineConfig& cfg) : engine(cfg), local(engine) { installGameServices(engine); }
    Engine engine;
    LocalServices local;
    InputScript script;
    std::unique_ptr<WebPlatform> platform;
    GameSettings settings;
    // The daily flight's leaderboard: the page's own origin when booster-server serves it.
    FetchHttp http;
    std::unique_ptr<DailyFlight> daily;
    std::unique_ptr<ReplayRecorder> recorder;
    app::FrameStats stats;
    double last = -1;
    double lastStart = -1; // ms, the previous engine frame's start
    bool firstFrameShown = false;
    int sceneLoads = -1; // the frame figures are the current scene's
    bool shutDown = false;
    std::string state; // booster_state()'s answer, kept until the next call
};

WebGame* g_game = nullptr;

EM_JS(void, web_show_error, (const char* text), {
    if (Module.boosterShowError) Module.boosterShowError(UTF8ToString(text));
});

// Leaving the page (closing the tab, reloading, following a link) ends the game as closing the
// desktop window does: the scene is destroyed, so the game saves, and the folder is flushed.
EM_JS(void, web_on_page_hide, (), {
    window.addEventListener(
        'pagehide', function() { _booster_page_hide(); });
});

EM_JS(void, web_first_frame, (), {
    if (Module.boosterFirstFrame) Module.boosterFirstFrame();
});

void frame(void*) {
    WebGame& g = *g_game;
    WebPlatform& p = *g.platform;
    p.pumpEvents(g.engine);
    const double t = p.now();
    double dt = g.last < 0 ? 1.0 / 60.0 : t - g.last;
    g.last = t;
    // A hidden page runs no frame (browsers give it few or none anyway): the game stands still and
    // its real time does not jump when it comes back.
    if (p.paused()) return;
    g.script.feed(g.engine.input(),
                  g.engine.time().unscaledTime + std::min<double>(dt, g.engine.time().maximumDeltaTime),
                  static_cast<float>(g.engine.screenWidth()), static_cast<float>(g.engine.screenHeight()));
    if (g.engine.sceneLoadCount() != g.sceneLoads) {
        g.sceneLoads = g.engine.sceneLoadCount();
        g.stats = {};
        g.lastStart = -1;
    }
    const double startTime = g.engine.time().unscaledTime;
    const std::uint64_t allocBefore = alloc::count();
    const double t0 = emscripten_get_now();
    if (g.lastStart >= 0) g.stats.addFrameInterval((t0 - g.lastStart) * 1000.0);
    g.lastStart = t0;
    g.engine.frame(dt);
    g.stats.addFrame((emscripten_get_now() - t0) * 1000.0, alloc::count() - allocBefore, startTime);
    p.present();
    if (!g.firstFrameShown) {
        g.firstFrameShown = true;
        web_first_frame();
    }
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void booster_page_hide() {
    if (!g_game || g_game->shutDown) return;
    g_game->shutDown = true;
    emscripten_cancel_main_loop();
    if (g_game->recorder) g_game->recorder->finish();
    g_game->engine.shutdown();
    g_game->platform->persistBeforeLeaving();
}

// The run report of the page so far (the desktop's --report, live), for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE const char* booster_state() {
    if (!g_game || g_game->shutDown) return "{}";
    Engine& e = g_game->engine;
    nlohmann::json report = ReportSections::of(e).collect();
    report["frames"] = e.time().frameCount;
    report["gameTime"] = e.time().time;
    report["scene"] = e.activeScene().name();
    report["frameCost"] = g_game->stats.costJson();
    report["frameTime"] = g_game->stats.frameTimeJson();
    report["heapAllocationsPerFrame"] = g_game->stats.steadyAllocations();
    report["paused"] = g_game->platform->paused(); // the page is hidden
    report["enginePaused"] = e.paused();
    report["drawable"] = {g_game->engine.screenWidth(), g_game->engine.screenHeight()};
    report["gl"] = g_game->platform->glDescription();
    report["logErrors"] = Log::errors();
    g_game->state = report.dump();
    return g_game->state.c_str();
}

int main(int argc, char** argv) {
    app::Options opt;
    std::string error;
    if (!app::parseOptions(argc, argv, opt, error)) {
        web_show_error(error.c_str());
        return 2;
    }
    try {
        std::locale::global(std::locale(""));
    } catch (const std::exception&) {
    }
    std::setlocale(LC_ALL, "C");

    EngineConfig cfg;
    cfg.dataRoot = opt.dataRoot.empty() ? "/data" : opt.dataRoot;
    cfg.dataDir = opt.dataDir.empty() ? kPersistentFolder : opt.dataDir;
    cfg.seed = opt.seed;
    cfg.demo = opt.demo;
    cfg.headless = false;
    g_game = new WebGame(cfg);
    WebGame& g = *g_game;

    if (!opt.script.empty() && !g.script.load(opt.script, error)) {
        web_show_error(error.c_str());
        return 2;
    }
    g.script.setTapFinder(findTapTarget);
    PlatformOptions po;
    po.mute = opt.mute;
    g.platform = std::make_unique<WebPlatform>(g.engine, po);
    if (!g.platform->open(error)) {
        web_show_error(("booster cannot start: " + error).c_str());
        return 1;
    }

    g.engine.loadData();
    std::string first = opt.scene;
    if (first.empty()) {
        if (g.engine.buildScenes().empty()) {
            web_show_error((cfg.dataRoot + "/build.json: no scenes to start with").c_str());
            return 1;
        }
        first = g.engine.buildScenes().front();
        if (opt.demo && g.engine.buildScenes().size() > 1) first = g.engine.buildScenes()[1];
    }
    g.settings.load(g.engine.persistentDataPath() + "/" + GameSettings::FileName);
    g.engine.setService<GameSettings>(&g.settings);
    if (!opt.leaderboard.empty()) {
        g.engine.setService<HttpService>(&g.http);
        g.engine.addSystem(&g.http);
    }
    if (!opt.demo) {
        // As on the desktop: the daily flight listens before the recorder, both before the assets.
        g.daily = std::make_unique<DailyFlight>(g.engine, opt.leaderboard, g.settings.playerName);
        g.recorder = std::make_unique<ReplayRecorder>(g.engine, BOOSTER_VERSION, first);
        g.recorder->platform = "web";
        g.daily->attach(*g.recorder);
    }
    g.engine.enableAssets(first);
    if (!g.engine.loadSceneNow(first)) {
        web_show_error(("cannot load the scene " + first).c_str());
        return 1;
    }
    Log::info(std::string("booster ") + BOOSTER_VERSION + " on " + g.platform->glDescription());
    // One engine frame per animation frame, as the desktop runs one per vsync. main() returns into
    // the browser here; the game lives on in g_game.
    web_on_page_hide();
    emscripten_set_main_loop_arg(frame, nullptr, 0, 0);
    return 0;
}
