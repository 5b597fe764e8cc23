/*
 * Keeps frame costs and intervals as bucket counts and allocation totals as sparse running sums,
 * so quantiles and means come out without storing samples. Each frame feeds the histogram and the
 * marks, and the JSON methods read them back, turning interval microseconds into milliseconds.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>

namespace booster::app {

namespace {
int bucketOf(double v) {
    if (!(v >= QuantileHistogram::kLowest)) return 0; // also NaN
    // Bucket i starts at kLowest * kRatio^(i - 1): 0.1 gives log 0 and so bucket 1, leaving bucket
    // 0 for smaller values.
    const double i =
        std::floor(std::log(v / QuantileHistogram::kLowest) / std::log(QuantileHistogram::kRatio)) + 1;
    return static_cast<int>(std::min<double>(i, QuantileHistogram::kBuckets - 1));
}

// The geometric middle of a bucket (bucket 0 holds [0, kLowest)).
double middleOf(int bucket) {
    if (bucket == 0) return QuantileHistogram::kLowest / 2;
    return QuantileHistogram::kLowest * std::pow(QuantileHistogram::kRatio, bucket - 0.5);
}
} // namespace

void QuantileHistogram::add(double value) {
    // One infinity would stick in m_max, and a NaN first sample would defeat every later min and
    // max comparison.
    if (!std::isfinite(value)) return;
    if (value < 0) value = 0;
    ++m_buckets[static_cast<std::size_t>(bucketOf(value))];
    if (m_count == 0 || value < m_min) m_min = value;
    if (m_count == 0 || value > m_max) m_max = value;
    ++m_count;
}

double QuantileHistogram::quantile(double q) const {
    if (m_count == 0) return 0;
    q = std::clamp(q, 0.0, 1.0);
    // Ranks count from 0, hence `seen > rank` below: 4 samples at q = 0.5 give rank 2, the third
    // smallest.
    const auto rank = static_cast<std::uint64_t>(q * static_cast<double>(m_count - 1) + 0.5);
    std::uint64_t seen = 0;
    for (int b = 0; b < kBuckets; ++b) {
        seen += m_buckets[static_cast<std::size_t>(b)];
        if (seen > rank) return std::clamp(middleOf(b), m_min, m_max);
    }
    return m_max;
}

void FrameStats::addFrame(double costUs, std::uint64_t allocations, double unscaledTimeAtStart) {
    m_cost.add(costUs);
    if (m_frames % m_stride == 0) {
        // At frame 1024 marks 0, 2, 4... move to slots 0 to 511, and slot 512 then stands for
        // frame 512 * 2.
        if (m_frames / m_stride == kMarks) {
            for (std::size_t i = 0; i < kMarks / 2; ++i)
                m_marks[i] = m_marks[2 * i];
            m_markCount = kMarks / 2;
            m_stride *= 2;
        }
        // Taken before this frame's allocations are added, so the mark covers earlier frames only.
        m_marks[m_markCount++] = m_allocations;
    }
    m_allocations += allocations;
    ++m_frames;
    if (unscaledTimeAtStart >= 1.0) m_maxAllocations = std::max(m_maxAllocations, allocations);
}

nlohmann::json FrameStats::costJson() const {
    return {{"medianUs", m_cost.quantile(0.5)}, {"p99Us", m_cost.quantile(0.99)}, {"maxUs", m_cost.max()}};
}

nlohmann::json FrameStats::frameTimeJson() const {
    return {{"medianMs", m_interval.quantile(0.5) / 1000.0}, {"p99Ms", m_interval.quantile(0.99) / 1000.0}};
}

double FrameStats::steadyAllocations() const {
    if (m_frames == 0) return 0;
    const std::uint64_t half = m_frames / 2;
    // Rounds up to a marked frame: 3004 frames at stride 4 give half 1502, mark 376, start 1504.
    // The last mark lies on a counted frame, so the divisor stays above 0.
    const std::size_t mark =
        std::min<std::size_t>(static_cast<std::size_t>((half + m_stride - 1) / m_stride), m_markCount - 1);
    const std::uint64_t from = mark * m_stride;
    return static_cast<double>(m_allocations - m_marks[mark]) / static_cast<double>(m_frames - from);
}

} // namespace booster::app
