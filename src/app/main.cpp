// The booster executable: parses the command line, picks the backends, runs the frame loop and
// writes the run report.
#include "app/Bot.h"
#include "app/FrameStats.h"
#include "app/Options.h"
#include "app/ReplayApp.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/services/ScreenService.h"
#include "engine/ui/TapTarget.h"
#include "game/core/GameSettings.h"
#include "game/core/SaveManager.h"
#include "game/daily/DailyFlight.h"
#include "game/feedback/GameServices.h"
#include "game/replay/ReplayPlayer.h"
#include "game/replay/ReplayRecorder.h"
#include "platform/local/LocalServices.h"

#include "platform/PlatformFactory.h"
#include "platform/net/CurlHttp.h"
#include "platform/null/NullBackends.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <locale>
#include <thread>
#include <vector>

#ifndef BOOSTER_VERSION
#define BOOSTER_VERSION "dev"
#endif
#ifndef BOOSTER_DEFAULT_DATA_ROOT
#define BOOSTER_DEFAULT_DATA_ROOT "data"
#endif

using namespace booster;

int main(int argc, char** argv) {
    const auto mainStart = std::chrono::steady_clock::now();
    app::Options opt;
    std::string error;
    if (!app::parseOptions(argc, argv, opt, error)) {
        std::fprintf(stderr, "booster: %s\n", error.c_str());
        return 2;
    }
    if (opt.help) {
        std::fputs(app::usageText(), stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("booster %s\n", BOOSTER_VERSION);
        return 0;
    }
    if (!app::checkPaths(opt, error)) {
        std::fprintf(stderr, "booster: %s\n", error.c_str());
        return 2;
    }
#ifdef SIGXFSZ
    // A file size limit (ulimit -f) then fails the write that passes it, which the save layer
    // reports, instead of killing the game in the middle of a save.
    std::signal(SIGXFSZ, SIG_IGN);
#endif

    // Numbers shown to the player use the user's decimal mark (the C++ locale); the C locale stays
    // "C" so that data files and command lines parse the same everywhere.
    try {
        std::locale::global(std::locale(""));
    } catch (const std::exception&) {
        // An unknown LANG keeps the classic locale.
    }
    std::setlocale(LC_ALL, "C");

    EngineConfig cfg;
    cfg.dataRoot = opt.dataRoot.empty() ? app::defaultDataRoot("/proc/self/exe", BOOSTER_DEFAULT_DATA_ROOT)
                                        : opt.dataRoot;
    cfg.dataDir = opt.dataDir;
    cfg.seed = opt.seed;
    cfg.demo = opt.demo;
    cfg.headless = opt.headless;
    cfg.screenWidth = opt.width;
    cfg.screenHeight = opt.height;
    // --replay: checked against the player's progress, then played in a folder of its own.
    ReplayFile replay;
    std::string replayScratch;
    // The replay's own data folder goes however the run ends.
    struct ScratchGuard {
        std::string& path;
        ~ScratchGuard() { app::removeScratch(path); }
    } scratchGuard{replayScratch};
    if (!opt.replay.empty()) {
        if (const int status = app::prepareReplay(opt, BOOSTER_VERSION, cfg, replay, replayScratch))
            return status;
        cfg.screenWidth = opt.width = replay.screenWidth;
        cfg.screenHeight = opt.height = replay.screenHeight;
    }
    Engine engine(cfg);
    installGameServices(engine);
    // The player's options outside the save file: vibration, camera shake, full screen.
    GameSettings settings;
    settings.load(engine.persistentDataPath() + "/" + GameSettings::FileName);
    engine.setService<GameSettings>(&settings);
    // The ad, analytics and attribution services run locally on every platform.
    LocalServices localServices(engine);

    app::BotSpec botSpec;
    if (!opt.bot.empty() && !app::parseBotSpec(opt.bot, botSpec, error)) {
        std::fprintf(stderr, "booster: %s\n", error.c_str());
        return 2;
    }
    std::unique_ptr<app::BotPlayer> bot;
    if (!opt.bot.empty()) {
        bot = std::make_unique<app::BotPlayer>(engine, botSpec);
        if (!opt.botLog.empty() && !bot->openLog(opt.botLog, error)) {
            std::fprintf(stderr, "booster: %s\n", error.c_str());
            return 1;
        }
    }

    InputScript script;
    if (!opt.script.empty() && !script.load(opt.script, error)) {
        std::fprintf(stderr, "booster: %s\n", error.c_str());
        return 1;
    }
    script.setTapFinder(findTapTarget);

    // A headless run with --screenshot renders its frames offscreen (EGL, no display) with the GL
    // renderer; everything else about it stays headless (null audio, 1/60 s per frame).
    const bool offscreenShot = opt.headless && !opt.screenshot.empty();
    if (opt.headless) installNullBackends(engine);
    std::unique_ptr<Platform> platform;
    if (!opt.headless || offscreenShot) {
        PlatformOptions po;
        po.width = opt.width;
        po.height = opt.height;
        po.fitToDisplay = !opt.geometrySet;
        po.fullscreen = !offscreenShot && (opt.fullscreen || settings.fullscreen);
        po.fpsCap = opt.fpsCap;
        po.mute = opt.mute;
        po.headlessGL = offscreenShot;
        po.audio = !offscreenShot;
        po.requireDisplay = !offscreenShot;
        po.vsync = !offscreenShot;
        po.keepFrames = !opt.screenshot.empty(); // written after the last swap
        platform = createSdlPlatform(engine, po, error);
        // Full screen is kept however it was switched (F11, the settings panel).
        if (ScreenService* screen = platform ? engine.service<ScreenService>() : nullptr)
            screen->setFullscreenListener([&settings](bool on) {
                if (settings.fullscreen == on) return;
                settings.fullscreen = on;
                settings.save();
            });
        if (!platform) {
            if (offscreenShot)
                std::fprintf(stderr, "booster: cannot render offscreen for --screenshot (%s)\n",
                             error.c_str());
            else
                std::fprintf(stderr, "booster: cannot open a window: %s\n", error.c_str());
            return 1;
        }
    }

    // Authored data with errors (each logged with its file, JSON path and what was expected) is not
    // run: the game would go on with parts missing.
    if (!engine.loadData()) {
        std::fprintf(stderr, "booster: the data in %s has errors (listed above)\n", cfg.dataRoot.c_str());
        return 1;
    }
    if (!opt.scene.empty() && !engine.assets().hasScene(opt.scene)) {
        std::string names;
        for (const std::string& n : engine.assets().sceneNames())
            names += (names.empty() ? "" : ", ") + n;
        std::fprintf(stderr, "booster: unknown scene '%s'; the scenes are: %s\n", opt.scene.c_str(),
                     names.empty() ? "(none)" : names.c_str());
        return 2;
    }
    std::string first = opt.scene;
    if (first.empty()) {
        if (engine.buildScenes().empty()) {
            Log::error(cfg.dataRoot + "/build.json: no scenes to start with");
            return 1;
        }
        first = engine.buildScenes().front();
        // The demo flies: it starts in the game scene (build index 1), not in the menu.
        if (opt.demo && engine.buildScenes().size() > 1) first = engine.buildScenes()[1];
    }
    // Runs are recorded (a replay is not); both listen from before the assets are enabled. The
    // daily flight listens before the recorder: it sets the day's park up before the recorder
    // takes a run's start.
    std::unique_ptr<ReplayPlayer> player;
    std::unique_ptr<ReplayRecorder> recorder;
    std::unique_ptr<CurlHttp> http;
    std::unique_ptr<DailyFlight> daily;
    std::string enabledFrom = first;
    if (!opt.replay.empty()) {
        player = std::make_unique<ReplayPlayer>(engine, std::move(replay));
        enabledFrom = player->replay().enabledFrom, first = player->replay().scene;
        for (const std::string& scene : {enabledFrom, first})
            if (!engine.assets().hasScene(scene)) {
                std::fprintf(stderr,
                             "booster: cannot play the replay %s: it names the scene '%s', which the data "
                             "does not have\n",
                             opt.replay.c_str(), scene.c_str());
                return app::ReplayRefused;
            }
    } else if (!opt.demo) {
        const std::string board = opt.leaderboard.empty() ? settings.leaderboard : opt.leaderboard;
        if (!board.empty()) {
            http = std::make_unique<CurlHttp>();
            http->waitInPoll = opt.headless;
            engine.setService<HttpService>(http.get());
            engine.addSystem(http.get());
        }
        daily = std::make_unique<DailyFlight>(engine, board, settings.playerName);
        recorder = std::make_unique<ReplayRecorder>(engine, BOOSTER_VERSION, first);
        recorder->showGhost = !opt.noGhost;
        daily->attach(*recorder);
    }
    engine.enableAssets(enabledFrom);
    if (bot) bot->applyLevels();
    if (player && !player->applyPlayer(error)) {
        std::fprintf(stderr, "booster: cannot play the replay %s: %s\n", opt.replay.c_str(), error.c_str());
        app::removeScratch(replayScratch);
        return app::ReplayRefused;
    }
    std::vector<std::string> scenesLoaded; // every scene in the order it was loaded, for the report
    engine.addSceneLoaded([&scenesLoaded](Scene& s) { scenesLoaded.push_back(s.name()); });
    if (!engine.loadSceneNow(first)) return 1;
    // A run that does not save says so where the player looks too (the log has the line already).
    const std::string notSaving = SaveManager::notSavingReason();
    if (!notSaving.empty()) std::fprintf(stderr, "booster: %s\n", notSaving.c_str());

    app::FrameStats stats;
    // --seconds counts game time; time spent paused (the game clock stands) counts as it passes.
    double pausedTime = 0;
    const double fixedDt = 1.0 / 60.0;
    using Clock = std::chrono::steady_clock;
    [[maybe_unused]] auto last = Clock::now();
    bool started = false;
    Clock::time_point previousStart;
    double firstFrameMs = -1; // from main() to the end of the first frame's engine work
    for (;;) {
        if (opt.frames >= 0 && engine.time().frameCount >= opt.frames) break;
        if (opt.seconds >= 0 && engine.time().time + pausedTime >= opt.seconds - 1e-9) break;
        if (player && player->done()) break;
        if (bot && bot->done()) break;
        if (opt.headless && !player && !bot && opt.frames < 0 && opt.seconds < 0 &&
            engine.time().frameCount >= 600)
            break;
        if (engine.quitRequested()) break;
        double dt = fixedDt;
        if (platform) {
            if (!platform->pumpEvents(engine)) break;
        }
        if (platform && !opt.headless) {
            const auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        if (player) {
            if (platform)
                std::this_thread::sleep_for(std::chrono::duration<double>(player->frameTime() - dt));
            dt = player->frameTime();
            player->beforeFrame();
        }
        if (bot) bot->beforeFrame(std::min<double>(dt, engine.time().maximumDeltaTime));
        script.feed(engine.input(),
                    engine.time().unscaledTime + std::min<double>(dt, engine.time().maximumDeltaTime),
                    static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight()));
        const double startTime = engine.time().unscaledTime;
        const std::uint64_t allocBefore = alloc::count();
        const auto t0 = Clock::now();
        if (started)
            stats.addFrameInterval(std::chrono::duration<double, std::micro>(t0 - previousStart).count());
        started = true;
        previousStart = t0;
        engine.frame(dt);
        const auto t1 = Clock::now();
        if (firstFrameMs < 0)
            firstFrameMs = std::chrono::duration<double, std::milli>(t1 - mainStart).count();
        stats.addFrame(std::chrono::duration<double, std::micro>(t1 - t0).count(),
                       alloc::count() - allocBefore, startTime);
        if (engine.paused()) pausedTime += engine.time().unscaledDeltaTime;
        if (platform) platform->present();
    }

    if (platform && !opt.screenshot.empty() && !platform->screenshot(opt.screenshot))
        Log::error("cannot write the screenshot " + opt.screenshot);
    else if (platform && !opt.screenshot.empty())
        Log::info("Screenshot " + opt.screenshot);

    if (recorder) recorder->finish(); // a run cut short by the exit
    if (bot) bot->finish();
    // A headless run's report has the board's answer: the uploads in flight get up to 30 s.
    if (daily && opt.headless) daily->settle(30);

    // Collect the report before shutting down: the sections read live game state.
    nlohmann::json report = ReportSections::of(engine).collect();
    report["frames"] = engine.time().frameCount;
    report["gameTime"] = engine.time().time;
    report["scene"] = engine.activeScene().name();
    report["dataRoot"] = cfg.dataRoot;
    report["scenes"] = scenesLoaded;
    report["frameCost"] = stats.costJson();
    report["frameTime"] = stats.frameTimeJson();
    report["startup"] = {{"firstFrameMs", firstFrameMs}};
    report["heapAllocationsPerFrame"] = stats.steadyAllocations();
    report["heapAllocationsMaxPerFrame"] = stats.maxAllocationsAfterFirstSecond();

    engine.shutdown(); // the exit save
    // Whether the progress is saved, as the run ends: a failed last write counts too.
    const std::string unsaved = SaveManager::notSavingReason();
    report["saving"] = unsaved.empty();
    if (!unsaved.empty()) report["savingNotice"] = unsaved;
    const bool lostProgress = SaveManager::lastWriteFailed();
    if (lostProgress) std::fprintf(stderr, "booster: the progress is not saved: %s\n", unsaved.c_str());
    recorder.reset();
    daily.reset();
    if (http) engine.removeSystem(http.get());
    http.reset();
    const bool replayMissed = player && !player->matches();
    if (player)
        std::fprintf(replayMissed ? stderr : stdout,
                     "booster: the replay %s the recorded state after %ld frames\n",
                     replayMissed ? "did not reach" : "reached", player->framesPlayed());
    player.reset();
    app::removeScratch(replayScratch);
    report["logErrors"] = Log::errors();
    report["logWarnings"] = Log::warnings();
    if (!opt.report.empty()) {
        std::ofstream out(opt.report);
        out << report.dump(2) << "\n";
        if (!out) {
            std::fprintf(stderr, "booster: cannot write the report %s\n", opt.report.c_str());
            return 1;
        }
    }
    return replayMissed ? app::ReplayRefused : lostProgress ? 1 : 0;
}
