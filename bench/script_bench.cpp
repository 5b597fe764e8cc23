// Parsing an input script of N events (the most a script may hold is InputScript::maxEvents).
// Run: build/booster_bench --benchmark_filter=InputScriptParse
#include "engine/core/Input.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace booster;

static void InputScriptParse(benchmark::State& state) {
    const long n = state.range(0);
    std::string text = "{\"events\": [\n";
    // The comma goes before every event but the first, since JSON allows none after the last. Even
    // events press and odd ones release: i = 3 gives "at" 0.030000 and a release.
    for (long i = 0; i < n; ++i)
        text += std::string(i ? ",\n" : "") + "  {\"at\": " + std::to_string(i * 0.01) + ", \"type\": \"" +
                (i % 2 ? "release" : "press") + "\", \"x\": 0.5, \"y\": 0.4}";
    text += "\n]}\n";
    for (auto _ : state) {
        // A fresh script each pass keeps earlier steps out of the parse.
        InputScript s;
        std::string error;
        if (!s.parse(text, "bench.json", error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(s.steps().data());
    }
    // Counting n per pass makes the reported rate events per second.
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(InputScriptParse)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
