/*
 * Checks the rocket's flight controls in a running engine: boosts, slow-motion aiming, rest,
 * bounces, speed caps, the pull-back of the world and friction sparks. Tests of boosting and
 * aiming call fire() or queue pointer input and then run frames, because a push shows in the
 * velocity only after a physics step. Tests of a single rule place the body, call lateUpdate() by
 * hand and read the body and the run variables, with no physics step in between. A boost within
 * 0.2 s of game time of the last one is refused, so tests that need one to go through wait first.
 */
#include "FlightFixture.h"
#include "fakes/RecordingServices.h"

#include "engine/core/KindDefine.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventBase.h"
#include "game/feedback/ParticlesManager.h"
#include "game/flight/CameraFollow.h"

#include <cmath>
#include <vector>

namespace booster::test {

// Records the booster skin's live and fail actions.
class SkinActionRecorder : public EventBase {
    // Keeps one entry per call, so the size of effectors is the number of times the action ran and
    // each entry is the object it was run for.
    BOOSTER_KIND(SkinActionRecorder, EventBase)
    std::vector<GameObject*> effectors;
    void executeAction(const Vec3&, GameObject* Effector, float) override { effectors.push_back(Effector); }
};
BOOSTER_DEFINE_KIND(SkinActionRecorder)

namespace {

using Controls = FlightFixture;

// The forward speed the next physics step gives the rocket (it flies level along +z, so gravity
// and the aim leave z alone).
float stepVelocityZ(FlightFixture& f) {
    // A frame lasts 1/60 s and a physics step 0.02 s at normal speed, so a frame can pass without
    // a step. Waiting for the step counter to move makes sure a push from fire() has reached the
    // velocity.
    const long steps = f.e.stats().fixedSteps;
    while (f.e.stats().fixedSteps == steps)
        f.e.frame(FlightFixture::kFrame);
    return f.body()->velocity().z;
}

// With power 20 and pad factor 3 the launch has strength 60 and the next boost 20, each for one
// unit of tank. The body has mass 1 and no drag, so strength and gain in speed are the same
// number.
TEST_F(Controls, FirstBoostIsTheLaunchPowerTimesPadThenPowerAlone) {
    waitGame(0.3); // past the cooldown of a run that has not boosted yet
    ASSERT_FALSE(body()->useGravity);
    // Gravity is off until the first fire(), and is on as soon as that call returns, before any
    // physics step.
    controls()->fire();
    EXPECT_TRUE(body()->useGravity);
    EXPECT_FLOAT_EQ(controls()->strength, kPower * kLaunch);
    EXPECT_NEAR(stepVelocityZ(*this), kPower * kLaunch, 1e-3);
    EXPECT_FLOAT_EQ(var("CurrentTankLoad"), kTank - 1);

    // A quarter of a second is just past the 0.2 s cooldown.
    waitGame(0.25);
    const float before = body()->velocity().z;
    controls()->fire();
    EXPECT_FLOAT_EQ(controls()->strength, kPower);
    // The second push adds to the speed the rocket already has, so the difference is compared and
    // not the speed itself.
    EXPECT_NEAR(stepVelocityZ(*this) - before, kPower, 1e-3);
    EXPECT_FLOAT_EQ(var("CurrentTankLoad"), kTank - 2);
}

TEST_F(Controls, BoostWithinTheCooldownSpendsNothingAndPushesNothing) {
    waitGame(0.3);
    controls()->fire();
    const float launched = stepVelocityZ(*this);
    const float lastfire = controls()->lastfire;
    // The 0.1 s here and the three frames of press and release (about 0.05 s) have to fit into the
    // cooldown together; the check on Time::time() below fails if they do not.
    waitGame(0.1);
    press();
    frames(2);
    release();
    frames(1);
    EXPECT_LT(Time::time(), lastfire + 0.2f);
    EXPECT_FLOAT_EQ(var("CurrentTankLoad"), kTank - 1);
    // A refused boost must not move lastfire, or repeated taps would keep pushing the end of the
    // cooldown away.
    EXPECT_FLOAT_EQ(controls()->lastfire, lastfire);
    EXPECT_NEAR(stepVelocityZ(*this), launched, 1e-3);
    EXPECT_EQ(controls()->stats().droppedBoosts, 1);
}

// Gravity comes on even though the boost is refused, and the boost after it has strength 20 rather
// than the launch's 60: the pad's factor is gone without having been used.
TEST_F(Controls, DroppedFirstBoostStillSwitchesGravityOnSoTheNextIsOrdinary) {
    // Only holds because the fixture has run a single frame; more setup time would carry the clock
    // past the cooldown and the boost would go through.
    ASSERT_LT(Time::time(), 0.2f);
    controls()->fire(); // lastfire is 0: inside the cooldown
    EXPECT_TRUE(body()->useGravity);
    EXPECT_FLOAT_EQ(var("CurrentTankLoad"), kTank);
    EXPECT_NEAR(stepVelocityZ(*this), 0, 1e-3);
    waitGame(0.3);
    controls()->fire();
    EXPECT_FLOAT_EQ(controls()->strength, kPower);
    EXPECT_NEAR(stepVelocityZ(*this), kPower, 1e-3);
    EXPECT_FLOAT_EQ(var("CurrentTankLoad"), kTank - 1);
}

// A spent boost shakes the main camera a little and buzzes ButtonTouch3 once; a refused one does
// neither.
TEST_F(Controls, ASpentBoostShakesTheMainCameraAndVibratesOnce) {
    fakes::FakeVibrator vib;
    e.setService<Vibrator>(&vib);
    GameObject* camObject = e.createGameObject("Main Camera");
    camObject->setTag("MainCamera");
    auto* cam = camObject->addComponent<CameraFollow>();
    waitGame(0.3);
    controls()->fire();
    e.frame(kFrame);
    EXPECT_NE(cam->shakeFactor, Vec3(0, 0, 0));
    // The shake is random or at least not fixed here, so only its size is checked: non-zero
    // overall and at most 0.05 sideways.
    EXPECT_LE(std::fabs(cam->shakeFactor.x), 0.05f);
    ASSERT_EQ(vib.calls.size(), 1u);
    EXPECT_EQ(vib.calls[0].pattern, (std::vector<std::int64_t>{0, 50, 50, 25}));
    EXPECT_EQ(vib.calls[0].repeat, -1);

    setVar("CurrentTankLoad", 0);
    waitGame(0.3);
    // Clears what the first boost left behind, so that a shake seen after the next frame could
    // only come from the refused boost.
    cam->shakeFactor = Vec3(0, 0, 0);
    controls()->fire();
    e.frame(kFrame);
    EXPECT_EQ(cam->shakeFactor, Vec3(0, 0, 0)) << "an empty tank shakes nothing";
    EXPECT_EQ(vib.calls.size(), 1u) << "an empty tank buzzes nothing";
    // The engine belongs to the fixture and outlives the local vibrator, so the pointer is taken
    // back before vib is destroyed.
    e.setService<Vibrator>(nullptr);
}

// Rest is a speed below 1 kept for half a second: the top of a throw, where the speed passes
// through 0, is not; a booster that stays still is, and moving again ends it.
TEST_F(Controls, RestIsALowSpeedKeptNotTheTopOfABounce) {
    body()->useGravity = true;
    body()->setVelocity(Vec3(0, 5, 0)); // the top comes after 0.51 s; below 1 for about 0.2 s
    bool restedInTheAir = false;
    // Sixty frames are one second, enough to pass the top at 0.51 s and be falling faster than 1
    // again. The result is gathered over every frame because a short false rest in the middle
    // would be missed at the end.
    for (int i = 0; i < 60; ++i) {
        e.frame(kFrame);
        restedInTheAir = restedInTheAir || controls()->atRest();
    }
    EXPECT_FALSE(restedInTheAir);
    // A kinematic body is not pulled by gravity, so it really stays still while the half second
    // runs.
    body()->isKinematic = true;
    body()->setVelocity(Vec3(0, 0, 0));
    // The two waits straddle the limit: 0.4 s is too short for rest, 0.6 s in total is enough.
    waitGame(0.4);
    EXPECT_FALSE(controls()->atRest());
    waitGame(0.2);
    EXPECT_TRUE(controls()->atRest());
    body()->isKinematic = false;
    body()->setVelocity(Vec3(0, 0, 3));
    e.frame(kFrame);
    EXPECT_FALSE(controls()->atRest());
}

// Covers the three outcomes of fire() past the cooldown: a paid boost runs the live action, a tank
// below one unit runs the fail action and leaves the speed alone, and demo mode boosts regardless
// of the tank.
TEST_F(Controls, EmptyTankBoostPlaysTheFailActionInsteadOfPushing) {
    auto* live = e.assets().create<SkinActionRecorder>("Live");
    auto* fail = e.assets().create<SkinActionRecorder>("Fail");
    boosterSkin->TriggerEvents = {live};
    boosterSkin->FailEvents = {fail};
    waitGame(0.3);
    controls()->fire();
    ASSERT_EQ(live->effectors.size(), 1u);
    EXPECT_EQ(live->effectors[0], rocket());
    EXPECT_TRUE(fail->effectors.empty());

    waitGame(0.3);
    // Half a unit is not empty but cannot pay for a boost, which costs a whole one. The remainder
    // must stay as it is and not be used up by the failed attempt.
    setVar("CurrentTankLoad", 0.5f);
    const float before = body()->velocity().z;
    controls()->fire();
    EXPECT_NEAR(stepVelocityZ(*this), before, 1e-3);
    EXPECT_EQ(controls()->stats().failedBoosts, 1);
    EXPECT_FLOAT_EQ(var("CurrentTankLoad"), 0.5f);
    ASSERT_EQ(fail->effectors.size(), 1u);
    EXPECT_EQ(fail->effectors[0], rocket());
    EXPECT_EQ(live->effectors.size(), 1u);

    gm->modeDemo = true; // demo boosts go ahead on an empty tank (below the demo's 35 cap here)
    waitGame(0.3);
    // Starting from 0 keeps the result at 20; on top of the launch's 60 the demo's cap of 35 would
    // hide the push.
    body()->setVelocity(Vec3(0, 0, 0));
    controls()->fire();
    EXPECT_NEAR(stepVelocityZ(*this), kPower, 1e-3);
    EXPECT_EQ(fail->effectors.size(), 1u);
}

// The expected time scale is recomputed beside the real one, frame by frame, because each frame
// eases on from the scale the last one left and not from 1.
TEST_F(Controls, HeldPressSlowsTheClockByCompoundingSmoothStepAndReleaseRestoresIt) {
    waitGame(0.3);
    press();
    e.frame(kFrame);
    ASSERT_TRUE(controls()->hold);
    // The moment the ramp began, on the game clock. That clock itself slows during the ramp, so
    // progress cannot be worked out from the number of frames.
    const float origin = controls()->bulletSmooth;
    float expected = 1;
    // The frame of the press already ramps (t = 0 leaves the scale at 1).
    std::vector<float> scales;
    for (int i = 0; i < 90; ++i) {
        // The physics step shrinks with the time scale, which keeps the number of steps per frame
        // about the same in slow motion.
        EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), Time::timeScale() * 0.02f) << i;
        scales.push_back(Time::timeScale());
        e.frame(kFrame);
        // Progress reaches 1 after half a second of game time and is clamped there.
        const float t = std::min(1.0f, std::max(0.0f, 2 * (Time::time() - origin)));
        // At t = 0.5 the smooth step is 3 * 0.25 - 2 * 0.125 = 0.5, so a scale of 1 would go to 1
        // - 0.8 * 0.5 = 0.6 in that frame, and the next frame would start from 0.6.
        expected = expected + (0.2f - expected) * (3 * t * t - 2 * t * t * t);
        EXPECT_NEAR(Time::timeScale(), expected, 1e-5) << i;
    }
    for (std::size_t i = 1; i < scales.size(); ++i)
        EXPECT_LE(scales[i], scales[i - 1]);
    EXPECT_NEAR(Time::timeScale(), 0.2f, 1e-3);
    // The slowest clock gives a step of 0.2 * 0.02 = 0.004 s.
    EXPECT_NEAR(Time::fixedDeltaTime(), 0.004f, 1e-5);

