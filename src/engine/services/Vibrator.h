#pragma once
#include <cstdint>
#include <vector>

namespace booster {

// The device's haptics. Calls return at once; the platform plays on its own and reports nothing.
class Vibrator {
  public:
    virtual ~Vibrator() = default;
    // One pulse of `milliseconds`.
    virtual void vibrate(std::int64_t milliseconds) = 0;
    // Durations in ms alternating off and on, starting with the delay before the first pulse.
    // repeat -1 plays once; otherwise the index from which the pattern repeats until cancel().
    virtual void vibrate(const std::vector<std::int64_t>& pattern, int repeat) = 0;
    virtual void cancel() = 0;
};

} // namespace booster
