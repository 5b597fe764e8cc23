// Frame loop over a scene of 1000 objects with updating components.
// Run: build/booster_bench --benchmark_filter=FrameLoop
#include "engine/core/AllocCounter.h"
#include "engine/core/DataLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Prototype.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace booster::bench {
// Gives each object per-frame work: update writes the transform, so FrameLoop pays for the
// rotation change as well as the call.
class Spinner : public Component {
    BOOSTER_KIND(Spinner, Component)
    float angle = 0;
    void update() override {
        // Scaling by the frame's delta makes this 90 degrees per second: a delta of 1/60 s adds
        // 1.5 degrees.
        angle += 90.0f * Time::deltaTime();
        transform().setLocalRotation(math::euler(0, angle, 0));
    }
};
BOOSTER_DEFINE_KIND(Spinner)
} // namespace booster::bench

using namespace booster;

static void FrameLoop(benchmark::State& state) {
    // On the heap: an engine in this function's own frame sits at a fixed distance from the stack
    // temporaries of the updates, and some distances slow every update down (the figure moved by
    // 25 % with the engine's size and back with 8 bytes of padding in this frame), a cost of the
    // processor's, not of the engine's.
    auto owned = std::make_unique<Engine>();
    Engine& e = *owned;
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

// Following Refs: n components, each read through its Ref once per iteration, in a shuffled order
// so that the slots are not read one after another. Every component step, collision report and
// routine of the game follows Refs like these.
// Run: build/booster_bench --benchmark_filter=RefLookup
static void RefLookup(benchmark::State& state) {
    Engine e;
    const int n = static_cast<int>(state.range(0));
    std::vector<Ref<bench::Spinner>> refs;
    for (int i = 0; i < n; ++i)
        refs.emplace_back(e.createGameObject("o" + std::to_string(i))->addComponent<bench::Spinner>());
    Random shuffle(7);
    for (std::size_t i = refs.size(); i > 1; --i)
        std::swap(refs[i - 1],
                  refs[static_cast<std::size_t>(shuffle.intInclusive(0, static_cast<int>(i) - 1))]);
    for (auto _ : state) {
        float sum = 0;
        for (const Ref<bench::Spinner>& r : refs)
            if (const bench::Spinner* s = r.get()) sum += s->angle;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["nsPerLookup"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(RefLookup)->Arg(1000)->Arg(100000);
