#pragma once
// The run report's frame figures and its common sections, shared by the desktop and web mains.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

namespace booster {
class Engine;
}

namespace booster::app {

struct FrameStats {
    std::vector<double> costUs;
    std::vector<std::uint64_t> allocations;

    void add(double us, std::uint64_t allocs) {
        costUs.push_back(us);
        allocations.push_back(allocs);
    }
    // Keeps the newest `keep` frames once more than twice as many are held (for runs without end).
    void trim(std::size_t keep);
    // {"medianUs", "p99Us", "maxUs"} of the frame cost.
    nlohmann::json costJson() const;
    // The mean over the second half of the run: start-up and the first frames of a scene allocate.
    double steadyAllocations() const;
};

// The report sections the game registered, with "frames", "gameTime", "scene", "frameCost" and
// "heapAllocationsPerFrame". Call while the scene still runs: the sections read live game state.
nlohmann::json runReport(Engine& engine, const FrameStats& stats);

} // namespace booster::app
