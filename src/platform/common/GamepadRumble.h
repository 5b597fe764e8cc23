#pragma once
// Vibration as gamepad rumble: the desktop form of the phone's vibrator. With no pad that can
// rumble it does nothing. Patterns (off, on, off, on, ... in ms) are played by tick(), which the
// platform calls from its event pump.
#include "engine/services/Vibrator.h"

#include <functional>
#include <vector>

namespace booster {

class GamepadRumble final : public Vibrator {
  public:
    // Starts (ms > 0) or stops (ms == 0) the motors for `ms`; false when no pad rumbles.
    using Motor = std::function<bool(int ms)>;
    explicit GamepadRumble(Motor motor) : m_motor(std::move(motor)) {}

    void vibrate(std::int64_t milliseconds) override;
    void vibrate(const std::vector<std::int64_t>& pattern, int repeat) override;
    void cancel() override;

    // Advances the pattern to `nowMs` (a monotonic clock in milliseconds).
    void tick(double nowMs);
    bool patternRunning() const { return !m_pattern.empty(); }

  private:
    void startStep(double nowMs);

    Motor m_motor;
    std::vector<std::int64_t> m_pattern;
    int m_repeat = -1;
    std::size_t m_step = 0;
    double m_stepEnd = 0;
    bool m_started = false;
};

} // namespace booster
