#pragma once
#include "engine/services/Vibrator.h"

#include <cstdint>
#include <vector>

namespace booster::test {

// Keeps every request, in order, for the tests to compare.
class RecordingVibrator : public Vibrator {
  public:
    struct Call {
        std::vector<std::int64_t> pattern; // a single pulse is {ms}
        int repeat = 0;                    // -2 marks a single pulse
        bool cancel = false;
    };
    void vibrate(std::int64_t milliseconds) override { calls.push_back({{milliseconds}, -2, false}); }
    void vibrate(const std::vector<std::int64_t>& pattern, int repeat) override {
        calls.push_back({pattern, repeat, false});
    }
    void cancel() override { calls.push_back({{}, 0, true}); }
    std::vector<Call> calls;
};

} // namespace booster::test
