// A scene load of the shipped game, headless (null backends): the frame at whose end the next scene
// is loaded, and the frame after it (its first, where the new scene's components start), as a
// player meets them at the end of a run (game scene to menu) and at START (menu to game scene).
// Run: build/booster_bench --benchmark_filter=SceneLoad
// Arg 0: the game scene to the menu; 1: the menu to the game scene. Each iteration goes there and
// back; only the way named is timed.
// Counters: loadUs and nextUs, the medians of the two frames; allocations, the median of both
// frames' heap allocations together; maxUs, the slowest of the two frames over all iterations.
#include "ShippedGame.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace booster;
using booster::bench::median;

static void SceneLoad(benchmark::State& state) {
    const bool toGame = state.range(0) == 1;
    bench::ShippedGame game("booster-scene-load-bench");
    if (!game.loaded) {
        state.SkipWithError("the shipped data has errors");
        return;
    }
    Engine& e = game.engine;
    const std::string menu = "StartMenuScene", gameScene = "GameScene";
    e.enableAssets(menu);
    e.loadSceneNow(toGame ? menu : gameScene);
    game.frames(120);
    bench::TwoFrames t;
    for (auto _ : state) {
        // The scene changes at the end of the first frame.
        t.measure(e, [&] { e.loadScene(toGame ? gameScene : menu); });
        state.PauseTiming();
        game.frames(120);
        e.loadScene(toGame ? menu : gameScene);
        game.frames(120);
        state.ResumeTiming();
    }
    state.counters["loadUs"] = median(t.first);
    state.counters["nextUs"] = median(t.next);
    state.counters["allocations"] = median(t.allocations);
    state.counters["maxUs"] = t.most;
}
BENCHMARK(SceneLoad)->Arg(0)->Arg(1)->Iterations(15)->Unit(benchmark::kMillisecond);
