/*
 * Checks how the camera and the shadow follow the player's main object. The fixture links a Master
 * to a game manager and a test player, and the first frame lets the camera find the rocket through
 * them. After that, tests call fixedUpdate by hand for single exact steps, or run whole frames
 * where a shake has to develop over time. The camera keeps a smoothed position apart from its
 * transform, because shake offsets and the height cap act on the transform alone.
 */
#include "game/flight/CameraFollow.h"
#include "game/flight/ShadowFollow.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/render/Camera.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/GameSettings.h"
#include "game/core/Master.h"
#include "game/core/PlayerMaster.h"

#include <gtest/gtest.h>

#include <cmath>

namespace booster {
namespace test {
// A player registry whose main object is whatever the test says.
class FollowedPlayer : public PlayerMaster {
    BOOSTER_KIND(FollowedPlayer, PlayerMaster)
    Ref<GameObject> mainObject;
    // Does nothing, so the main object stays the one the test has set.
    void loadPlayer() override {}
    GameObject* getMainObject() override { return mainObject.get(); }
};
BOOSTER_DEFINE_KIND(FollowedPlayer)
} // namespace test

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct CameraFixture : ::testing::Test {
    Engine e;
    ZepBoosterGM* gm = e.assets().create<ZepBoosterGM>("GM");
    test::FollowedPlayer* player = e.assets().create<test::FollowedPlayer>("Player");
    GameObject* booster = e.createGameObject("Rocket");
    GameObject* camObject = e.createGameObject("Main Camera");
    CameraFollow* cam = nullptr;

    CameraFixture() {
        gm->player = player;
        player->mainObject = booster;
        e.createGameObject("Master")->addComponent<Master>()->gameMaster = gm;
        // Both positions are set before the camera starts, as its distance comes from them:
        // booster minus camera. Later targets are the booster minus that distance, so a booster at
        // height 20 gives a camera target of 30.
        booster->transform().setPosition(Vec3(0, 10, 0));
        camObject->transform().setPosition(Vec3(3, 20, -10)); // Distance = (-3, -10, 10)
        camObject->setTag("MainCamera");
        cam = camObject->addComponent<CameraFollow>();
    }
    void startUp() { e.frame(kFrame); }
};

TEST_F(CameraFixture, GreatHeightsAreCompressedAboveSeventy) {
    struct Case {
        float y, expected;
    };
    // Two thirds of the height above 70 remain: 100 becomes 70 + 30 * 2/3 = 90, and 85 becomes 80.
    // Heights up to 70 pass unchanged.
    for (Case c : {Case{100, 90}, Case{70, 70}, Case{40, 40}, Case{85, 80}})
        EXPECT_FLOAT_EQ(CameraFollow::camposclamp(Vec3(1, c.y, 2)).y, c.expected) << c.y;
    EXPECT_EQ(CameraFollow::camposclamp(Vec3(1, 100, 2)).x, 1);
    EXPECT_EQ(CameraFollow::camposclamp(Vec3(1, 100, 2)).z, 2);
}

TEST_F(CameraFixture, OneStepClosesZAndAQuarterTenthOfTheHeightNeverX) {
    startUp();
    ASSERT_EQ(cam->followed(), booster);
    // Without an offset from the shake, the transform shows the plain result of the follow.
    cam->shakeFactor = Vec3(0, 0, 0);
    booster->transform().setPosition(Vec3(7, 20, 50)); // height target 30: 10 above the camera
    cam->fixedUpdate();
    const Vec3 p = camObject->transform().position();
    // One step closes a fortieth of the gap of 10, which is 0.25. z reaches 50 - 10 = 40 at once,
    // and x ignores the booster's move to 7.
    EXPECT_FLOAT_EQ(30 - p.y, 9.75f);
    EXPECT_FLOAT_EQ(p.z, 40);
    EXPECT_FLOAT_EQ(p.x, 3);
}

TEST_F(CameraFixture, TargetAboveSeventyIsCompressedBeforeSmoothing) {
    startUp();
    // A smoothing of 1 closes the whole height gap in one step, so only the compression shapes the
    // result.
    cam->maxSmoothing = 1;
    booster->transform().setPosition(Vec3(0, 90, 0)); // target 100 -> 90
    cam->fixedUpdate();
    EXPECT_FLOAT_EQ(camObject->transform().position().y, 90);
}

TEST_F(CameraFixture, HeightCapHoldsUnderShakeButTheSmoothedPositionIsNotCapped) {
    startUp();
    cam->maxSmoothing = 1;
    cam->MaxHeight = 100;
    booster->transform().setPosition(Vec3(0, 150, 0)); // target 160 -> 130
    cam->shakeFactor = Vec3(0, 5, 0);
    cam->SpeedShakeFactor = Vec3(0, 5, 0);
    cam->fixedUpdate();
    // The cap comes after the shake: 130 plus two offsets of 5 would be 140, and a cap applied
    // earlier would let the shake show above 100.
    EXPECT_FLOAT_EQ(camObject->transform().position().y, 100);
    EXPECT_FLOAT_EQ(cam->smoothedPosition().y, 130);
}

// The booster's centre stays inside the view band whatever the smoothing, the compression and the
// cap want: a climb far above MaxHeight, a climb faster than the smoothing, a fall below the view.
TEST_F(CameraFixture, TheBoosterStaysInsideTheViewBand) {
    Camera* lens = camObject->addComponent<Camera>();
    lens->fieldOfView = 60;
    camObject->transform().setRotation(math::euler(13, 0, 0));
    cam->viewBottom = 0.15f;
    cam->viewTop = 0.7f;
    startUp();
    // Gives the height of the booster on the screen as a fraction, the unit of viewBottom and
    // viewTop. The max keeps a screen height of zero from dividing by zero.
    auto heightInView = [&] {
        const Vec3 s = lens->worldToScreenPoint(booster->transform().position());
        return s.y / static_cast<float>(std::max(1, e.screenHeight()));
    };
    struct Leg {
        const char* what;
        float vy; // units per physics step
        int steps;
    };
    float y = 10;
    // The height carries over from leg to leg: 200 steps of 2 climb from 10 to 410, and 120 steps
    // of -4 are more than enough to come down to the floor of 1, where the last leg stays.
    for (Leg leg : {Leg{"a climb past the cap", 2.0f, 200}, Leg{"a dive to the ground", -4.0f, 120},
                    Leg{"resting low", 0, 50}}) {
        float lowest = 1, highest = 0;
        for (int i = 0; i < leg.steps; ++i) {
            y = std::max(1.0f, y + leg.vy);
            // z starts from 0 again with each leg. The camera follows z in a single step, so this
            // jump does not disturb the view.
            booster->transform().setPosition(Vec3(0, y, 0.5f * static_cast<float>(i)));
            cam->fixedUpdate();
            lowest = std::min(lowest, heightInView());
            highest = std::max(highest, heightInView());
        }
        EXPECT_GE(lowest, 0.15f - 1e-3f) << leg.what;
        EXPECT_LE(highest, 0.7f + 1e-3f) << leg.what;
    }
    EXPECT_GT(y, 1.0f - 1e-3f);
}

TEST_F(CameraFixture, SpeedShakeThreshold) {
    cam->SpeedShake(10);
    EXPECT_EQ(cam->speedShakeMagnitude(), 0);
    cam->SpeedShake(50);
    // Above the threshold the strength is the speed divided by 5000, so 50 gives 0.01. A speed of
    // 10 is below it and gives 0, not 0.002.
    EXPECT_FLOAT_EQ(cam->speedShakeMagnitude(), 0.01f);
    cam->SpeedShake(0);
    EXPECT_EQ(cam->speedShakeMagnitude(), 0);
}

TEST_F(CameraFixture, SpeedShakeStaysWithinItsStrengthAndStopsAtZero) {
    startUp();
    cam->SpeedShake(500); // 0.1
    for (int i = 0; i < 30; ++i) {
        e.frame(kFrame);
        EXPECT_LE(std::fabs(cam->SpeedShakeFactor.x), 0.1f + 1e-6f);
        EXPECT_LE(std::fabs(cam->SpeedShakeFactor.y), 0.1f + 1e-6f);
        EXPECT_EQ(cam->SpeedShakeFactor.z, 0);
    }
    // Needed because a shake that never ran would also stay within the limits checked above.
    EXPECT_NE(cam->SpeedShakeFactor, Vec3(0, 0, 0));
    // This speed is below the threshold, so the next frame must clear the offset, whereas an
    // on-demand shake leaves its last one.
    cam->SpeedShake(5);
    e.frame(kFrame);
    EXPECT_EQ(cam->SpeedShakeFactor, Vec3(0, 0, 0));
}

// Frames until an on-demand shake of 0.3 s ends, and the offset it leaves.
int framesOfShake(Engine& e, CameraFollow* cam, Vec3& last) {
    Vec3 previous = cam->shakeFactor;
    cam->ShakeIt(0.3f, 0.05f);
    int frames = 0, unchanged = 0;
    // The end of the shake is read from the offset: three frames in a row without a change count
    // as stopped. The limit of 200 ends the loop if that never happens.
    while (unchanged < 3 && frames < 200) {
        e.frame(kFrame);
        ++frames;
        unchanged = cam->shakeFactor == previous ? unchanged + 1 : 0;
        previous = cam->shakeFactor;
    }
    last = cam->shakeFactor;
    // The still frames at the end are not part of the shake: 21 frames with the last 3 unchanged
    // give 18.
    return frames - unchanged;
}

TEST_F(CameraFixture, SpeedShakeHalvesTheOnDemandShakeThroughTheSharedElapsedTime) {
    startUp();
    Vec3 last;
    const int alone = framesOfShake(e, cam, last);
    EXPECT_NEAR(alone, 18, 1); // 0.3 s at 60 frames a second
    EXPECT_LE(std::fabs(last.x), 0.05f);
    EXPECT_LE(std::fabs(last.y), 0.05f);
    EXPECT_EQ(cam->shakeFactor, last) << "the last offset stays";

    cam->SpeedShake(100);
    const int shared = framesOfShake(e, cam, last);
    // Both shakes add the frame time to the same elapsed time, so 0.3 s are used up in about 9
    // frames instead of 18.
    EXPECT_NEAR(shared, alone / 2, 1);
}

TEST_F(CameraFixture, ShakeScalesWithTheTimeScale) {
    startUp();
    Time::setTimeScale(0.2f);
    // The 10 s outlast the 20 frames below, and a strength of 1 at a time scale of 0.2 may move
    // the camera by 0.2 at most.
    cam->ShakeIt(10, 1);
    for (int i = 0; i < 20; ++i) {
        e.frame(kFrame);
        EXPECT_LE(std::fabs(cam->shakeFactor.x), 0.2f + 1e-6f);
        EXPECT_LE(std::fabs(cam->shakeFactor.y), 0.2f + 1e-6f);
    }
    // The time scale is set through a static function and not on the fixture's engine, so it is
    // put back for the tests that follow.
    Time::setTimeScale(1);
}

TEST_F(CameraFixture, ShakeOffInTheSettingsKeepsTheFollowWithoutItsOffsets) {
    GameSettings settings;
    settings.cameraShake = false;
    e.setService<GameSettings>(&settings);
    startUp();
    cam->maxSmoothing = 1;
    cam->SpeedShake(500);
    cam->ShakeIt(1, 2);
    booster->transform().setPosition(Vec3(0, 30, 40));
    for (int i = 0; i < 10; ++i)
        e.frame(kFrame);
    EXPECT_NE(cam->shakeFactor, Vec3(0, 0, 0)) << "the shakes still run";
    // Exact equality shows that no offset reached the transform, even though shakeFactor is not
    // zero.
    EXPECT_EQ(camObject->transform().position(), cam->smoothedPosition());
    EXPECT_FLOAT_EQ(camObject->transform().position().z, 30) << "the follow goes on";
    // settings is a local and ends before the fixture's engine, which must not keep a pointer to
    // it.
    e.setService<GameSettings>(static_cast<GameSettings*>(nullptr));
}

TEST_F(CameraFixture, PullBackMovesCameraAndSmoothedPositionTogether) {
    startUp();
    booster->transform().setPosition(Vec3(0, 10, 1005));
    cam->fixedUpdate();
    const Vec3 before = camObject->transform().position();
    // Camera and booster go back by the same 1005, which keeps their distance. If the smoothed
    // position stayed behind, the next step would start from the old place.
    cam->pullBack(1005);
    booster->transform().setPosition(Vec3(0, 10, 0));
    EXPECT_FLOAT_EQ(camObject->transform().position().z, before.z - 1005);
    EXPECT_FLOAT_EQ(cam->smoothedPosition().z, before.z - 1005);
    cam->fixedUpdate();
    // The booster is again 10 ahead of the camera, so another step has nothing left to close.
    EXPECT_NEAR(camObject->transform().position().z, before.z - 1005, 1e-3);
    EXPECT_NEAR(camObject->transform().position().y, before.y, 1e-3);
}

TEST_F(CameraFixture, BoosterIsFoundAgainWhenReplaced) {
    startUp();
    GameObject* second = e.createGameObject("Rocket2");
    e.destroy(booster);
    player->mainObject = second;
    // The frame deletes the old rocket, after which the camera has to ask the player for its main
    // object again.
    e.frame(kFrame);
    second->transform().setPosition(Vec3(0, 10, 30));
    cam->fixedUpdate();
    EXPECT_EQ(cam->followed(), second);
    EXPECT_FLOAT_EQ(camObject->transform().position().z, 20);
}

TEST_F(CameraFixture, ShadowStaysFifteenAndAHalfBelowTheBooster) {
    auto* shadow = e.createGameObject("Shadow")->addComponent<ShadowFollow>();
    startUp();
    for (Vec3 p : {Vec3(1, 2, 3), Vec3(-4, 50.25f, 999), Vec3(0, 0, -5)}) {
        booster->transform().setPosition(p);
        shadow->fixedUpdate();
        // Values such as 50.25 and 15.5 are exact in binary, so plain equality works without a
        // tolerance.
        EXPECT_EQ(shadow->transform().position(), Vec3(p.x, p.y - 15.5f, p.z));
        EXPECT_EQ(shadow->followObject.get(), booster);
    }
}

TEST_F(CameraFixture, ShadowWithoutBoosterStaysPut) {
    // Cleared before the first frame, so the shadow finds nothing to follow and fixedUpdate must
    // leave its position alone.
    player->mainObject = nullptr;
    auto* shadow = e.createGameObject("Shadow")->addComponent<ShadowFollow>();
    shadow->transform().setPosition(Vec3(1, 1, 1));
    startUp();
    shadow->fixedUpdate();
    EXPECT_EQ(shadow->transform().position(), Vec3(1, 1, 1));
}

} // namespace
} // namespace booster
