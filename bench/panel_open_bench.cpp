// A panel's opening in the shipped game scene, headless (null backends): the frame in which the
// settlement makes the panel (its template cloned under the HUD, as the settlement's routine does)
// and the frame after it (its first, where its components start and its tween begins).
// Run: build/booster_bench --benchmark_filter=PanelOpen
// Arg 0: the prize panel (the new-prop panel); 1: a loot panel paying the distance into the total.
// Counters: openUs and nextUs, the medians of the two frames; allocations, the median of both
// frames' heap allocations together; maxUs, the slowest of the two frames over all iterations;
// firstUs and firstAllocations, the first opening's (a template's first clone can cost more).
#include "ShippedGame.h"
#include "game/screens/IngameUIManager.h"
#include "game/screens/LootPanel.h"

#include <benchmark/benchmark.h>

using namespace booster;
using booster::bench::median;

static void PanelOpen(benchmark::State& state) {
    const bool loot = state.range(0) == 1;
    bench::ShippedGame game("booster-panel-open-bench");
    if (!game.loaded) {
        state.SkipWithError("the shipped data has errors");
        return;
    }
    Engine& e = game.engine;
    e.enableAssets("StartMenuScene");
    e.loadSceneNow("GameScene");
    game.frames(120);
    auto* hud = e.findObjectOfType<IngameUIManager>();
    GameObject* templ = hud ? (loot ? hud->LootPanelPrefab.get() : hud->prizecheckPrefab.get()) : nullptr;
    GameObject* under = hud ? (loot ? hud->CollectPanel.get() : hud->maincanvas.get()) : nullptr;
    if (!templ || !under || (loot && (!hud->EndGameDistance || !hud->EndGameTotal))) {
        state.SkipWithError("the game scene's HUD has no such panel");
        return;
    }
    if (loot) under->setActive(true);
    bench::TwoFrames t;
    for (auto _ : state) {
        if (loot) hud->EndGameDistance->setValue(1234);
        GameObject* panel = nullptr;
        t.measure(e, [&] {
            panel = e.instantiate(*templ, &under->transform());
            if (loot)
                if (auto* p = panel->getComponent<LootPanel>())
                    p->go(hud->EndGameDistance.get(), hud->EndGameTotal.get(), Color(1, 0, 0, 1), "Distance",
                          false, false);
        });
        state.PauseTiming();
        e.destroy(panel);
        game.frames(30);
        state.ResumeTiming();
    }
    state.counters["openUs"] = median(t.first);
    state.counters["nextUs"] = median(t.next);
    state.counters["allocations"] = median(t.allocations);
    state.counters["maxUs"] = t.most;
    state.counters["firstUs"] = t.first.empty() ? 0 : t.first.front();
    state.counters["firstAllocations"] = t.allocations.empty() ? 0 : t.allocations.front();
}
BENCHMARK(PanelOpen)->Arg(0)->Arg(1)->Iterations(15)->Unit(benchmark::kMillisecond);
