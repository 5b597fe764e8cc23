#pragma once
// The frame statistics of a run, kept in memory that does not grow with the run's length: a run of
// ten hours costs what a run of ten seconds costs.
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>

namespace booster::app {

// A histogram over log-spaced buckets (each 1 % wider than the one before, from 0.1 to 1e8) for
// the quantiles of a positive quantity. A quantile is read to within 1 % of the sampled value;
// values below 0.1 share the first bucket, values above 1e8 the last.
class QuantileHistogram {
  public:
    void add(double value);
    // The value at rank round(q * (count - 1)) of the sorted samples, as a bucket's midpoint
    // clamped to the smallest and largest sample; 0 when nothing was added.
    double quantile(double q) const;
    double max() const { return m_count ? m_max : 0; }
    std::uint64_t count() const { return m_count; }

    static constexpr double kLowest = 0.1;
    static constexpr double kRatio = 1.01;
    static constexpr int kBuckets = 2084; // ceil(log(1e8 / 0.1) / log(1.01)) + 1

  private:
    std::array<std::uint64_t, kBuckets> m_buckets{};
    std::uint64_t m_count = 0;
    double m_min = 0;
    double m_max = 0;
};

class FrameStats {
  public:
    // One frame: what engine.frame() cost (µs), the heap allocations it made, and the unscaled
    // time (s) at its start.
    void addFrame(double costUs, std::uint64_t allocations, double unscaledTimeAtStart);
    // The wall time (µs) from one frame's start to the next one's, presenting included.
    void addFrameInterval(double us) { m_interval.add(us); }

    // {medianUs, p99Us, maxUs} of the frame cost.
    nlohmann::json costJson() const;
    // {medianMs, p99Ms} of the wall time between frame starts.
    nlohmann::json frameTimeJson() const;
    // The mean allocations per frame over the second half of the run: start-up and the first
    // frames of a scene allocate. Exact up to kMarks frames; longer runs start the mean up to
    // 2 * run length / kMarks frames after the middle.
    double steadyAllocations() const;
    // The most allocations of any one frame that started after the first second.
    std::uint64_t maxAllocationsAfterFirstSecond() const { return m_maxAllocations; }

    static constexpr std::size_t kMarks = 1024;

  private:
    QuantileHistogram m_cost;
    QuantileHistogram m_interval;
    // m_marks[i]: the allocations of all frames before frame i * m_stride. The stride doubles
    // (dropping every other mark) whenever the marks are full.
    std::array<std::uint64_t, kMarks> m_marks{};
    std::size_t m_markCount = 0;
    std::uint64_t m_stride = 1;
    std::uint64_t m_frames = 0;
    std::uint64_t m_allocations = 0;
    std::uint64_t m_maxAllocations = 0;
};

} // namespace booster::app
