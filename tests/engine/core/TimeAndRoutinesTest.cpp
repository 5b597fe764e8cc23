/*
 * Checks the engine's clock and the life of routines: how frame time is capped, scaled and cut
 * into fixed steps, and when a routine resumes, stops and frees its frame. The tests step an
 * Engine by hand with fixed frame times, and small components log what their routines did. A
 * routine runs to its first wait inside startRoutine and afterwards only from Engine::frame, so
 * the expected counts include that first run.
 */
#include "TestKinds.h"

#include "engine/core/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"

#include <gtest/gtest.h>

using namespace booster;
using namespace booster::test;

namespace booster::test {
class Waiter : public Component {
    BOOSTER_KIND(Waiter, Component)
    std::vector<double> resumedAt; // unscaled time of each resume
    float wait = 1.0f;
    Routine waitOnce() {
        co_await waitSeconds(wait);
        resumedAt.push_back(Time::state().unscaledTime);
    }
    Routine everyFrame() {
        for (;;) {
            resumedAt.push_back(Time::state().unscaledTime);
            co_await nextFrame();
        }
    }
    Routine parent() {
        // The child runs to its end before the parent goes on, so its time is logged before the
        // -1, which no clock reading can equal.
        co_await waitFor(waitOnce());
        resumedAt.push_back(-1);
    }
};
BOOSTER_DEFINE_KIND(Waiter)

// A routine local that, when its frame goes, records whether the owner could still be reached.
struct FrameGuard {
    // Yields null once the owner is destroyed, which is how the destructor tells the two orders
    // apart.
    Ref<Component> owner;
    std::vector<std::string>* log;
    ~FrameGuard() { log->push_back(owner.get() ? "frame gone, owner alive" : "frame gone, owner gone"); }
};
class SelfDestroyer : public Component {
    BOOSTER_KIND(SelfDestroyer, Component)
    std::vector<std::string>* log = nullptr;
    bool destroySelf = false;
    void onDestroy() override { log->push_back("onDestroy"); }
    Routine hold() {
        // Lives in the routine's frame, so its destructor runs when the frame is destroyed, even
        // while the routine is suspended at a wait.
        FrameGuard guard{Ref<Component>(this), log};
        for (;;) {
            co_await nextFrame();
            if (destroySelf) {
                // Destroys the owner while its own routine is running. The frame cannot be freed
                // under the running code, so it has to last at least until the next wait.
                Engine::get().destroyImmediate(&gameObject());
                co_await nextFrame(); // touches nothing of the owner again
            }
        }
    }
};
BOOSTER_DEFINE_KIND(SelfDestroyer)
BOOSTER_ROUTINE(Waiter, everyFrame)
} // namespace booster::test

namespace {
constexpr double kDt = 1.0 / 60.0;
}

TEST(Time, DeltaTimeIsCappedAndScaled) {
    Engine e;
    Time::setTimeScale(0.5f);
    e.frame(2.0); // a hitch of two seconds
    // The cap comes before the scale: 2 s is cut to 1/3 s, and half of that is 1/6 s of game time.
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 6.0f);
    EXPECT_EQ(Time::frameCount(), 1);
}

TEST(Time, FixedStepsPerRealSecondStayFiftyWhenScaleAndStepChangeTogether) {
    struct Case {
        float scale, step;
    };
    for (Case c : {Case{1.0f, 0.02f}, Case{0.2f, 0.004f}, Case{0.5f, 0.01f}}) {
        Engine e;
        e.createGameObject("g")->addComponent<Counter>();
        e.frame(kDt); // start
        Time::setTimeScale(c.scale);
        Time::setFixedDeltaTime(c.step);
        e.frame(kDt); // the fixed clock catches up the time it was behind
        const long before = e.stats().fixedSteps;
        for (int i = 0; i < 600; ++i)
            e.frame(kDt); // ten real seconds
        // Ten real seconds at scale 0.2 are 2 s of game time, and 2 / 0.004 is 500 steps. One step
        // either way allows for where the window falls on the fixed clock.
        EXPECT_NEAR(e.stats().fixedSteps - before, 500, 1) << "scale " << c.scale;
    }
}

TEST(Routines, WaitSecondsRunsOnTheGameClock) {
    Engine e;
    auto* w = e.createGameObject("g")->addComponent<Waiter>();
    Time::setTimeScale(0.2f);
    w->startRoutine(w->waitOnce());
    // Bounded at 6 s of real time, so a routine that never resumes fails the size check instead of
    // looping forever.
    for (int i = 0; i < 60 * 6 && w->resumedAt.empty(); ++i)
        e.frame(kDt);
    ASSERT_EQ(w->resumedAt.size(), 1u);
    EXPECT_NEAR(w->resumedAt[0], 5.0, 1.5 * kDt) << "1 s of game time at scale 0.2 is 5 s of real time";
}

TEST(Routines, ARoutineOfADestroyedComponentNeverResumes) {
    Engine e;
    GameObject* g = e.createGameObject("g");
    auto* w = g->addComponent<Waiter>();
    w->wait = 0.1f;
    w->startRoutine(w->waitOnce());
    e.frame(kDt);
    e.destroy(g);
    for (int i = 0; i < 30; ++i)
        e.frame(kDt);
    // The 30 frames last 0.5 s, well past the 0.1 s wait, so the routine was dropped and is not
    // just still waiting.
    EXPECT_EQ(e.routines().count(), 0u);
}

