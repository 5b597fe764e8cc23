// Frame loop over a scene of 1000 objects with updating components.
// Run: build/booster_bench --benchmark_filter=FrameLoop
#include "engine/core/AllocCounter.h"
#include "engine/core/DataLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Prototype.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace booster::bench {
class Spinner : public Component {
    BOOSTER_KIND(Spinner, Component)
    float angle = 0;
    void update() override {
        angle += 90.0f * Time::deltaTime();
        transform().setLocalRotation(math::euler(0, angle, 0));
    }
};
BOOSTER_DEFINE_KIND(Spinner)
} // namespace booster::bench

using namespace booster;

static void FrameLoop(benchmark::State& state) {
    Engine e;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        e.createGameObject("o" + std::to_string(i))->addComponent<bench::Spinner>();
    for (int i = 0; i < 10; ++i)
        e.frame(1.0 / 60);
    std::uint64_t allocs = 0;
    long frames = 0;
    for (auto _ : state) {
        alloc::Scope s;
        e.frame(1.0 / 60);
        allocs += s.allocations();
        ++frames;
    }
    state.counters["allocsPerFrame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["nsPerComponent"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(frames),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameLoop)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Cloning a shipped template, not woken: from its prepared prototype (what instantiate does) and,
// to compare, through its data as every clone used to be built.
// Run: build/booster_bench --benchmark_filter=CloneTemplate
namespace {
const char* const kClonedTemplates[] = {"RocketClassic", "MoneyCrate", "SettingsPanel"};

void CloneTemplate(benchmark::State& state) {
    EngineConfig c;
    c.dataRoot = BOOSTER_SOURCE_DIR "/data";
    c.dataDir = (std::filesystem::temp_directory_path() / "booster_clone_bench").string();
    Engine e(c);
    if (!e.loadData()) {
        state.SkipWithError("the shipped data does not load");
        return;
    }
    const GameObject* t = e.findTemplate(kClonedTemplates[state.range(0)]);
    const bool prepared = state.range(1) != 0;
    state.SetLabel(std::string(kClonedTemplates[state.range(0)]) + (prepared ? " prototype" : " data"));
    e.assets().prototypes().clone(*t, e.assets()); // the first clone prepares the prototype
    alloc::Scope allocations;
    for (auto _ : state) {
        auto g = prepared ? e.assets().prototypes().clone(*t, e.assets())
                          : cloneThroughData(*t, writeTree(*t), &e.assets());
        benchmark::DoNotOptimize(g.get());
    }
    state.counters["allocs"] =
        static_cast<double>(allocations.allocations()) / static_cast<double>(state.iterations());
}
} // namespace
BENCHMARK(CloneTemplate)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);
