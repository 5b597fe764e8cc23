// The shipped game scene in flight, drawn by the GL renderer into a window (under Xvfb when DISPLAY
// is set, else offscreen through EGL). The rocket flies the demo with fixed 1/60 s steps, so the
// camera takes the same path over the same park in every run. Each iteration is one whole frame:
// events, the engine's frame (scene, frame build, drawing) and the swap.
// Run: xvfb-run -a -s "-screen 0 1280x1024x24" build/booster_bench --benchmark_filter=GameSceneFlight
// Counters: medianMs and p99Ms of a frame; triangles, instances, draws and the UI's share of them
// (uiDraws) per frame (means, and the largest draw count as maxDraws).
#include "engine/core/Engine.h"
#include "game/feedback/GameServices.h"
#include "platform/PlatformFactory.h"
#include "platform/local/LocalServices.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace booster;

namespace {
double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
}
} // namespace

static void GameSceneFlight(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::filesystem::path saveDir = std::filesystem::temp_directory_path() / "booster-flight-bench";
    std::filesystem::remove_all(saveDir);
    EngineConfig cfg;
    cfg.dataRoot = BOOSTER_SOURCE_DIR "/data";
    cfg.dataDir = saveDir.string();
    cfg.demo = true;
    cfg.headless = false;
    cfg.screenWidth = w;
    cfg.screenHeight = h;
    {
        Engine e(cfg);
        installGameServices(e);
        LocalServices services(e);
        PlatformOptions o;
        o.width = w;
        o.height = h;
        o.headlessGL = !std::getenv("DISPLAY");
        o.audio = false;
        o.vsync = false;
        std::string error;
        auto platform = createSdlPlatform(e, o, error);
        if (!platform) {
            state.SkipWithError(("no GL context: " + error).c_str());
            for (auto _ : state) {
            }
            return;
        }
        e.loadData();
        e.enableAssets("GameScene");
        if (!e.loadSceneNow("GameScene")) {
            state.SkipWithError("no GameScene in the shipped data");
            for (auto _ : state) {
            }
            return;
        }
        // Off the pad and over the park before measuring.
        for (int i = 0; i < 300; ++i) {
            platform->pumpEvents(e);
            e.frame(1.0 / 60);
            platform->present();
        }
        std::vector<double> ms;
        double triangles = 0, instances = 0, draws = 0, uiDraws = 0;
        int maxDraws = 0;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            platform->pumpEvents(e);
            e.frame(1.0 / 60);
            platform->present();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            const PlatformFrameStats s = platform->frameStats();
            triangles += static_cast<double>(s.triangles);
            instances += s.instances;
            draws += s.drawCalls;
            uiDraws += s.uiDraws;
            maxDraws = std::max(maxDraws, s.drawCalls);
        }
        const double n = static_cast<double>(std::max<std::size_t>(ms.size(), 1));
        state.counters["medianMs"] = quantile(ms, 0.5);
        state.counters["p99Ms"] = quantile(ms, 0.99);
        state.counters["triangles"] = triangles / n;
        state.counters["instances"] = instances / n;
        state.counters["draws"] = draws / n;
        state.counters["uiDraws"] = uiDraws / n;
        state.counters["maxDraws"] = maxDraws;
        state.SetLabel(platform->glDescription());
        e.shutdown();
    }
    std::filesystem::remove_all(saveDir);
}
BENCHMARK(GameSceneFlight)
    ->Args({540, 960})
    ->Args({720, 1280})
    ->Iterations(900)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
