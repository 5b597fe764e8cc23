/*
 * Checks what the static Vibration functions pass on to the vibrator service of the engine. A
 * recording vibrator stands in for the platform, and the tests compare the patterns, repeat
 * indices and cancels it collected. The vibration setting holds back requests but not cancels, and
 * without a settings service requests go through.
 */
#include "game/feedback/Vibration.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/GameSettings.h"
#include "game/feedback/RecordingVibrator.h"

#include <gtest/gtest.h>

namespace booster {
namespace {

using P = std::vector<std::int64_t>;

class VibrationTest : public ::testing::Test {
  protected:
    // Both members are built before this body runs, so the address of vib is valid although it is
    // declared after e.
    VibrationTest() { e.setService<Vibrator>(&vib); }
    Engine e;
    test::RecordingVibrator vib;
};

TEST_F(VibrationTest, EveryPatternReachesThePlatformAsAuthored) {
    const std::pair<Vibration::vibrationPatern, P> table[] = {
        {Vibration::ButtonTouch1, {0, 50, 10, 25}},
        {Vibration::ButtonTouch2, {0, 50, 20, 25}},
        {Vibration::ButtonTouch3, {0, 50, 50, 25}},
        {Vibration::impact1, {0, 50, 0, 100, 0, 50}},
        {Vibration::impact2, {0, 75, 20, 150, 20, 75}},
        {Vibration::impact3, {0, 75, 35, 150, 35, 75}},
        {Vibration::Wave1, {0, 50, 10, 25}},
        {Vibration::Wave2, {0, 100, 10, 50}},
        {Vibration::Wave3, {0, 150, 10, 75}},
    };
    for (const auto& [pattern, expected] : table) {
        vib.calls.clear();
        Vibration::Vibrate(pattern, -1);
        ASSERT_EQ(vib.calls.size(), 1u) << pattern;
        EXPECT_EQ(vib.calls[0].pattern, expected) << pattern;
        EXPECT_EQ(vib.calls[0].repeat, -1) << pattern;
    }
}

TEST_F(VibrationTest, VibrationOffInTheSettingsPlaysNothingButStillCancels) {
    GameSettings settings;
    settings.vibration = false;
    // The engine keeps a pointer to this object, so the later change of the flag takes effect
    // without registering it again.
    e.setService<GameSettings>(&settings);
    Vibration::Vibrate(Vibration::impact2, -1);
    Vibration::Vibrate(P{0, 40, 10, 40}, 0);
    Vibration::Vibrate(std::int64_t{80});
    Vibration::Vibrate(Vibration::ButtonTouch3, -1); // a spent boost
    EXPECT_TRUE(vib.calls.empty());
    Vibration::Cancel();
    ASSERT_EQ(vib.calls.size(), 1u);
    EXPECT_TRUE(vib.calls[0].cancel);
    settings.vibration = true;
    Vibration::Vibrate(std::int64_t{80});
    // The cancel and the new pulse make two. The four requests made while the setting was off are
    // dropped, not played later.
    EXPECT_EQ(vib.calls.size(), 2u) << "on again, it plays";
}

TEST_F(VibrationTest, RepeatIndexIsPassedOnAndOutOfRangeIndicesPlayNothing) {
    Vibration::Vibrate(Vibration::Wave2, 1);
    ASSERT_EQ(vib.calls.size(), 1u);
    EXPECT_EQ(vib.calls[0].repeat, 1);

    vib.calls.clear();
    for (int bad : {-1, 9, 1000})
        Vibration::Vibrate(bad, -1);
    EXPECT_TRUE(vib.calls.empty());
}

TEST_F(VibrationTest, ImpactPulseFollowsTheRelativeSpeed) {
    // The values follow five milliseconds per unit of speed, cut to whole numbers and held between
    // 0 and 100: 19.99 gives 99.95 and so 99, 30 would give 150 and stops at 100, and -5 ends at
    // 0.
    const std::pair<float, std::int64_t> table[] = {
        {0, 0}, {10, 50}, {19.99f, 99}, {20, 100}, {30, 100}, {-5, 0},
    };
    for (const auto& [speed, ms] : table) {
        vib.calls.clear();
        Vibration::Vibrate(Vibration::impactMilliseconds(speed));
        // A pulse of 0 ms is still passed on, so each speed yields exactly one request.
        ASSERT_EQ(vib.calls.size(), 1u);
        EXPECT_EQ(vib.calls[0].pattern, P{ms}) << speed;
        EXPECT_EQ(vib.calls[0].repeat, -2) << speed;
    }
    // NaN fails every ordered comparison and has no defined conversion to an integer, so it needs
    // a result of its own.
    EXPECT_EQ(Vibration::impactMilliseconds(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST_F(VibrationTest, CancelAndCustomPatternsPassThrough) {
    Vibration::Vibrate(P{5, 10}, 0);
    Vibration::Cancel();
    ASSERT_EQ(vib.calls.size(), 2u);
    EXPECT_EQ(vib.calls[0].pattern, (P{5, 10}));
    EXPECT_TRUE(vib.calls[1].cancel);
}

TEST(VibrationWithoutService, CallsAreDroppedQuietlyNotKeptForALaterVibrator) {
    Engine e;
    LogCapture log;
    Vibration::Vibrate(Vibration::impact1, -1);
    Vibration::Vibrate(P{0, 40}, 0);
    Vibration::Vibrate(40);
    Vibration::Cancel();
    EXPECT_TRUE(log.lines().empty());
    test::RecordingVibrator vib;
    e.setService<Vibrator>(&vib);
    EXPECT_TRUE(vib.calls.empty());
    Vibration::Vibrate(40);
    ASSERT_EQ(vib.calls.size(), 1u) << "the service is looked up at each call";
    EXPECT_EQ(vib.calls[0].pattern, P{40});
    // vib is destroyed before e, as locals go in reverse order, so the engine has to let go of the
    // pointer first.
    e.setService<Vibrator>(nullptr);
}

} // namespace
} // namespace booster
