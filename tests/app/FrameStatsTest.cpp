#include "app/FrameStats.h"
#include "engine/core/AllocCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace booster;
using app::FrameStats;
using app::QuantileHistogram;

// Recording a frame never allocates, so an hours-long run holds its statistics in the memory it
// started with.
TEST(FrameStats, RecordingFramesAllocatesNothing) {
    auto stats = std::make_unique<FrameStats>();
    alloc::Scope scope;
    for (int i = 0; i < 2'000'000; ++i) {
        stats->addFrame(100.0 + i % 37, static_cast<std::uint64_t>(i % 5), i / 60.0);
        stats->addFrameInterval(16'667.0);
    }
    EXPECT_EQ(scope.allocations(), 0u);
}

// Quantiles read from the histogram agree with the sorted samples to within the bucket width.
TEST(FrameStats, QuantilesAgreeWithTheSortedSamples) {
    struct Case {
        const char* name;
        std::function<double(int)> sample;
        int count;
    };
    const Case cases[] = {
        {"uniform 1..1000", [](int i) { return 1.0 + i % 1000; }, 100'000},
        {"constant", [](int) { return 250.0; }, 1'000},
        {"one slow frame in a hundred", [](int i) { return i % 100 == 0 ? 40'000.0 : 900.0 + i % 7; },
         50'000},
        {"below the lowest bucket", [](int i) { return 0.01 * (1 + i % 3); }, 300},
        {"single sample", [](int) { return 1234.5; }, 1},
    };
    for (const Case& c : cases) {
        QuantileHistogram h;
        std::vector<double> sorted;
        for (int i = 0; i < c.count; ++i) {
            h.add(c.sample(i));
            sorted.push_back(c.sample(i));
        }
        std::sort(sorted.begin(), sorted.end());
        for (double q : {0.0, 0.5, 0.99, 1.0}) {
            const double exact = sorted[static_cast<std::size_t>(q * (sorted.size() - 1) + 0.5)];
            const double tolerance = std::max(exact * 0.011, QuantileHistogram::kLowest);
            EXPECT_NEAR(h.quantile(q), exact, tolerance) << c.name << " q=" << q;
        }
        EXPECT_EQ(h.max(), sorted.back()) << c.name;
    }
    EXPECT_EQ(QuantileHistogram().quantile(0.5), 0);
}

TEST(FrameStats, ReportsFrameTimeInMillisecondsBesideTheCost) {
    FrameStats stats;
    for (int i = 0; i < 1000; ++i) {
        stats.addFrame(2000.0, 0, i / 60.0);
        stats.addFrameInterval(i % 100 >= 98 ? 50'000.0 : 16'667.0); // 2 % slow frames
    }
    const auto t = stats.frameTimeJson();
    EXPECT_NEAR(t["medianMs"].get<double>(), 16.667, 0.17);
    EXPECT_NEAR(t["p99Ms"].get<double>(), 50.0, 0.5);
    EXPECT_NEAR(stats.costJson()["medianUs"].get<double>(), 2000.0, 1e-9);
}

// The steady figure is the mean of the run's second half, however long the run; the maximum skips
// the first second, when scenes load.
TEST(FrameStats, SteadyAllocationsAreTheSecondHalfAndTheMaximumSkipsTheFirstSecond) {
    struct Case {
        int frames;
        double expectedMean;
    };
    for (const Case c : {Case{10, 1.0}, Case{1001, 1.0}, Case{100'000, 1.0}, Case{3'000'001, 1.0}}) {
        FrameStats stats;
        for (int i = 0; i < c.frames; ++i) {
            // A heavy first half, then one allocation a frame.
            stats.addFrame(1.0, i < c.frames / 2 ? 50u : 1u, i / 60.0);
        }
        EXPECT_NEAR(stats.steadyAllocations(), c.expectedMean, 1e-9) << c.frames;
    }
    FrameStats stats;
    for (int i = 0; i < 600; ++i)
        stats.addFrame(1.0, i < 60 ? 900u : (i == 300 ? 7u : 1u), i / 60.0);
    EXPECT_EQ(stats.maxAllocationsAfterFirstSecond(), 7u);
    EXPECT_EQ(FrameStats().steadyAllocations(), 0);
}
