// Vibration patterns played as gamepad rumble, against a recording motor.
#include "platform/common/GamepadRumble.h"

#include <gtest/gtest.h>

using namespace booster;

namespace {

struct Motor {
    std::vector<int> calls; // each start (ms) or stop (0)
    // The callback holds `this`, so a Motor must stay where it was made: a copy would go on
    // recording into the first one.
    GamepadRumble rumble{[this](int ms) {
        calls.push_back(ms);
        return true;
    }};
};

} // namespace

TEST(GamepadRumble, OnePulseStartsTheMotorOnce) {
    Motor m;
    m.rumble.vibrate(50);
    m.rumble.vibrate(0);
    m.rumble.vibrate(-5);
    // Far beyond what the motor's int can hold, so the cap has to apply before the value is
    // narrowed.
    m.rumble.vibrate(INT64_MAX);
    EXPECT_EQ(m.calls, (std::vector<int>{50, 10000})) << "nothing for zero or less; long pulses are capped";
}

TEST(GamepadRumble, PatternAlternatesPausesAndPulses) {
    Motor m;
    // Entries alternate pause and pulse. The first tick, at 1000, starts the clock: pulse until
    // 1100, pause until 1150, pulse until 1350.
    m.rumble.vibrate({0, 100, 50, 200}, -1);
    m.rumble.tick(1000);
    EXPECT_EQ(m.calls, (std::vector<int>{0, 100})) << "no delay, then the first pulse";
    m.rumble.tick(1099);
    EXPECT_EQ(m.calls.size(), 2u);
    m.rumble.tick(1100);
    m.rumble.tick(1150);
    EXPECT_EQ(m.calls, (std::vector<int>{0, 100, 0, 200}));
    m.rumble.tick(1350);
    EXPECT_EQ(m.calls.back(), 0);
    EXPECT_FALSE(m.rumble.patternRunning()) << "played once";
}

TEST(GamepadRumble, RepeatLoopsFromItsIndexUntilCancelled) {
    Motor m;
    m.rumble.vibrate({10, 20, 30, 40}, 2);
    m.rumble.tick(0);
    // The first pass takes 100 ms and makes the first four calls. After it only the pause of 30
    // and the pulse of 40 repeat, every 70 ms, so later calls can only be 0 or 40.
    m.rumble.tick(5000); // many passes fall within one late tick
    EXPECT_TRUE(m.rumble.patternRunning());
    const auto n = m.calls.size();
    EXPECT_GT(n, 10u);
    for (std::size_t i = 4; i < n; ++i)
        EXPECT_TRUE(m.calls[i] == 0 || m.calls[i] == 40) << i;
    m.rumble.cancel();
    EXPECT_EQ(m.calls.back(), 0);
    EXPECT_FALSE(m.rumble.patternRunning());
}

TEST(GamepadRumble, RepeatsWithoutLengthOrOutOfRangePlayOnce) {
    for (auto [pattern, repeat] :
         {std::pair<std::vector<std::int64_t>, int>{{0, 50, 0, 0}, 2}, {{0, 50}, 7}, {{-10, 50}, -3}}) {
        Motor m;
        m.rumble.vibrate(pattern, repeat);
        m.rumble.tick(0);
        m.rumble.tick(100);
        EXPECT_FALSE(m.rumble.patternRunning()) << "repeat " << repeat;
    }
    Motor m;
    // An empty pattern does not even send a stop.
    m.rumble.vibrate({}, 0);
    m.rumble.tick(0);
    EXPECT_TRUE(m.calls.empty());
}
