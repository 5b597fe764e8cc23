// The booster executable: parses the command line, picks the backends, runs the frame loop and
// writes the run report. The start-up and the run itself are the page's too (GameSession).
#include "app/GameSession.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include "platform/PlatformFactory.h"
#include "platform/net/CurlHttp.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <thread>

#ifndef BOOSTER_VERSION
#define BOOSTER_VERSION "dev"
#endif
#ifndef BOOSTER_DEFAULT_DATA_ROOT
#define BOOSTER_DEFAULT_DATA_ROOT "data"
#endif

using namespace booster;

namespace {
int failedWith(const app::Failure& f) {
    if (!f.message.empty()) std::fprintf(stderr, "booster: %s\n", f.message.c_str());
    return f.status;
}

// The options read and checked. Returns an exit status when the run ends here (--help, --version
// or a bad command line), none to go on.
std::optional<int> readCommandLine(int argc, char** argv, app::Options& opt) {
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
    return std::nullopt;
}

// A window, or with --headless --screenshot an offscreen GL context (EGL, no display): its frames
// are drawn by the GL renderer while everything else about the run stays headless (null audio,
// 1/60 s per frame). A plain headless run has no platform. False when none can be made.
bool openPlatform(app::GameSession& game, const app::Options& opt) {
    const bool offscreenShot = opt.headless && !opt.screenshot.empty();
    if (opt.headless && !offscreenShot) return true;
    PlatformOptions po = game.platformOptions();
    po.fullscreen = po.fullscreen && !offscreenShot;
    po.headlessGL = offscreenShot;
    po.audio = !offscreenShot;
    po.requireDisplay = !offscreenShot;
    po.vsync = !offscreenShot;
    po.keepFrames = !opt.screenshot.empty(); // written after the last swap
    std::string error;
    std::unique_ptr<Platform> platform = createSdlPlatform(game.engine(), po, error);
    if (!platform) {
        if (offscreenShot)
            std::fprintf(stderr, "booster: cannot render offscreen for --screenshot (%s)\n", error.c_str());
        else
            std::fprintf(stderr, "booster: cannot open a window: %s\n", error.c_str());
        return false;
    }
    game.setPlatform(std::move(platform));
    return true;
}

// The frame loop: real frame times in a window, 1/60 s headless; a replay in a window keeps the
// pace it was recorded at.
void runFrames(app::GameSession& game, const app::Options& opt) {
    Platform* platform = game.platform();
    using Clock = std::chrono::steady_clock;
    [[maybe_unused]] auto last = Clock::now();
    const double fixedDt = 1.0 / 60.0;
    while (game.running()) {
        double dt = fixedDt;
        if (platform && !platform->pumpEvents(game.engine())) break;
        if (platform && !opt.headless) {
            const auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        if (game.replaying() && platform)
            std::this_thread::sleep_for(std::chrono::duration<double>(game.replayFrameTime() - dt));
        game.frame(dt);
        if (platform) platform->present();
    }
    if (platform && !opt.screenshot.empty() && !platform->screenshot(opt.screenshot))
        Log::error("cannot write the screenshot " + opt.screenshot);
    else if (platform && !opt.screenshot.empty())
        Log::info("Screenshot " + opt.screenshot);
}

bool writeReport(const nlohmann::json& report, const std::string& path) {
    if (path.empty()) return true;
    std::ofstream out(path);
    out << report.dump(2) << "\n";
    if (!out) {
        std::fprintf(stderr, "booster: cannot write the report %s\n", path.c_str());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    const auto mainStart = std::chrono::steady_clock::now();
    app::Options opt;
    if (const std::optional<int> status = readCommandLine(argc, argv, opt)) return *status;
#ifdef SIGXFSZ
    // A file size limit (ulimit -f) then fails the write that passes it, which the save layer
    // reports, instead of killing the game in the middle of a save.
    std::signal(SIGXFSZ, SIG_IGN);
#endif

    EngineConfig cfg;
    cfg.dataRoot = opt.dataRoot.empty() ? app::defaultDataRoot("/proc/self/exe", BOOSTER_DEFAULT_DATA_ROOT)
                                        : opt.dataRoot;
    cfg.dataDir = opt.dataDir;
    app::GameSession game(opt, cfg, BOOSTER_VERSION);
    game.launchedAt = mainStart;
    game.makeHttp = [headless = opt.headless] {
        auto http = std::make_unique<CurlHttp>();
        http->waitInPoll = headless;
        EngineSystem* system = http.get();
        return app::HttpClient{std::move(http), system};
    };
    app::Failure failed;
    if (!game.prepare(failed)) return failedWith(failed);
    opt = game.options(); // a replay sets the screen size
    if (!openPlatform(game, opt)) return 1;
    if (!game.start(failed)) return failedWith(failed);
    if (!game.notSaving().empty()) std::fprintf(stderr, "booster: %s\n", game.notSaving().c_str());
    runFrames(game, opt);
    if (!writeReport(game.finish(), opt.report)) return 1;
    return game.exitStatus();
}