    release();
    e.frame(kFrame);
    EXPECT_FALSE(controls()->hold);
    // Compared exactly: the release sets both values back in one frame, with no ramp up. A
    // leftover error would stay in the physics step for the rest of the run.
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
    // The release is also what fires, so the launch is paid for and has its full strength only
    // now.
    EXPECT_FLOAT_EQ(var("CurrentTankLoad"), kTank - 1);
    EXPECT_FLOAT_EQ(controls()->strength, kPower * kLaunch);
}

TEST_F(Controls, ACancelledPressEndsTheAimWithoutABoost) {
    waitGame(0.3);
    // On the pad (the launch) and in flight (a boost), a press taken back fires nothing.
    for (const bool launched : {false, true}) {
        // The second pass launches first, then waits out the cooldown, so that a boost wrongly
        // fired by the cancel could not be hidden by a refusal.
        if (launched) {
            controls()->fire();
            waitGame(0.3);
        }
        const float tank = var("CurrentTankLoad");
        const bool gravity = body()->useGravity;
        press();
        // Twenty frames let the slow motion begin, so the cancel has something to undo.
        frames(20);
        ASSERT_TRUE(controls()->hold);
        ASSERT_LT(Time::timeScale(), 1);
        cancel();
        e.frame(kFrame);
        EXPECT_FALSE(controls()->hold) << launched;
        EXPECT_EQ(Time::timeScale(), 1) << launched;
        EXPECT_EQ(Time::fixedDeltaTime(), 0.02f) << launched;
        release(); // a release after the cancel is no release of a held pointer
        frames(5);
        EXPECT_FLOAT_EQ(var("CurrentTankLoad"), tank) << launched;
        EXPECT_EQ(body()->useGravity, gravity) << launched << ": the launch did not happen";
    }
}

