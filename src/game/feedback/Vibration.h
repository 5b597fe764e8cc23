#pragma once
#include "engine/core/Fields.h"

#include <cstdint>
#include <vector>

namespace booster {

class Engine;
class Vibrator;

// The game's haptics: nine named patterns and the single-pulse call, handed to the platform's
// Vibrator service. Without a vibrator service, or with vibration turned off in the player's
// settings (GameSettings), every call but Cancel does nothing.
class Vibration {
  public:
    Vibration() = delete;

    enum vibrationPatern {
        ButtonTouch1 = 0,
        ButtonTouch2 = 1,
        ButtonTouch3 = 2,
        impact1 = 3,
        impact2 = 4,
        impact3 = 5,
        Wave1 = 6,
        Wave2 = 7,
        Wave3 = 8,
    };
    static constexpr int patternCount = 9;

    // Milliseconds alternating off and on, starting with the delay before the first pulse; indexed
    // by vibrationPatern.
    static const std::vector<std::vector<std::int64_t>>& VibrationPaters();

    // repeat -1 plays once; otherwise the index from which the platform repeats until Cancel().
    // A pattern index outside 0..8 plays nothing.
    static void Vibrate(int pattern, int repeat);
    static void Vibrate(const std::vector<std::int64_t>& pattern, int repeat);
    static void Vibrate(std::int64_t milliseconds);
    static void Cancel();
    static bool HasVibrator() { return true; }
    static bool isAndroid() { return true; }

    // The pulse length for a block hit: relative speed / 20 clamped to [0, 1], times 100 ms,
    // truncated (0 to 100 ms).
    static std::int64_t impactMilliseconds(float relativeSpeed);

    // Makes the pattern table (at start-up, so that the first buzz in play allocates nothing).
    static void prepare();

  private:
    static Vibrator* vibrator();
};

} // namespace booster

BOOSTER_ENUM_NAMES(booster::Vibration::vibrationPatern, "ButtonTouch1", "ButtonTouch2", "ButtonTouch3",
                   "impact1", "impact2", "impact3", "Wave1", "Wave2", "Wave3")
