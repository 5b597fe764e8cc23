#include "game/feedback/Vibration.h"

#include "engine/core/Engine.h"
#include "engine/services/Vibrator.h"
#include "game/core/GameSettings.h"

#include <algorithm>

namespace booster {

void Vibration::prepare() {
    VibrationPaters(); // the table is made now, not at the first buzz in play
}

const std::vector<std::vector<std::int64_t>>& Vibration::VibrationPaters() {
    static const std::vector<std::vector<std::int64_t>> patterns = {
        {0, 50, 10, 25},          // ButtonTouch1
        {0, 50, 20, 25},          // ButtonTouch2
        {0, 50, 50, 25},          // ButtonTouch3
        {0, 50, 0, 100, 0, 50},   // impact1: one 200 ms buzz in three segments
        {0, 75, 20, 150, 20, 75}, // impact2
        {0, 75, 35, 150, 35, 75}, // impact3
        {0, 50, 10, 25},          // Wave1, the same as ButtonTouch1
        {0, 100, 10, 50},         // Wave2
        {0, 150, 10, 75},         // Wave3
    };
    return patterns;
}

Vibrator* Vibration::vibrator() {
    Engine* e = Engine::instance();
    return e ? e->service<Vibrator>() : nullptr;
}

void Vibration::Vibrate(int pattern, int repeat) {
    if (pattern < 0 || pattern >= patternCount) return;
    Vibrate(VibrationPaters()[static_cast<std::size_t>(pattern)], repeat);
}

// The player's vibration switch gates every pulse here; Cancel always passes.
void Vibration::Vibrate(const std::vector<std::int64_t>& pattern, int repeat) {
    if (!GameSettings::vibrationOn()) return;
    if (Vibrator* v = vibrator()) v->vibrate(pattern, repeat);
}

void Vibration::Vibrate(std::int64_t milliseconds) {
    if (!GameSettings::vibrationOn()) return;
    if (Vibrator* v = vibrator()) v->vibrate(milliseconds);
}

void Vibration::Cancel() {
    if (Vibrator* v = vibrator()) v->cancel();
}

std::int64_t Vibration::impactMilliseconds(float relativeSpeed) {
    const float t = std::clamp(relativeSpeed / 20.0f, 0.0f, 1.0f); // NaN stays NaN here
    if (!(t >= 0.0f)) return 0;
    return static_cast<std::int64_t>(t * 100.0f);
}

} // namespace booster