// A press that could not pay for a boost is ignored from the start, so its release does not launch
// either and gravity stays off.
TEST_F(Controls, PressWithHalfAUnitOfTankNeitherAimsNorSlows) {
    waitGame(0.3);
    setVar("CurrentTankLoad", 0.5f);
    press();
    frames(30);
    EXPECT_FALSE(controls()->hold);
    EXPECT_EQ(Time::timeScale(), 1);
    release();
    frames(2);
    EXPECT_FALSE(body()->useGravity);
    EXPECT_FLOAT_EQ(var("CurrentTankLoad"), 0.5f);
}

// Where the press begins decides: one that starts on the button is dead even if it is released
// elsewhere, and one that starts beside it fires even if it is released on the button.
TEST_F(Controls, PressOverTheUiNeverAimsOrFires) {
    e.createGameObject("EventSystem")->addComponent<EventSystem>();
    GameObject* canvas = e.createGameObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* button = e.createGameObject("Button", &canvas->transform());
    auto* rect = button->addComponent<RectTransform>();
    rect->setAnchorMin({0, 0});
    rect->setAnchorMax({1, 0.2f}); // the bottom fifth of the screen
    rect->setSizeDelta({0, 0});
    button->addComponent<Image>();
    waitGame(0.3);
    // A height of 0.1 lies inside the button, which covers 0 to 0.2.
    press(0.5f, 0.1f);
    frames(20);
    EXPECT_FALSE(controls()->hold);
    EXPECT_EQ(Time::timeScale(), 1);
    release(0.5f, 0.5f);
    frames(2);
    EXPECT_FALSE(body()->useGravity);
    EXPECT_FLOAT_EQ(var("CurrentTankLoad"), kTank);

    press(0.5f, 0.5f); // above the button: an ordinary aim
    frames(5);
    EXPECT_TRUE(controls()->hold);
    release(0.5f, 0.1f); // releasing over the UI still fires
    frames(1);
    EXPECT_TRUE(body()->useGravity);
    EXPECT_FLOAT_EQ(var("CurrentTankLoad"), kTank - 1);
}

