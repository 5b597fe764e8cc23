/*
 * Steps the lens bump by hand and checks its course: after fire() it dives to RiseTo, comes back
 * at half that rate and then leaves the lens alone. The state that carries it is timeleft, which
 * runs below 0 during a bump, and OnRise, which is true while it dives.
 */
#include "game/flight/LensBump.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Volume.h"

#include <gtest/gtest.h>

namespace booster {
namespace {

// Members are built in the order they are declared, so the engine has to stay first. The profile
// is set before the first frame, in which the bump looks for its lens.
struct LensFixture : ::testing::Test {
    Engine e;
    LensDistortion* lens = e.assets().create<LensDistortion>("FlightLens");
    VolumeProfile* profile = e.assets().create<VolumeProfile>("FlightPost");
    LensBump* bump = e.createGameObject("Lens")->addComponent<LensBump>();
    LensFixture() {
        profile->effects.emplace_back(lens);
        bump->ppp = profile;
        bump->RiseTo = -0.5f;
        e.frame(1.0 / 60);
    }
    // Physics steps until `done` holds (at most 1000).
    template <class F> int stepsUntil(F done) {
        // Returns 1000 if the condition never holds, so a bump that gets stuck fails the count
        // instead of hanging the test.
        int n = 0;
        while (!done() && n < 1000) {
            bump->fixedUpdate();
            ++n;
        }
        return n;
    }
};

TEST_F(LensFixture, DivesToRiseToInAboutTwentyFiveStepsAndReturnsInAboutFifty) {
    // The counts below rest on this step: 0.5 / 0.02 is 25 steps down, and 50 back at 0.01 each.
    ASSERT_EQ(Time::fixedDeltaTime(), 0.02f);
    bump->fire(Vec3(0, 0, 0));
    const int dive = stepsUntil([&] { return !bump->OnRise; });
    EXPECT_NEAR(dive, 26, 1); // 25 steps down, one more to notice the depth
    EXPECT_NEAR(lens->intensity, -0.5f, 0.021f);
    float previous = lens->intensity;
    const int back = stepsUntil([&] {
        EXPECT_GE(lens->intensity, previous);
        previous = lens->intensity;
        return bump->timeleft >= 0;
    });
    EXPECT_NEAR(back, 50, 1);
    EXPECT_NEAR(lens->intensity, 0, 0.5f * 0.02f + 1e-6f);
    bump->fixedUpdate();
    EXPECT_EQ(bump->timeleft, 0);
    const float rest = lens->intensity;
    stepsUntil([&] { return false; });
    EXPECT_EQ(lens->intensity, rest) << "the last intensity stays until the next bump";
}

TEST_F(LensFixture, AFireOnTheWayBackDivesAgainFromWhereItIs) {
    bump->fire(Vec3(0, 0, 0));
    stepsUntil([&] { return !bump->OnRise; });
    for (int i = 0; i < 10; ++i)
        bump->fixedUpdate();
    // Ten steps back are worth about 0.1, so this is near -0.4; a dive restarted from 0 would give
    // -0.02 below.
    const float midway = bump->timeleft;
    ASSERT_LT(midway, 0);
    bump->fire(Vec3(0, 0, 0));
    bump->fixedUpdate();
    EXPECT_NEAR(bump->timeleft, midway - 0.02f, 1e-6);
}

TEST_F(LensFixture, ProfileWithoutLensChangesNoImage) {
    profile->effects.clear();
    auto* other = e.createGameObject("Lens2")->addComponent<LensBump>();
    other->ppp = profile;
    e.frame(1.0 / 60);
    EXPECT_FALSE(other->ld);
    other->fire(Vec3(0, 0, 0));
    for (int i = 0; i < 30; ++i)
        other->fixedUpdate();
    EXPECT_EQ(lens->intensity, 0);
    // The timer still runs without a lens; only the image is left alone.
    EXPECT_LT(other->timeleft, 0);
}

} // namespace
} // namespace booster
