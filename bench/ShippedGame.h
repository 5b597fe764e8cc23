#pragma once
// What the benchmarks of a scene load and a panel's opening share: the shipped game in a headless
// engine at 540x960 (null backends, local services) over a data folder of its own, empty at the
// start and removed after, and the timing of an action's frame and the frame after it.
#include "engine/core/AllocCounter.h"
#include "engine/core/Engine.h"
#include "game/feedback/GameServices.h"
#include "platform/local/LocalServices.h"
#include "platform/null/NullBackends.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace booster::bench {

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A folder under the system's temporary one, emptied when made and removed when it goes.
struct ScratchFolder {
    explicit ScratchFolder(const char* name) : path(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

inline EngineConfig shippedConfig(const std::filesystem::path& dataDir) {
    EngineConfig cfg;
    cfg.dataRoot = BOOSTER_SOURCE_DIR "/data";
    cfg.dataDir = dataDir.string();
    cfg.headless = true;
    cfg.screenWidth = 540;
    cfg.screenHeight = 960;
    return cfg;
}

// The members in the order the game starts them: the folder, the engine with the game's services,
// the local services, then (in the constructor) the null backends and the data.
struct ShippedGame {
    explicit ShippedGame(const char* folderName)
        : folder(folderName), engine(shippedConfig(folder.path)), services(withGameServices(engine)) {
        installNullBackends(engine);
        loaded = engine.loadData();
    }
    ~ShippedGame() { engine.shutdown(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(kDt);
    }

    static constexpr double kDt = 1.0 / 60;

    ScratchFolder folder;
    Engine engine;
    LocalServices services;
    bool loaded = false;

  private:
    static Engine& withGameServices(Engine& e) {
        installGameServices(e);
        return e;
    }
};

// The frame in which an action happens and the frame after it: their wall times, the heap
// allocations of both, and the slowest of either over all the measurements.
struct TwoFrames {
    std::vector<double> first, next, allocations;
    double most = 0;

    template <class Action> void measure(Engine& e, Action&& action) {
        const std::uint64_t a0 = alloc::count();
        const auto t0 = std::chrono::steady_clock::now();
        action();
        e.frame(ShippedGame::kDt);
        const auto t1 = std::chrono::steady_clock::now();
        e.frame(ShippedGame::kDt);
        const auto t2 = std::chrono::steady_clock::now();
        allocations.push_back(static_cast<double>(alloc::count() - a0));
        first.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        next.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
        most = std::max({most, first.back(), next.back()});
    }
};

} // namespace booster::bench
