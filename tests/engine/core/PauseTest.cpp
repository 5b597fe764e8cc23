// The engine's pause: the game stands still while the components that run while paused (the UI
// that resumes it) go on, and everything carries on where it stopped once resumed.
#include "TestKinds.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "platform/null/NullBackends.h"

#include <gtest/gtest.h>

using namespace booster;
using namespace booster::test;

namespace booster::test {
class PausedUi : public Component {
    BOOSTER_KIND(PausedUi, Component)
    int updates = 0, lateUpdates = 0;
    void update() override { ++updates; }
    void lateUpdate() override { ++lateUpdates; }
    // Opts the component into paused frames. Without it both counters would stand still with the
    // game and the checks for 30 more steps would fail.
    bool runsWhilePaused() const override { return true; }
};
BOOSTER_DEFINE_KIND(PausedUi)

class Ticker : public Component {
    BOOSTER_KIND(Ticker, Component)
    int ticks = 0;
    // Counts once when started, up to the first wait, then once for each frame in which it is
    // resumed.
    Routine tick() {
        for (;;) {
            ++ticks;
            co_await nextFrame();
        }
    }
};
BOOSTER_DEFINE_KIND(Ticker)

// Pauses the engine from inside the update step, as a pause button does.
class Pauser : public Component {
    BOOSTER_KIND(Pauser, Component)
    bool pauseNow = false;
    void update() override {
        // Takes effect in the middle of the running frame, not at the next one: components later
        // in the same update step are already skipped.
        if (pauseNow) Engine::get().setPaused(true);
    }
};
BOOSTER_DEFINE_KIND(Pauser)
} // namespace booster::test

namespace {
constexpr double kDt = 1.0 / 60.0;
}

TEST(Pause, GameStandsStillWhileThePausedUiAndRealTimeGoOn) {
    Engine e;
    GameObject* g = e.createGameObject("g");
    auto* counter = g->addComponent<Counter>();
    auto* ui = g->addComponent<PausedUi>();
    auto* ticker = g->addComponent<Ticker>();
    e.frame(kDt);
    ticker->startRoutine(ticker->tick());
    e.frame(kDt);
    // The baselines are taken after two running frames, so everything has started and the routine
    // has been resumed at least once.
    const int updates = counter->updates, fixed = counter->fixedUpdates, ticks = ticker->ticks;
    const int uiUpdates = ui->updates;
    const double gameTime = e.time().time, realTime = e.time().unscaledTime;

    e.setPaused(true);
    for (int i = 0; i < 30; ++i)
        e.frame(kDt);
    EXPECT_EQ(counter->updates, updates);
    EXPECT_EQ(counter->fixedUpdates, fixed);
    EXPECT_EQ(ticker->ticks, ticks) << "routines wait";
    // Compared exactly, because a paused frame must add nothing at all to the game clock, not even
    // a rounding error.
    EXPECT_EQ(e.time().time, gameTime);
    EXPECT_EQ(e.time().deltaTime, 0.0f);
    EXPECT_NEAR(e.time().unscaledTime, realTime + 30 * kDt, 1e-6);
    EXPECT_EQ(ui->updates, uiUpdates + 30);
    // Late updates are held against the update baseline. This works because the running frames
    // gave the UI one late update for each update.
    EXPECT_EQ(ui->lateUpdates, uiUpdates + 30);

    e.setPaused(false);
    e.frame(kDt);
    EXPECT_EQ(counter->updates, updates + 1);
    EXPECT_EQ(ticker->ticks, ticks + 1);
    EXPECT_NEAR(e.time().time, gameTime + kDt, 1e-6) << "the paused time is not caught up";
    // An upper bound, since a single frame may or may not complete a fixed step. Catching up the
    // 30 paused frames would give many more.
    EXPECT_LE(counter->fixedUpdates, fixed + 1) << "no burst of fixed steps after a pause";
}

TEST(Pause, PausingInTheUpdateStepSkipsTheRestOfThatFrame) {
    Engine e;
    GameObject* g = e.createGameObject("g");
    auto* pauser = g->addComponent<Pauser>();
    // The test relies on this object updating after the pauser, which was created first.
    auto* after = e.createGameObject("after")->addComponent<Counter>();
    e.frame(kDt);
    e.frame(kDt);
    const int before = after->updates;
    pauser->pauseNow = true;
    e.frame(kDt);
    EXPECT_TRUE(e.paused());
    EXPECT_EQ(after->updates, before) << "a component after the pauser did not update";
}

TEST(Pause, AudioThatPlayedIsHeldAndGoesOnAfterResume) {
    Engine e;
    installNullBackends(e);
    auto* clip = e.assets().create<AudioClip>("Long");
    // 176400 mono samples at 44100 per second last 4 s. The test plays about 1 s, so the clip
    // cannot end by itself.
    clip->setData(std::vector<float>(44100 * 4, 0.0f), 1, 44100);
    auto* playing = e.createGameObject("music")->addComponent<AudioSource>();
    playing->clip = clip;
    auto* stopped = e.createGameObject("quiet")->addComponent<AudioSource>();
    stopped->clip = clip;
    playing->play();
    for (int i = 0; i < 30; ++i)
        e.frame(kDt);
    ASSERT_TRUE(playing->isPlaying());
    const float at = playing->time();

    e.setPaused(true);
    for (int i = 0; i < 60; ++i)
        e.frame(kDt);
    // A held source reports that it is not playing, yet keeps its position, so resuming does not
    // start the clip over.
    EXPECT_FALSE(playing->isPlaying());
    EXPECT_NEAR(playing->time(), at, 1e-3);

    e.setPaused(false);
    for (int i = 0; i < 30; ++i)
        e.frame(kDt);
    EXPECT_TRUE(playing->isPlaying());
    // 30 frames of 1/60 s advance the clip by 0.5 s; the tolerance is three frames.
    EXPECT_NEAR(playing->time(), at + 0.5f, 0.05f);
    EXPECT_FALSE(stopped->isPlaying()) << "a source that was not playing stays quiet";
}