TEST_F(Controls, AimLineBlinksGreenWhileHeldAndGetsItsColoursBack) {
    auto* line = rocket()->getComponentInChildren<LineRenderer>();
    ASSERT_NE(line, nullptr);
    // Red differs from the green of the blink, so the loop can tell the line's own colour from the
    // blink colour by the first key alone.
    line->colorGradient.colorKeys[0].color = Color(1, 0, 0, 1);
    const Gradient saved = line->colorGradient;
    waitGame(0.3);
    press();
    bool sawGreen = false, sawSaved = false;
    // One second of frames has to show both colours; seeing only green would mean the line was
    // recoloured and did not blink.
    for (int i = 0; i < 60; ++i) {
        e.frame(kFrame);
        const Color c = line->colorGradient.colorKeys[0].color;
        sawGreen = sawGreen || c == Color(0, 1, 0, 1);
        sawSaved = sawSaved || c == Color(1, 0, 0, 1);
        EXPECT_EQ(line->colorGradient.alphaKeys.size(), saved.alphaKeys.size());
    }
    EXPECT_TRUE(sawGreen);
    EXPECT_TRUE(sawSaved);
    release();
    frames(10);
    // The whole gradient is compared, not just the first key, so a blink that dropped or added
    // keys would show here.
    EXPECT_TRUE(line->colorGradient == saved);
}

