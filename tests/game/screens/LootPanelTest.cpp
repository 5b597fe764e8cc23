/*
 * Pays one float variable into another through a LootPanel on a bare engine and checks the course
 * of the payout as well as its totals. The fixture subscribes to the target, so a change made by
 * the panel comes back through moved() as a difference and a game time. A test starts a payout,
 * steps the engine in sixtieths of a second until the panel reports done, then compares the
 * recorded steps with the expected ones.
 */
#include "game/screens/LootPanel.h"

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/core/FloatVariable.h"

#include <gtest/gtest.h>

#include <vector>

using namespace booster;

namespace {

// A loot panel paying a source into a target whose every change is recorded.
struct Payout : ::testing::Test {
    Engine engine;
    FloatAlarmingVariable* source = engine.assets().create<FloatAlarmingVariable>("Source");
    FloatAlarmingVariable* target = engine.assets().create<FloatAlarmingVariable>("Target");
    LootPanel* panel = nullptr;
    Text* amount = nullptr;
    std::vector<float> steps; // what each change moved into the target
    std::vector<double> at;   // when (game time)
    float last = 0;

    void SetUp() override {
        GameObject* g = engine.createGameObject("loot");
        panel = g->addComponent<LootPanel>();
        amount = engine.createGameObject("amount", &g->transform())->addComponent<Text>();
        panel->LootText = amount;
        target->subscribe(this, &Payout::moved);
        engine.frame(1.0 / 60);
    }
    // Turns the target's running total into a step: with last at 100 and the value now 190, it
    // records 90.
    void moved(const std::string&) {
        steps.push_back(target->value() - last);
        at.push_back(engine.time().time);
        last = target->value();
    }
    void start(float amountToPay, bool fast) {
        source->setValue(amountToPay);
        panel->go(source, target, Color{1, 0, 0, 1}, "Distance", false, fast);
    }
    // The cap of 1200 frames is 20 s of game time, so a payout that hangs fails its test instead
    // of blocking the run.
    void runUntilDone(int maxFrames = 1200) {
        for (int i = 0; i < maxFrames && !panel->isDone; ++i)
            engine.frame(1.0 / 60);
    }
};

} // namespace

TEST_F(Payout, ASlowThousandPaysATenthRoundedUpInFiftySteps) {
    const double t0 = engine.time().time;
    start(1000, false);
    runUntilDone();
    ASSERT_TRUE(panel->isDone);
    ASSERT_EQ(steps.size(), 50u);
    const std::vector<float> first = {100, 90, 81, 73, 66, 59, 54};
    EXPECT_EQ(std::vector<float>(steps.begin(), steps.begin() + 7), first);
    for (std::size_t i = 40; i < 50; ++i)
        EXPECT_EQ(steps[i], 1) << i; // single units once ten are left
    EXPECT_EQ(target->value(), 1000);
    EXPECT_EQ(source->value(), 0);
    EXPECT_EQ(amount->text, "0");
    EXPECT_NEAR(at.front() - t0, 1.0, 0.02);            // a second's pause first
    // Fifty steps have 49 gaps between them, hence 4.9 s from first to last.
    EXPECT_NEAR(at.back() - at.front(), 49 * 0.1, 0.1); // then a step every 0.1 s
}

TEST_F(Payout, StepCountsAndWholeAmountsOfSlowAndFastPayouts) {
    struct Case {
        float amount;
        bool fast;
        std::size_t steps;
        float paid;
    } cases[] = {
        {100, false, 28, 100},
        {10.5f, false, 10, 11},  // rounded up by the last step
        {10.5f, true, 2, 10.5f}, // one step, then the exact rest
        {0, false, 0, 0},        // nothing to pay: done at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        target->setValue(0);
        // Cleared after the target is set to 0, because that change may itself be recorded by
        // moved().
        steps.clear();
        last = 0;
        // runUntilDone() runs no frame while this flag is true, so it must not carry over from the
        // case before.
        panel->isDone = false;
        start(c.amount, c.fast);
        runUntilDone();
        EXPECT_TRUE(panel->isDone);
        EXPECT_EQ(steps.size(), c.steps);
        EXPECT_FLOAT_EQ(target->value(), c.paid);
        EXPECT_EQ(source->value(), 0);
    }
}

TEST_F(Payout, SwitchingToFastPaysTheRestWhenTheCurrentWaitEnds) {
    start(1000, false);
    for (int i = 0; i < 200 && steps.size() < 2; ++i)
        engine.frame(1.0 / 60); // the pause and two steps
    ASSERT_EQ(steps.size(), 2u);
    panel->speedUp = true;
    // Seven frames are about 0.117 s, just longer than the 0.1 s wait between slow steps. The rest
    // is 1000 - 100 - 90 = 810, paid as one step.
    for (int i = 0; i < 7; ++i)
        engine.frame(1.0 / 60);
    EXPECT_TRUE(panel->isDone);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[2], 810);
    EXPECT_EQ(target->value(), 1000);
    EXPECT_EQ(source->value(), 0);
    EXPECT_FLOAT_EQ(panel->paid(), 1000);
}
