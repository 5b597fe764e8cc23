/*
 * Condenses per-frame cost and allocation samples into a few figures and adds them, with the
 * engine's frame count, time and scene name, to the sections collected from the game.
 */
#include "app/RunReport.h"

#include "engine/core/Engine.h"
#include "engine/core/Report.h"

#include <algorithm>

namespace booster::app {

void FrameStats::trim(std::size_t keep) {
    // Waiting for twice `keep` spreads the cost of erasing from the front: with keep 100, nothing
    // moves until the 201st frame, then 100 remain.
    if (costUs.size() <= 2 * keep) return;
    costUs.erase(costUs.begin(), costUs.end() - static_cast<std::ptrdiff_t>(keep));
    allocations.erase(allocations.begin(), allocations.end() - static_cast<std::ptrdiff_t>(keep));
}

nlohmann::json FrameStats::costJson() const {
    if (costUs.empty()) return {{"medianUs", 0}, {"p99Us", 0}, {"maxUs", 0}};
    std::vector<double> s = costUs;
    std::sort(s.begin(), s.end());
    // Rounds to the nearest rank: five frames give index 2 for the median and 4 for p99.
    auto at = [&](double q) { return s[std::min(s.size() - 1, static_cast<std::size_t>(q * static_cast<double>(s.size() - 1) + 0.5))]; };
    return {{"medianUs", at(0.5)}, {"p99Us", at(0.99)}, {"maxUs", s.back()}};
}

double FrameStats::steadyAllocations() const {
    if (allocations.empty()) return 0;
    // Five frames average the last three; a single frame averages itself, so the divisor is at
    // least 1.
    const std::size_t from = allocations.size() / 2;
    double sum = 0;
    for (std::size_t i = from; i < allocations.size(); ++i) sum += static_cast<double>(allocations[i]);
    return sum / static_cast<double>(allocations.size() - from);
}

nlohmann::json runReport(Engine& engine, const FrameStats& stats) {
    nlohmann::json report = ReportSections::collect();
    report["frames"] = engine.time().frameCount;
    report["gameTime"] = engine.time().time;
    report["scene"] = engine.activeScene().name();
    report["frameCost"] = stats.costJson();
    report["heapAllocationsPerFrame"] = stats.steadyAllocations();
    return report;
}

} // namespace booster::app
