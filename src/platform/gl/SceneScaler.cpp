#include "platform/gl/SceneScaler.h"

#include <algorithm>

namespace booster::gl {

namespace {
// A frame a sixtieth of a second long is the budget: a window whose median is a quarter over it
// runs over; one within 5 % of it is calm.
constexpr double kBudget = 1.0 / 60;
constexpr double kOver = 1.25 * kBudget;
constexpr double kCalm = 1.05 * kBudget;
// A step up that runs over budget within this many seconds failed.
constexpr double kFailWithin = 3;
} // namespace

float SceneScaler::cap() const {
    return std::max(1.0f, std::min(m_ratio, kCap));
}

void SceneScaler::setMode(SceneResolution mode) {
    if (mode == m_mode) return;
    m_mode = mode;
    m_auto = cap();
    restart();
}

void SceneScaler::setPixelRatio(float ratio) {
    ratio = std::max(1.0f, ratio);
    if (ratio == m_ratio) return;
    m_ratio = ratio;
    m_auto = cap();
    restart();
}

void SceneScaler::restart() {
    m_count = 0;
    m_calm = 0;
}

float SceneScaler::pixelsPerPoint() const {
    switch (m_mode) {
    case SceneResolution::Full:
        return m_ratio;
    case SceneResolution::Low:
        return 1;
    case SceneResolution::Auto:
        break;
    }
    return m_adaptive ? m_auto : cap();
}

float SceneScaler::scale() const {
    return std::min(1.0f, pixelsPerPoint() / m_ratio);
}

void SceneScaler::frameInterval(double seconds) {
    if (m_mode != SceneResolution::Auto || !m_adaptive) return;
    if (!(seconds > 0) || seconds > 0.5) return;
    m_clock += seconds;
    m_window[m_count++] = seconds;
    if (m_count == kWindow) judge();
}

void SceneScaler::judge() {
    m_count = 0;
    std::nth_element(m_window.begin(), m_window.begin() + kWindow / 2, m_window.end());
    const double median = m_window[kWindow / 2];
    if (median > kOver) {
        m_calm = 0;
        if (m_auto <= 1) return;
        if (m_clock - m_raisedAt < kFailWithin) {
            m_failedAbove = m_auto;
            m_failedAt = m_clock;
        }
        m_auto = std::max(1.0f, m_auto * kStep);
        return;
    }
    if (median > kCalm) {
        m_calm = 0;
        return;
    }
    if (++m_calm < kCalmWindows || m_auto >= cap()) return;
    const float up = std::min(cap(), m_auto / kStep);
    if (up >= m_failedAbove - 1e-3f && m_clock - m_failedAt < kRetrySeconds) return;
    m_auto = up;
    m_raisedAt = m_clock;
    m_calm = 0;
}

} // namespace booster::gl
