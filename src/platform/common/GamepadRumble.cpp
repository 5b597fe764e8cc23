#include "platform/common/GamepadRumble.h"

#include <algorithm>

namespace booster {

namespace {
// Longer pulses than this are data errors; the motor is kept to something a hand can bear.
constexpr std::int64_t kMaxPulseMs = 10000;
} // namespace

void GamepadRumble::vibrate(std::int64_t ms) {
    m_pattern.clear();
    if (ms <= 0) return;
    m_motor(static_cast<int>(std::min(ms, kMaxPulseMs)));
}

void GamepadRumble::vibrate(const std::vector<std::int64_t>& pattern, int repeat) {
    cancel();
    if (pattern.empty()) return;
    m_pattern = pattern;
    for (auto& d : m_pattern)
        d = std::clamp<std::int64_t>(d, 0, kMaxPulseMs);
    // A repeat index outside the pattern, or a repeating part without any length, plays once.
    m_repeat = -1;
    if (repeat >= 0 && static_cast<std::size_t>(repeat) < m_pattern.size()) {
        std::int64_t loop = 0;
        for (std::size_t i = static_cast<std::size_t>(repeat); i < m_pattern.size(); ++i)
            loop += m_pattern[i];
        if (loop > 0) m_repeat = repeat;
    }
    m_step = 0;
    m_started = false;
}

void GamepadRumble::cancel() {
    const bool was = !m_pattern.empty();
    m_pattern.clear();
    m_started = false;
    if (was) m_motor(0);
}

void GamepadRumble::startStep(double nowMs) {
    const std::int64_t d = m_pattern[m_step];
    m_stepEnd = nowMs + static_cast<double>(d);
    // Even steps are pauses, odd ones pulses.
    if (m_step % 2 == 1 && d > 0)
        m_motor(static_cast<int>(d));
    else
        m_motor(0);
}

void GamepadRumble::tick(double nowMs) {
    if (m_pattern.empty()) return;
    if (!m_started) {
        m_started = true;
        m_step = 0;
        startStep(nowMs);
    }
    // Several short steps may fall within one tick; each repeating pass has a length > 0.
    while (!m_pattern.empty() && nowMs >= m_stepEnd) {
        const double end = m_stepEnd;
        if (++m_step >= m_pattern.size()) {
            if (m_repeat < 0) {
                m_pattern.clear();
                m_motor(0);
                return;
            }
            m_step = static_cast<std::size_t>(m_repeat);
        }
        startStep(end);
    }
}

} // namespace booster
