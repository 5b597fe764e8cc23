// A panel's opening in the shipped game scene, headless (null backends): the frame in which the
// settlement makes the panel (its template cloned under the HUD, as the settlement's routine does)
// and the frame after it (its first, where its components start and its tween begins).
// Run: build/booster_bench --benchmark_filter=PanelOpen
// Arg 0: the prize panel (the new-prop panel); 1: a loot panel paying the distance into the total.
// Counters: openUs and nextUs, the medians of the two frames; allocations, the median of both
// frames' heap allocations together; maxUs, the slowest of the two frames over all iterations;
// firstUs and firstAllocations, the first opening's (a template's first clone can cost more).
#include "engine/core/AllocCounter.h"
#include "engine/core/Engine.h"
#include "game/feedback/GameServices.h"
#include "game/screens/IngameUIManager.h"
#include "game/screens/LootPanel.h"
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

static void PanelOpen(benchmark::State& state) {
    const bool loot = state.range(0) == 1;
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "booster-panel-open-bench";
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
        e.enableAssets("StartMenuScene");
        e.loadSceneNow("GameScene");
        const double dt = 1.0 / 60;
        auto settle = [&](int frames) {
            for (int i = 0; i < frames; ++i)
                e.frame(dt);
        };
        settle(120);
        auto* hud = e.findObjectOfType<IngameUIManager>();
        GameObject* templ = hud ? (loot ? hud->LootPanelPrefab.get() : hud->prizecheckPrefab.get()) : nullptr;
        GameObject* under = hud ? (loot ? hud->CollectPanel.get() : hud->maincanvas.get()) : nullptr;
        if (!templ || !under || (loot && (!hud->EndGameDistance || !hud->EndGameTotal))) {
            state.SkipWithError("the game scene's HUD has no such panel");
            return;
        }
        if (loot) under->setActive(true);
        std::vector<double> open, next, allocations;
        double most = 0;
        for (auto _ : state) {
            if (loot) hud->EndGameDistance->setValue(1234);
            const std::uint64_t a0 = alloc::count();
            const auto t0 = std::chrono::steady_clock::now();
            GameObject* panel = e.instantiate(*templ, &under->transform());
            if (loot)
                if (auto* p = panel->getComponent<LootPanel>())
                    p->go(hud->EndGameDistance.get(), hud->EndGameTotal.get(), Color(1, 0, 0, 1), "Distance",
                          false, false);
            e.frame(dt);
            const auto t1 = std::chrono::steady_clock::now();
            e.frame(dt);
            const auto t2 = std::chrono::steady_clock::now();
            allocations.push_back(static_cast<double>(alloc::count() - a0));
            open.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            next.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
            most = std::max({most, open.back(), next.back()});
            state.PauseTiming();
            e.destroy(panel);
            settle(30);
            state.ResumeTiming();
        }
        state.counters["openUs"] = median(open);
        state.counters["nextUs"] = median(next);
        state.counters["allocations"] = median(allocations);
        state.counters["maxUs"] = most;
        state.counters["firstUs"] = open.empty() ? 0 : open.front();
        state.counters["firstAllocations"] = allocations.empty() ? 0 : allocations.front();
        e.shutdown();
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(PanelOpen)->Arg(0)->Arg(1)->Iterations(15)->Unit(benchmark::kMillisecond);
