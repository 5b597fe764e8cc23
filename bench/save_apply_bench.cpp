// The save file against the live game: the default player's graph as live data assets, saved the
// way the game saves (SaveObject from the player, encode, atomic write) and loaded the way it loads
// at start-up (read, decode, apply to the player). tools/nrbf/bench_dotnet.sh sets these beside the
// .NET runtime's BinaryFormatter on the same graph.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/FloatVariable.h"
#include "game/core/PropBase.h"
#include "game/core/SaveHooks.h"
#include "game/core/SaveManager.h"
#include "game/core/SaveObject.h"
#include "game/core/SoundOptions.h"
#include "game/core/Upgradableproperty.h"
#include "game/core/ZepBooster.h"
#include "game/core/save/SaveCodec.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using namespace booster;

// The live player whose assets carry the names, classes and values of the runtime's stream of the
// default player (15 variables, 4 attributes, 20 props, 3 selected, 5 earned, sound options).
struct LivePlayer {
    fs::path folder = fs::temp_directory_path() / "booster_save_apply_bench";
    std::unique_ptr<Engine> engine;
    ZepBooster* player = nullptr;

    LivePlayer() {
        EngineConfig cfg;
        cfg.dataDir = folder.string();
        engine = std::make_unique<Engine>(cfg);
        SaveManager::install(*engine);
        Log::setEcho(false);
        std::ifstream in(fs::path(BOOSTER_SOURCE_DIR) / "tests/data/nrbf/default_player.dat",
                         std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        std::string err;
        auto d = save::decodeSave(bytes.data(), bytes.size(), err);
        if (!d) throw std::runtime_error("default_player.dat: " + err);

        AssetDatabase& a = engine->assets();
        GameObject* rocket =
            a.addTemplate("Rocket", {{"name", "Rocket"}, {"components", {{{"kind", "Rigidbody"}}}}}, "bench");
        GameObject* flame = a.addTemplate("Flame", {{"name", "Flame"}}, "bench");
        std::vector<Asset*> live;
        for (const save::SaveAsset& s : d->assets)
            live.push_back(create(s, rocket, flame));
        player = a.create<ZepBooster>("PlayerZepBooster");
        fill(player->_Data_Base, d->_Data_Base, live);
        fill(player->_Data_Idle, d->_Data_Idle, live);
        fill(player->_Data_Realtime, d->_Data_Realtime, live);
        fill(player->_Data_Attributes, d->_Data_Attributes, live);
        fill(player->_Data_Props, d->_Data_Props, live);
        fill(player->_Data_SelectedProps, d->_Data_SelectedProps, live);
        fill(player->_Data_EarnedProps, d->_Data_EarnedProps, live);
        player->soundOptions = a.create<SoundOptions>("SoundOptions");
    }
    ~LivePlayer() {
        engine.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    Asset* create(const save::SaveAsset& s, GameObject* rocket, GameObject* flame) {
        AssetDatabase& a = engine->assets();
        if (const auto* v = std::get_if<save::VariableEntry>(&s)) {
            FloatVariable* x = v->className == "FloatAlarmingVariable"
                                   ? a.create<FloatAlarmingVariable>(v->name)
                                   : a.create<FloatVariable>(v->name);
            x->setValue(v->value);
            return x;
        }
        if (const auto* at = std::get_if<save::AttributeEntry>(&s)) {
            Upgradableproperty* x = nullptr;
            if (at->className == "BoosterPower")
                x = a.create<BoosterPower>(at->name);
            else if (at->className == "BoosterTank")
                x = a.create<BoosterTank>(at->name);
            else if (at->className == "LaunchPad")
                x = a.create<LaunchPad>(at->name);
            else
                x = a.create<AirSupport>(at->name);
            x->currentValue = at->value;
            x->UpgradeStep = at->step;
            return x;
        }
        const auto& p = std::get<save::PropEntry>(s);
        PropBase* x = nullptr;
        if (p.className == "RocketSkin")
            x = a.create<RocketSkin>(p.name), x->prefab = rocket;
        else if (p.className == "BoosterSkin")
            x = a.create<BoosterSkin>(p.name), x->prefab = flame;
        else if (p.className == "ParkTheme")
            x = a.create<ParkTheme>(p.name);
        else
            x = a.create<LaunchpadTheme>(p.name);
        return x;
    }
    template <class T>
    static void fill(std::vector<Ref<T>>& out, const std::vector<std::size_t>& slots,
                     const std::vector<Asset*>& live) {
        for (std::size_t i : slots)
            out.emplace_back(i < live.size() ? dynamic_cast<T*>(live[i]) : nullptr);
    }
};

LivePlayer& livePlayer() {
    static LivePlayer p;
    return p;
}

// The save object from the live player and its stream, in memory.
void BM_SaveGameBuildAndEncode(benchmark::State& state) {
    LivePlayer& p = livePlayer();
    std::size_t size = 0;
    for (auto _ : state) {
        auto bytes = save::encodeSave(SaveObject(*p.player).document());
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SaveGameBuildAndEncode);

// What a save moment pays: the save object from the live player, encode, temporary file, fsync,
// rename, fsync of the folder.
void BM_SaveGameSaveData(benchmark::State& state) {
    LivePlayer& p = livePlayer();
    for (auto _ : state)
        SaveManager::SaveData(SaveObject(*p.player), SaveHooks::SaveFile);
    state.counters["bytes"] = static_cast<double>(fs::file_size(SaveManager::pathOf(SaveHooks::SaveFile)));
}
BENCHMARK(BM_SaveGameSaveData)->Unit(benchmark::kMicrosecond);

// The start-up load: read and decode the file, then apply it to the live player (variables,
// attributes, earned and selected props, sound options, the rocket and booster cloned again).
// The three selections' own saves are left out here (a hook that writes nothing): they are
// BM_SaveGameSaveData's cost each.
void BM_SaveGameLoadAndApply(benchmark::State& state) {
    LivePlayer& p = livePlayer();
    SaveManager::SaveData(SaveObject(*p.player), SaveHooks::SaveFile);
    const SaveHooks::Hooks game = SaveHooks::install(
        *p.engine, {[](ZepBooster&, const std::string&) {},
                    [](ZepBooster&, const std::string&) { return SaveHooks::LoadResult::NoFile; }});
    std::int64_t n = 0;
    for (auto _ : state) {
        auto stored = SaveManager::LoadData(SaveHooks::SaveFile);
        if (!stored) {
            state.SkipWithError("the save file did not load");
            break;
        }
        stored->Load(*p.player);
        if (++n % 256 == 0) { // the replaced rockets are destroyed at the end of a frame
            state.PauseTiming();
            p.engine->frame(1.0 / 60);
            state.ResumeTiming();
        }
    }
    SaveHooks::install(*p.engine, game);
    state.counters["bytes"] = static_cast<double>(fs::file_size(SaveManager::pathOf(SaveHooks::SaveFile)));
}
BENCHMARK(BM_SaveGameLoadAndApply)->Unit(benchmark::kMicrosecond);

// Decode from memory and apply: the load without the file system.
void BM_SaveGameDecodeAndApply(benchmark::State& state) {
    LivePlayer& p = livePlayer();
    const auto bytes = save::encodeSave(SaveObject(*p.player).document());
    const SaveHooks::Hooks game = SaveHooks::install(
        *p.engine, {[](ZepBooster&, const std::string&) {},
                    [](ZepBooster&, const std::string&) { return SaveHooks::LoadResult::NoFile; }});
    std::int64_t n = 0;
    for (auto _ : state) {
        std::string err;
        auto d = save::decodeSave(bytes.data(), bytes.size(), err);
        if (!d) {
            state.SkipWithError(err.c_str());
            break;
        }
        SaveObject(std::move(*d)).Load(*p.player);
        if (++n % 256 == 0) {
            state.PauseTiming();
            p.engine->frame(1.0 / 60);
            state.ResumeTiming();
        }
    }
    SaveHooks::install(*p.engine, game);
}
BENCHMARK(BM_SaveGameDecodeAndApply)->Unit(benchmark::kMicrosecond);

// Apply alone, from a decoded document in memory.
void BM_SaveGameApply(benchmark::State& state) {
    LivePlayer& p = livePlayer();
    const SaveObject stored(SaveObject(*p.player).document());
    const SaveHooks::Hooks game = SaveHooks::install(
        *p.engine, {[](ZepBooster&, const std::string&) {},
                    [](ZepBooster&, const std::string&) { return SaveHooks::LoadResult::NoFile; }});
    std::int64_t n = 0;
    for (auto _ : state) {
        stored.Load(*p.player);
        if (++n % 256 == 0) {
            state.PauseTiming();
            p.engine->frame(1.0 / 60);
            state.ResumeTiming();
        }
    }
    SaveHooks::install(*p.engine, game);
}
BENCHMARK(BM_SaveGameApply)->Unit(benchmark::kMicrosecond);

} // namespace
