// Save file costs for the default player's graph, the same graph tools/nrbf/bench_dotnet.sh
// times with the .NET runtime's BinaryFormatter (run that script to see both side by side).
#include "game/core/save/SaveCodec.h"
#include "game/core/save/SaveFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using namespace booster::save;

// The runtime's own stream of the default player: 15 variables, 4 attributes, 20 props, the
// selected and earned lists sharing props with the catalogue, sound options.
const SaveDocument& defaultPlayer() {
    static const SaveDocument doc = [] {
        std::ifstream in(fs::path(BOOSTER_SOURCE_DIR) / "tests/data/nrbf/default_player.dat",
                         std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        std::string err;
        auto d = decodeSave(bytes.data(), bytes.size(), err);
        if (!d) throw std::runtime_error("default_player.dat: " + err);
        return *d;
    }();
    return doc;
}

fs::path benchFile() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / "booster_save_bench";
        fs::create_directories(d);
        return d;
    }();
    return dir / "somewhereovertherainbow.dat";
}

void BM_SaveEncode(benchmark::State& state) {
    const SaveDocument& doc = defaultPlayer();
    std::size_t size = 0;
    for (auto _ : state) {
        auto bytes = encodeSave(doc);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SaveEncode);

void BM_SaveDecode(benchmark::State& state) {
    const auto bytes = encodeSave(defaultPlayer());
    for (auto _ : state) {
        std::string err;
        auto doc = decodeSave(bytes.data(), bytes.size(), err);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_SaveDecode);

// The runtime's stream of the same graph is larger (it repeats class metadata).
void BM_SaveDecodeRuntimeStream(benchmark::State& state) {
    std::ifstream in(fs::path(BOOSTER_SOURCE_DIR) / "tests/data/nrbf/default_player.dat", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    for (auto _ : state) {
        std::string err;
        auto doc = decodeSave(bytes.data(), bytes.size(), err);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_SaveDecodeRuntimeStream);

// What the game pays per save: encode, write the temporary file, fsync, rename, fsync the folder.
void BM_SaveEncodeAndAtomicWrite(benchmark::State& state) {
    const SaveDocument& doc = defaultPlayer();
    const fs::path file = benchFile();
    for (auto _ : state) {
        std::string err;
        if (!writeSaveFileAtomically(file, encodeSave(doc), err)) state.SkipWithError(err.c_str());
    }
}
BENCHMARK(BM_SaveEncodeAndAtomicWrite)->Unit(benchmark::kMicrosecond);

void BM_SaveLoadAndDecode(benchmark::State& state) {
    const fs::path file = benchFile();
    std::string err;
    if (!writeSaveFileAtomically(file, encodeSave(defaultPlayer()), err)) state.SkipWithError(err.c_str());
    for (auto _ : state) {
        auto r = loadSaveFile(file);
        if (r.status != SaveFileResult::Status::Loaded) state.SkipWithError(r.message.c_str());
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_SaveLoadAndDecode)->Unit(benchmark::kMicrosecond);

} // namespace
