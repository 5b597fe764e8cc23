// The booster turns about its pitch axis: a boost at an off-centre force point turns the nose, the
// trim swings it back toward its authored pitch once the run has begun, and a hit with the nose
// low turns it up.
#include "FlightFixture.h"

#include "engine/physics/Collision.h"
#include "game/flight/PitchTrim.h"

#include <cmath>

namespace booster::test {
namespace {

constexpr int kPitchOnly = FreezePositionX | FreezeRotationY | FreezeRotationZ;

struct Pitch : FlightFixture {
    // The fixture's rocket flies level along +z; its force points go above and below its tail.
    void pitchOnly(float offset) {
        body()->constraints = kPitchOnly;
        rocket()->transform().find("FP1")->setLocalPosition(Vec3(0, offset, 1));
        rocket()->transform().find("FP2")->setLocalPosition(Vec3(0, -offset, 1));
    }
    float nose() const {
        return PitchTrim::noseElevation(const_cast<Pitch*>(this)->rocket()->transform().forward());
    }
    void step() {
        const long steps = e.stats().fixedSteps;
        while (e.stats().fixedSteps == steps)
            e.frame(kFrame);
    }
};

TEST(PitchTrimMath, NoseElevationIsTheNoseAngleAboveTheHorizonAlongTheCourse) {
    struct Case {
        Vec3 forward;
        float degrees;
    };
    const Case cases[] = {{{0, 0, -1}, 0},
                          {{0, -1, 0}, 90},
                          {{0, 1, 0}, -90},
                          {{0, -0.5f, -0.5f}, 45},
                          {{0, 0.5f, 0.5f}, -135}};
    for (const Case& c : cases)
        EXPECT_NEAR(PitchTrim::noseElevation(c.forward), c.degrees, 1e-4) << c.degrees;
}

TEST_F(Pitch, ABoostAtAnOffCentrePointTurnsTheNoseAndOneOnTheAxisDoesNot) {
    for (const float offset : {0.0f, 0.1f}) {
        pitchOnly(offset);
        body()->setAngularVelocity(Vec3(0, 0, 0));
        rocket()->transform().setRotation(math::euler(Vec3(0, 180, 0)));
        waitGame(0.3);
        const float before = nose();
        controls()->fire();
        step();
        step();
        if (offset == 0) {
            EXPECT_NEAR(nose(), before, 1e-3);
            EXPECT_NEAR(body()->angularVelocity().x, 0, 1e-4);
        } else {
            // The upper point is pushed, which turns the nose down; only about x.
            EXPECT_LT(nose(), before - 0.5f);
            EXPECT_GT(body()->angularVelocity().x, 0);
            EXPECT_NEAR(body()->angularVelocity().y, 0, 1e-5);
            EXPECT_NEAR(body()->angularVelocity().z, 0, 1e-5);
        }
    }
}

TEST_F(Pitch, TrimSwingsTheNoseBackOnlyOnceTheRunHasBegun) {
    pitchOnly(0);
    auto* trim = rocket()->addComponent<PitchTrim>();
    trim->trimPitch = 30;
    trim->stiffness = 20;
    // Nose 40 degrees down, at rest in the air.
    rocket()->transform().setRotation(math::euler(Vec3(-40, 180, 0)));
    ASSERT_NEAR(nose(), -40, 0.01);
    waitGame(0.5);
    EXPECT_NEAR(nose(), -40, 0.01) << "on the pad (no gravity yet) it stands as authored";

    body()->useGravity = true;
    float highest = -90;
    for (int i = 0; i < 60; ++i) { // 1.2 s of game time
        step();
        highest = std::max(highest, nose());
    }
    EXPECT_GT(highest, 20) << "the nose came up toward its trim";
    EXPECT_LT(highest, 100) << "and did not go over the top";
}

TEST_F(Pitch, AHitWithTheNoseLowTurnsItUpAndOneWithTheNoseHighLeavesTheTurn) {
    pitchOnly(0);
    auto* trim = rocket()->addComponent<PitchTrim>();
    trim->trimPitch = 30;
    trim->hitTurn = 4;
    body()->useGravity = true;
    frames(1);
    struct Case {
        float noseDegrees;
        float expectedSpinX;
    };
    for (const Case c : {Case{-20, -4}, Case{60, 0.5f}}) {
        rocket()->transform().setRotation(math::euler(Vec3(c.noseDegrees, 180, 0)));
        body()->setAngularVelocity(Vec3(0.5f, 0, 0));
        trim->onCollisionEnter(Collision{});
        EXPECT_FLOAT_EQ(body()->angularVelocity().x, c.expectedSpinX) << c.noseDegrees;
    }
}

} // namespace
} // namespace booster::test