TEST_F(Controls, ForcePointsAtEqualHeightPushAtTheFirst) {
    // forcePoint1 is on the rocket's left (+x local is -x world after the half turn), forcePoint2
    // on its right: the spin's sign tells which one was pushed.
    body()->constraints = FreezeNone;
    // Rotation had to be freed above, since the fixture's rocket freezes it and no push off the
    // axis could turn it.
    waitGame(0.3);
    controls()->fire();
    stepVelocityZ(*this);
    const float spinWithFirst = body()->angularVelocity().y;
    EXPECT_NE(spinWithFirst, 0);

    rocket()->transform().find("FP1")->setLocalPosition(Vec3(1, -0.5f, 0)); // now lower
    // The first spin is stopped so that the sign read below comes from the second push alone.
    body()->setAngularVelocity(Vec3(0, 0, 0));
    waitGame(0.25);
    controls()->fire();
    stepVelocityZ(*this);
    // Two spins in opposite directions have a negative product, whichever way the first one went.
    EXPECT_LT(body()->angularVelocity().y * spinWithFirst, 0) << "the higher point, forcePoint2, is pushed";
}

// Below the ground height the rocket is set to 1.1 and its vertical speed is turned and halved: a
// fall of 4 becomes a rise of 2. Sideways and forward speed are kept.
TEST_F(Controls, GroundBounceLiftsAndHalvesTheFall) {
    body()->useGravity = false;
    rocket()->transform().setPosition(Vec3(3, 0.2f, 20));
    body()->setVelocity(Vec3(1, -4, 2));
    controls()->lateUpdate();
    EXPECT_NEAR(rocket()->transform().position().y, 1.1f, 1e-6);
    EXPECT_EQ(rocket()->transform().position().x, 3);
    EXPECT_EQ(rocket()->transform().position().z, 20);
    EXPECT_EQ(body()->velocity(), Vec3(1, 2, 2));
}

TEST_F(Controls, BehindTheBackRowBackwardSpeedIsCappedThenTurned) {
    lm->BackBlockZ = 10;
    // At z = 5 the rocket is behind the back row at 10. The speed of -6 is first capped to -5,
    // then turned and halved to 2.5; without the cap it would come out as 3.
    rocket()->transform().setPosition(Vec3(0, 20, 5));
    body()->setVelocity(Vec3(0, 0, -6));
    controls()->lateUpdate();
    EXPECT_FLOAT_EQ(body()->velocity().z, 2.5f);
    // In front of the wall only the cap applies.
    lm->BackBlockZ = 0;
    body()->setVelocity(Vec3(0, 0, -6));
    controls()->lateUpdate();
    EXPECT_FLOAT_EQ(body()->velocity().z, -5);
}

// The cap is applied before the speed is published, so CurrentVelocity shows 35 and not 50. The
// record of 3 is left alone although 35 beats it.
TEST_F(Controls, DemoCapsForwardSpeedAndKeepsNoRecord) {
    gm->modeDemo = true;
    setVar("Idle_MaxVelocity", 3);
    body()->setVelocity(Vec3(0, 0, 50));
    controls()->lateUpdate();
    EXPECT_FLOAT_EQ(body()->velocity().z, 35);
    EXPECT_FLOAT_EQ(var("CurrentVelocity"), 35);
    EXPECT_FLOAT_EQ(var("Idle_MaxVelocity"), 3);

    gm->modeDemo = false;
    // The body still moves at 35 from the capped call, so only the mode has changed, and now the
    // same speed does count as a record.
    controls()->lateUpdate();
    EXPECT_FLOAT_EQ(var("Idle_MaxVelocity"), 35);
}

