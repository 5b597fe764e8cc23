// A scene load of the shipped game, headless (null backends): the frame at whose end the next scene
// is loaded, and the frame after it (its first, where the new scene's components start), as a
// player meets them at the end of a run (game scene to menu) and at START (menu to game scene).
// Run: build/booster_bench --benchmark_filter=SceneLoad
// Arg 0: the game scene to the menu; 1: the menu to the game scene. Each iteration goes there and
// back; only the way named is timed.
// Counters: loadUs and nextUs, the medians of the two frames; allocations, the median of both
// frames' heap allocations together; maxUs, the slowest of the two frames over all iterations.
#include "engine/core/AllocCounter.h"
#include "engine/core/Engine.h"
#include "game/feedback/GameServices.h"
#include "platform/local/LocalServices.h"
#include "platform/null/NullBackends.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

using namespace booster;

namespace {

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

static void SceneLoad(benchmark::State& state) {
    const bool toGame = state.range(0) == 1;
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "booster-scene-load-bench";
    std::filesystem::remove_all(dataDir);
    {
        EngineConfig cfg;
        cfg.dataRoot = BOOSTER_SOURCE_DIR "/data";
        cfg.dataDir = dataDir.string();
        cfg.headless = true;
        cfg.screenWidth = 540;
        cfg.screenHeight = 960;
        Engine e(cfg);
        installGameServices(e);
        LocalServices services(e);
        installNullBackends(e);
        if (!e.loadData()) {
            state.SkipWithError("the shipped data has errors");
            return;
        }
        const std::string menu = "StartMenuScene", game = "GameScene";
        e.enableAssets(menu);
        e.loadSceneNow(toGame ? menu : game);
        const double dt = 1.0 / 60;
        auto settle = [&] {
            for (int i = 0; i < 120; ++i)
                e.frame(dt);
        };
        settle();
        std::vector<double> load, next, allocations;
        double most = 0;
        for (auto _ : state) {
            const std::uint64_t a0 = alloc::count();
            const auto t0 = std::chrono::steady_clock::now();
            e.loadScene(toGame ? game : menu);
            e.frame(dt); // the scene changes at the end of this frame
            const auto t1 = std::chrono::steady_clock::now();
            e.frame(dt);
            const auto t2 = std::chrono::steady_clock::now();
            allocations.push_back(static_cast<double>(alloc::count() - a0));
            load.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            next.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
            most = std::max({most, load.back(), next.back()});
            state.PauseTiming();
            settle();
            e.loadScene(toGame ? menu : game);
            settle();
            state.ResumeTiming();
        }
        state.counters["loadUs"] = median(load);
        state.counters["nextUs"] = median(next);
        state.counters["allocations"] = median(allocations);
        state.counters["maxUs"] = most;
        e.shutdown();
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(SceneLoad)->Arg(0)->Arg(1)->Iterations(15)->Unit(benchmark::kMillisecond);
