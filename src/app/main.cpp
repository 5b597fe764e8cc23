// The booster executable: parses the command line, picks the backends, runs the frame loop and
// writes the run report.
#include "app/FrameStats.h"
#include "app/Options.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "platform/local/LocalServices.h"

#include "platform/null/NullBackends.h"
#include "platform/PlatformFactory.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <clocale>
#include <iostream>
#include <locale>
#include <vector>

#ifndef BOOSTER_VERSION
#define BOOSTER_VERSION "dev"
#endif
#ifndef BOOSTER_DEFAULT_DATA_ROOT
#define BOOSTER_DEFAULT_DATA_ROOT "data"
#endif

using namespace booster;


int main(int argc, char** argv) {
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


    // Numbers shown to the player use the user's decimal mark (the C++ locale); the C locale stays
    // "C" so that data files and command lines parse the same everywhere.
    try {
        std::locale::global(std::locale(""));
    } catch (const std::exception&) {
        // An unknown LANG keeps the classic locale.
    }
    std::setlocale(LC_ALL, "C");

    EngineConfig cfg;
    cfg.dataRoot = opt.dataRoot.empty() ? BOOSTER_DEFAULT_DATA_ROOT : opt.dataRoot;
    cfg.dataDir = opt.dataDir;
    cfg.seed = opt.seed;
    cfg.demo = opt.demo;
    cfg.headless = opt.headless;
    cfg.screenWidth = opt.width;
    cfg.screenHeight = opt.height;
    Engine engine(cfg);
    // The ad, analytics and attribution services run locally on every platform.
    LocalServices localServices(engine);

    InputScript script;
    if (!opt.script.empty() && !script.load(opt.script, error)) {
        std::fprintf(stderr, "booster: %s\n", error.c_str());
        return 2;
    }

    std::unique_ptr<Platform> platform;
    if (!opt.headless) {
        PlatformOptions po;
        po.width = opt.width;
        po.height = opt.height;
        po.fullscreen = opt.fullscreen;
        po.fpsCap = opt.fpsCap;
        po.mute = opt.mute;
        platform = createSdlPlatform(engine, po, error);
        if (!platform) {
            std::fprintf(stderr, "booster: cannot open a window (%s); run with --headless\n", error.c_str());
            return 1;
        }
    }
    if (opt.headless) installNullBackends(engine);

    engine.loadData();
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
    engine.enableAssets(first);
    if (!engine.loadSceneNow(first)) return 1;

    app::FrameStats stats;
    const double fixedDt = 1.0 / 60.0;
    using Clock = std::chrono::steady_clock;
    [[maybe_unused]] auto last = Clock::now();
    bool started = false;
    Clock::time_point previousStart;
    for (;;) {
        if (opt.frames >= 0 && engine.time().frameCount >= opt.frames) break;
        if (opt.seconds >= 0 && engine.time().time >= opt.seconds - 1e-9) break;
        if (opt.headless && opt.frames < 0 && opt.seconds < 0 && engine.time().frameCount >= 600) break;
        if (engine.quitRequested()) break;
        double dt = fixedDt;
        if (platform) {
            if (!platform->pumpEvents(engine)) break;
            const auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        script.feed(engine.input(), engine.time().unscaledTime + std::min<double>(dt, engine.time().maximumDeltaTime),
                    static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight()));
        const double startTime = engine.time().unscaledTime;
        const std::uint64_t allocBefore = alloc::count();
        const auto t0 = Clock::now();
        if (started) stats.addFrameInterval(std::chrono::duration<double, std::micro>(t0 - previousStart).count());
        started = true;
        previousStart = t0;
        engine.frame(dt);
        const auto t1 = Clock::now();
        stats.addFrame(std::chrono::duration<double, std::micro>(t1 - t0).count(), alloc::count() - allocBefore, startTime);
        if (platform) platform->present();
    }

    if (platform && !opt.screenshot.empty() && !platform->screenshot(opt.screenshot))
        Log::error("cannot write the screenshot " + opt.screenshot);

    // Collect the report before shutting down: the sections read live game state.
    nlohmann::json report = ReportSections::collect();
    report["frames"] = engine.time().frameCount;
    report["gameTime"] = engine.time().time;
    report["scene"] = engine.activeScene().name();
    report["frameCost"] = stats.costJson();
    report["frameTime"] = stats.frameTimeJson();
    report["heapAllocationsPerFrame"] = stats.steadyAllocations();
    report["heapAllocationsMaxPerFrame"] = stats.maxAllocationsAfterFirstSecond();

    engine.shutdown();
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
    return 0;
}
