#include "FlightFixture.h"

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

namespace booster::test {
namespace {

using QuickTap = FlightFixture;

// Phones deliver a short tap as a press and a release in the same frame; the controls must still
// see both, or the clock stays slowed and the rocket never leaves the pad.
TEST_F(QuickTap, PressAndReleaseInOneFrameLaunchesAndLeavesTheClockAtFullSpeed) {
    waitGame(0.3);
    press();
    release();
    frames(3);
    EXPECT_FALSE(controls()->hold);
    EXPECT_TRUE(body()->useGravity) << "launched";
    EXPECT_FLOAT_EQ(var("CurrentTankLoad"), kTank - 1);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(QuickTap, TwoTapsInOneFrameAreBothSeenAndLeaveNoAimBehind) {
    waitGame(0.3);
    press();
    release();
    press();
    release();
    frames(4);
    EXPECT_FLOAT_EQ(var("CurrentTankLoad"), kTank - 1)
        << "the second tap's release falls inside the cooldown";
    EXPECT_FALSE(controls()->hold);
    EXPECT_EQ(Time::timeScale(), 1);
    waitGame(0.3);
    press();
    release();
    frames(3);
    EXPECT_FLOAT_EQ(var("CurrentTankLoad"), kTank - 2);
    EXPECT_EQ(Time::timeScale(), 1);
}

} // namespace
} // namespace booster::test