TEST(Routines, DeactivationStopsRoutines) {
    Engine e;
    GameObject* g = e.createGameObject("g");
    auto* w = g->addComponent<Waiter>();
    ASSERT_TRUE(w->startRoutine("everyFrame")) << "started by name";
    EXPECT_EQ(w->resumedAt.size(), 1u) << "runs to its first wait at once";
    e.frame(kDt);
    e.frame(kDt);
    // One entry from the start and one for each of the two frames.
    EXPECT_EQ(w->resumedAt.size(), 3u);
    g->setActive(false);
    e.frame(kDt);
    g->setActive(true);
    e.frame(kDt);
    // Activating the object again does not bring the routine back; it would have to be started
    // anew.
    EXPECT_EQ(w->resumedAt.size(), 3u);
    EXPECT_FALSE(w->startRoutine("noSuchRoutine"));
}

TEST(Routines, WaitForAChildRoutine) {
    Engine e;
    auto* w = e.createGameObject("g")->addComponent<Waiter>();
    w->wait = 0.5f;
    w->startRoutine(w->parent());
    for (int i = 0; i < 60; ++i)
        e.frame(kDt);
    ASSERT_EQ(w->resumedAt.size(), 2u);
    EXPECT_EQ(w->resumedAt[1], -1);
}

TEST(Routines, StartingRoutinesAgainAllocatesNothingOnceWarm) {
    Engine e;
    auto* w = e.createGameObject("g")->addComponent<Waiter>();
    // Growth of this vector would count as an allocation in the measured part, so room for all 53
    // entries is made first.
    w->resumedAt.reserve(1000);
    // Shorter than one frame of 1/60 s, so each routine ends within its cycle and its frame is
    // free for the next start.
    w->wait = 0.01f;
    auto cycle = [&] {
        w->startRoutine(w->waitOnce());
        for (int i = 0; i < 3; ++i)
            e.frame(kDt);
    };
    for (int i = 0; i < 3; ++i)
        cycle(); // warm up: frames and scheduler storage
    alloc::Scope s;
    for (int i = 0; i < 50; ++i)
        cycle();
    EXPECT_EQ(s.allocations(), 0u);
    EXPECT_EQ(w->resumedAt.size(), 53u);
}

TEST(Routines, AStoppedRoutinesFrameGoesOnceAndItsLocalsReachTheOwnerOnlyWhileItLives) {
    for (const bool fromInside : {false, true}) {
        Engine e;
        // Declared after the engine and so destroyed before it: the routine's frame and the
        // component must both be gone by the end of the loop body, as they write here.
        std::vector<std::string> log;
        GameObject* g = e.createGameObject("g");
        auto* s = g->addComponent<SelfDestroyer>();
        s->log = &log;
        s->startRoutine(s->hold());
        e.frame(kDt);
        if (fromInside) {
            s->destroySelf = true;
            e.frame(kDt);
            // Destroyed in the routine phase: the frame outlives its owner until the phase ends.
            EXPECT_EQ(log, (std::vector<std::string>{"onDestroy", "frame gone, owner gone"}));
        } else {
            // Outside the routine phase the frame goes first, while its owner can still be
            // reached, and onDestroy follows.
            e.destroyImmediate(g);
            EXPECT_EQ(log, (std::vector<std::string>{"frame gone, owner alive", "onDestroy"}));
        }
        // More frames would show a second destruction of the frame or a late resume as an extra
        // log entry.
        for (int i = 0; i < 3; ++i)
            e.frame(kDt);
        EXPECT_EQ(log.size(), 2u) << "once";
        EXPECT_EQ(e.routines().count(), 0u);
    }
}

namespace booster::test {
// A routine whose frame is of a size no other test's routine has, so the free blocks it finds
// are the ones reserved here.
class BigFrame : public Component {
    BOOSTER_KIND(BigFrame, Component)
    int runs = 0;
    Routine hold() {
        // Read again after the wait, so the array has to be kept in the routine's frame and not on
        // the stack. That is what makes the frame big.
        volatile char room[2900] = {};
        room[0] = 1;
        ++runs;
        co_await nextFrame();
        runs += room[0];
    }
};
BOOSTER_DEFINE_KIND(BigFrame)
} // namespace booster::test

namespace {
TEST(Routines, ReservedFramesLetTheFirstStartsInPlayAllocateNothing) {
    Engine e;
    auto* b = e.createGameObject("g")->addComponent<BigFrame>();
    // Calling hold() only makes a suspended routine; its body waits for startRoutine. The sample
    // therefore shows the frame's size without changing runs.
    Routine::reserve(b->hold(), 3);
    EXPECT_EQ(b->runs, 0) << "the sample never ran";
    alloc::Scope s;
    for (int i = 0; i < 3; ++i)
        b->startRoutine(b->hold()); // three at once: three frames
    EXPECT_EQ(s.allocations(), 0u);
    e.frame(kDt);
    e.frame(kDt);
    // Each of the three routines adds 1 at its start and room[0], also 1, after its wait.
    EXPECT_EQ(b->runs, 6);
}
} // namespace