TEST_F(Controls, DemoFliesByItselfWithinItsCap) {
    gm->modeDemo = true;
    // Tilted so that the thrust points forward and up.
    rocket()->transform().setRotation(math::euler(135, 0, 0));
    rocket()->transform().setPosition(Vec3(0, 5, 10));
    float maxZ = 0;
    // Ten seconds with no input queued. The tank holds five units, and the top speed is sampled
    // after each frame so that a brief overshoot of the cap is caught too.
    for (int i = 0; i < 600; ++i) {
        e.frame(kFrame);
        maxZ = std::max(maxZ, body()->velocity().z);
    }
    EXPECT_TRUE(body()->useGravity);
    EXPECT_GT(controls()->stats().boosts, 3);
    EXPECT_LE(maxZ, 35.0f + 1e-3f);
    EXPECT_GT(var("CurrentDistance"), 50);
    EXPECT_FLOAT_EQ(var("Idle_MaxVelocity"), 0);
}

TEST_F(Controls, PullBackOnlyAboveAThousandAndDistanceStaysContinuous) {
    GameObject* camObject = e.createGameObject("Main Camera");
    camObject->setTag("MainCamera");
    camObject->transform().setPosition(Vec3(0, 30, 990));
    auto* cam = camObject->addComponent<CameraFollow>();
    // Lets the camera's components start before the world is moved under them.
    e.frame(kFrame);
    body()->useGravity = false;
    // Exactly 1000 is still within the limit; the pull-back needs more than that.
    rocket()->transform().setPosition(Vec3(0, 20, 1000));
    controls()->lateUpdate();
    EXPECT_EQ(lm->pullbackTotal, 0);
    EXPECT_FLOAT_EQ(var("CurrentDistance"), 1000);

    rocket()->transform().setPosition(Vec3(0, 20, 1000.5f));
    controls()->lateUpdate();
    // The whole z is taken off, not just the part above 1000: the rocket goes to 0 and the total
    // to 1000.5. Distance is total plus z, so it does not jump.
    EXPECT_FLOAT_EQ(lm->pullbackTotal, 1000.5f);
    EXPECT_EQ(rocket()->transform().position().z, 0);
    EXPECT_FLOAT_EQ(var("CurrentDistance"), 1000.5f);
    EXPECT_NEAR(camObject->transform().position().z, 990 - 1000.5f, 1e-3)
        << "the camera moved back with the world";
    // The follower's own smoothed position has to shift by the same amount as its transform, or
    // the two would disagree by 1000.5.
    EXPECT_NEAR(cam->smoothedPosition().z, 990 - 1000.5f, 1e-3);

    rocket()->transform().setPosition(Vec3(0, 20, 3));
    controls()->lateUpdate();
    // 1000.5 already pulled back plus z = 3 gives 1003.5.
    EXPECT_FLOAT_EQ(var("CurrentDistance"), 1003.5f);
    EXPECT_EQ(controls()->stats().distanceDrops, 0);
}

TEST_F(Controls, PublishesSpeedAndAltitude) {
    body()->useGravity = false;
    rocket()->transform().setPosition(Vec3(0, 12, 30));
    // The published speed is the length of the whole vector, here 5 from 3 and 4, even with no
    // forward speed at all.
    body()->setVelocity(Vec3(3, 4, 0));
    controls()->lateUpdate();
    EXPECT_FLOAT_EQ(var("CurrentVelocity"), 5);
    EXPECT_FLOAT_EQ(var("CurrentAlt"), 12);
    EXPECT_FLOAT_EQ(var("Idle_MaxVelocity"), 5);
}

TEST_F(Controls, AfterTheRunHasEndedAHopRaisesNeitherTheDistanceNorARecord) {
    body()->useGravity = false;
    rocket()->transform().setPosition(Vec3(0, 12, 30));
    body()->setVelocity(Vec3(0, 0, 5));
    controls()->lateUpdate();
    const float distance = var("CurrentDistance");
    EXPECT_EQ(var("Idle_LastReachedDistance"), distance);
    EXPECT_EQ(var("Idle_MaxVelocity"), 5);

    // From here on distance and both records are frozen, although the rocket goes farther and
    // faster; only the shown speed keeps following the body.
    player->endRun();
    rocket()->transform().setPosition(Vec3(0, 12, 40));
    body()->setVelocity(Vec3(0, 0, 9));
    controls()->lateUpdate();
    EXPECT_EQ(var("CurrentDistance"), distance);
    EXPECT_EQ(var("Idle_LastReachedDistance"), distance);
    EXPECT_EQ(var("Idle_MaxVelocity"), 5);
    EXPECT_EQ(var("CurrentVelocity"), 9) << "the speed is still shown";

    player->PrepareIngameData(); // the next run flies for records again
    // Neither position nor speed has changed since the last call, so the new values come from the
    // run having started again.
    controls()->lateUpdate();
    EXPECT_GT(var("CurrentDistance"), distance);
    EXPECT_EQ(var("Idle_LastReachedDistance"), var("CurrentDistance"));
    EXPECT_EQ(var("Idle_MaxVelocity"), 9);
}

