/*
 * Checks the text a RunLabel builds from a float variable: prefix, value times multiplier in a
 * short format, suffix. make() wires the label and runs one frame, so the first text is there to
 * read; each later change of the variable is followed by one more frame before the text is
 * checked.
 */
#include "game/screens/RunLabel.h"

#include "engine/core/AllocCounter.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <locale>

using namespace booster;

namespace {
struct LabelFixture : ::testing::Test {
    Engine engine;
    FloatAlarmingVariable* speed = engine.assets().create<FloatAlarmingVariable>("CurrentVelocity");
    FloatVariable* plain = engine.assets().create<FloatVariable>("Plain");
    Text* text = nullptr;
    RunLabel* label = nullptr;

    void make(FloatVariable* var, const char* prefix, const char* suffix, float multiplier) {
        GameObject* g = engine.createGameObject("label");
        text = g->addComponent<Text>();
        label = g->addComponent<RunLabel>();
        label->variable = var;
        label->prefix = prefix;
        label->suffix = suffix;
        label->multiplier = multiplier;
        label->onDisable();
        label->onEnable(); // take the variable set above
        engine.frame(1.0 / 60);
    }
};
} // namespace

TEST_F(LabelFixture, ShowsTheVariableInTheShortFormatAndFollowsItsChanges) {
    std::locale::global(std::locale::classic());
    make(speed, "", " M/H", 3600);
    EXPECT_EQ(text->text, "0 M/H");
    speed->setValue(10);
    engine.frame(1.0 / 60);
    // 10 times the multiplier 3600 is 36000, which the short format writes as 36.0K.
    EXPECT_EQ(text->text, "36.0K M/H");
}

TEST_F(LabelFixture, APlainVariableIsReadEveryFrameAndASteadyValueAllocatesNothing) {
    std::locale::global(std::locale::classic());
    make(plain, "TANK ", "", 1);
    EXPECT_EQ(text->text, "TANK 0");
    plain->setValue(3);
    engine.frame(1.0 / 60);
    EXPECT_EQ(text->text, "TANK 3");
    // Counting starts after the frame that changed the text, so only the ten steady frames are
    // measured.
    alloc::Scope s;
    for (int i = 0; i < 10; ++i)
        engine.frame(1.0 / 60);
    EXPECT_EQ(s.allocations(), 0u);
}
