/*
 * Covers a wind effect that is driven by changes of the published CurrentVelocity variable.
 * Particle emission and start speed follow the body's own velocity along z, while the pitch
 * follows the published number, so speedChange takes the two separately. The fixture builds the
 * wind object and runs a frame; the tests then set the body's velocity and publish a new value, in
 * that order, because the effect reads the body when the variable changes.
 */
#include "FlightFixture.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/Sound.h"
#include "game/flight/ParticleFlowController.h"

namespace booster::test {
namespace {

struct WindFixture : FlightFixture {
    AudioClip* noise = e.assets().create<AudioClip>("WindNoise");
    Sound* wind = e.assets().create<Sound>("Wind");
    ParticleFlowController* flow = nullptr;
    ParticleSystem* ps = nullptr;
    WindFixture() {
        noise->tones.resize(1);
        noise->tones[0].waveform = Waveform::Noise;
        e.assets().enable(*noise);
        wind->clip = noise;
        wind->loop = true;
        wind->volume = 0.5f;
        wind->pitch = 1;
        e.assets().enable(*wind);
        GameObject* g = e.createGameObject("Wind");
        ps = g->addComponent<ParticleSystem>();
        flow = g->addComponent<ParticleFlowController>();
        flow->windSound = wind;
        // This frame lets the new components start: the pitch test expects a playing source
        // without running further frames.
        e.frame(kFrame);
        body()->useGravity = false;
    }
    // The booster moving along z at `vz`, and a change of the published speed to `speed`.
    void speedChange(float vz, float speed) {
        body()->setVelocity(Vec3(0, 0, vz));
        setVar("CurrentVelocity", speed);
    }
};

TEST_F(WindFixture, EmissionFollowsTheForwardSpeedWithCutAndCap) {
    struct Case {
        float vz, rate, startSpeed;
    };
    // The rate is ten per unit of speed up to 100, so 5 gives 50 and 20 gives 100, not 200; 0.9 is
    // cut to 0. The start speed keeps its sign and stops at 75 either way.
    for (Case c : {Case{0.9f, 0, 0.9f}, Case{5, 50, 5}, Case{20, 100, 20}, Case{-3, 30, -3},
                   Case{90, 100, 75}, Case{-80, 100, -75}}) {
        speedChange(c.vz, std::fabs(c.vz) + 1000); // any speed that differs from the last
        EXPECT_FLOAT_EQ(ps->emission.rateOverTime, c.rate) << c.vz;
        EXPECT_FLOAT_EQ(ps->main.startSpeedMultiplier, c.startSpeed) << c.vz;
        EXPECT_FLOAT_EQ(flow->speed, c.vz);
    }
}

TEST_F(WindFixture, PitchFollowsTheFullSpeedBetweenOneAndThree) {
    AudioSource* source = flow->getComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    struct Case {
        float speed, pitch;
    };
    // The points fit 1 + speed / 250, held between 1 and 3: 125 gives 1.5 and -40 stays at 1.
    for (Case c : {Case{500, 3}, Case{0, 1}, Case{125, 1.5f}, Case{-40, 1}}) {
        speedChange(5, c.speed);
        EXPECT_FLOAT_EQ(wind->pitch, c.pitch) << c.speed;
        EXPECT_FLOAT_EQ(source->pitch, c.pitch) << c.speed;
    }
}

TEST_F(WindFixture, AnUnchangedSpeedLeavesTheWindAlone) {
    speedChange(5, 7);
    body()->setVelocity(Vec3(0, 0, 20));
    // Publishing 7 again is no change, so the rate stays at the 50 of speed 5.
    setVar("CurrentVelocity", 7);
    EXPECT_FLOAT_EQ(ps->emission.rateOverTime, 50);
}

TEST_F(WindFixture, DestroyedWindUnsubscribes) {
    auto* v = dynamic_cast<FloatAlarmingVariable*>(vars.at("CurrentVelocity"));
    const std::size_t before = v->subscriberCount();
    e.destroy(&flow->gameObject());
    e.frame(kFrame);
    EXPECT_EQ(v->subscriberCount(), before - 1);
    speedChange(5, 12345); // no handler left to run on a deleted component
}

TEST_F(WindFixture, ALostBodyIsFoundAgainFromThePlayer) {
    speedChange(5, 1);
    ASSERT_EQ(flow->mainObject.get(), body());
    GameObject* old = rocket();
    player->reloadPlayer(); // a new rocket in place of the old one
    e.frame(kFrame);
    ASSERT_NE(rocket(), old);
    rocket()->getComponent<Rigidbody>()->setVelocity(Vec3(0, 0, 2));
    setVar("CurrentVelocity", 2);
    EXPECT_EQ(flow->mainObject.get(), rocket()->getComponent<Rigidbody>());
    EXPECT_FLOAT_EQ(ps->emission.rateOverTime, 20);
}

} // namespace
} // namespace booster::test

namespace booster::test {
namespace {

TEST_F(WindFixture, AbsurdAuthoredBoundsStayDefined) {
    // With a negative limit and a minimum far above the speed of 20, the rate must be 0 and the
    // start speed still a number.
    flow->maxspeed = -5;
    flow->minEmission = 1e30f;
    speedChange(20, 3);
    EXPECT_FALSE(std::isnan(ps->main.startSpeedMultiplier));
    EXPECT_EQ(ps->emission.rateOverTime, 0);
}

} // namespace
} // namespace booster::test