// Adds friction sparks to the flight scene: a particles manager, a spark template on the rocket
// skin and a speed cap of 40, low enough for a test to exceed.
struct FrictionFixture : FlightFixture {
    ParticleSystem* emitted = nullptr;
    FrictionFixture() {
        e.createGameObject("Particles")->addComponent<ParticlesManager>();
        // The template emits nothing by itself (no play on awake, rate 0), and its particles live
        // 5 s, so a count read in a test is what the flight code emitted.
        e.assets().addTemplate(
            "Sparks",
            nlohmann::json{{"name", "Sparks"},
                           {"components",
                            {{{"kind", "ParticleSystem"},
                              {"main", {{"playOnAwake", false}, {"loop", false}, {"startLifetime", {5, 5}}}},
                              {"emission", {{"rateOverTime", 0}}}}}}},
            "test");
        rocketSkin->FrictionParticleSystem = e.findTemplate("Sparks");
        setVar("ID_MaxSpeed", 40);
        e.frame(kFrame);
    }
};

TEST_F(FrictionFixture, TwentyFiveAboveTheCapEmitsTwoAndBrakes) {
    body()->useGravity = false;
    rocket()->transform().setPosition(Vec3(0, 20, 30));
    body()->setVelocity(Vec3(0, 0, 65));
    controls()->lateUpdate();
    std::vector<ParticleSystem*> all;
    e.findObjectsOfType(all);
    ParticleSystem* sparks = nullptr;
    // Instances are told from the template they were made from by isTemplate(), as both can carry
    // the name.
    for (ParticleSystem* p : all)
        if (p->gameObject().name().rfind("Sparks", 0) == 0 && !p->gameObject().isTemplate()) sparks = p;
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->particleCount(), 2);
    // The sparks point backward, against the flight along +z.
    EXPECT_NEAR(sparks->transform().forward().z, -1, 1e-5);
    EXPECT_EQ(sparks->transform().position(), Vec3(0, 20, 30));
    const long steps = e.stats().fixedSteps;
    while (e.stats().fixedSteps == steps)
        e.frame(kFrame);
    // The brake takes off 8 per second, so one step of 0.02 s brings 65 down to 64.84.
    EXPECT_NEAR(body()->velocity().z, 65 - 8 * Time::fixedDeltaTime(), 1e-3);

    // An absurd authored cap still emits a bounded, defined number of particles.
    vars["ID_MaxSpeed"]->setValue(-1e30f);
    controls()->lateUpdate();
    EXPECT_LE(sparks->particleCount(), sparks->capacity());
    vars["ID_MaxSpeed"]->setValue(40);

    // Reused: no second instance on the next frame.
    controls()->lateUpdate();
    std::vector<ParticleSystem*> again;
    e.findObjectsOfType(again);
    // The rocket is still far above the cap, so sparks are due again, and an unchanged number of
    // particle systems shows that the first one served.
    EXPECT_EQ(again.size(), all.size());
}

} // namespace
} // namespace booster::test

namespace booster {
namespace {

// booster --demo: the scene's Master turns demo on even when its own flag is off.
TEST(DemoFlag, CommandLineDemoReachesTheGameManagerThroughMaster) {
    // Both values are tried, each in a fresh engine, so that a demo mode which is simply on by
    // default would fail the first pass.
    for (bool demo : {false, true}) {
        EngineConfig cfg;
        cfg.demo = demo;
        Engine e(cfg);
        auto* gm = e.assets().create<ZepBoosterGM>("GM");
        auto* master = e.createGameObject("Master")->addComponent<Master>();
        master->gameMaster = gm;
        // Master passes the setting on once the scene runs, so a frame is needed between wiring it
        // and reading the flags.
        e.frame(1.0 / 60);
        EXPECT_EQ(gm->modeDemo, demo);
        EXPECT_EQ(master->playmodeDemo, demo);
    }
}

} // namespace
} // namespace booster
