#include "platform/gl/SceneScaler.h"

#include <gtest/gtest.h>

using namespace booster;
using booster::gl::SceneScaler;

namespace {

// Frames of one length (s), enough of them for whole windows.
void frames(SceneScaler& s, double seconds, int windows) {
    for (std::size_t i = 0; i < SceneScaler::kWindow * static_cast<std::size_t>(windows); ++i)
        s.frameInterval(seconds);
}

TEST(SceneScaler, EachChoiceAtThePixelRatiosOfPhones) {
    struct Case {
        float ratio;
        float full, low, autoStart; // the scene's share of the screen's pixels per axis
    };
    const Case cases[] = {
        {1, 1, 1, 1},
        {2, 1, 0.5f, 1},
        {2.625f, 1, 1 / 2.625f, 2 / 2.625f},
        {3, 1, 1 / 3.0f, 2 / 3.0f},
    };
    for (const Case& c : cases) {
        SceneScaler s;
        s.setPixelRatio(c.ratio);
        s.setMode(SceneResolution::Full);
        EXPECT_FLOAT_EQ(s.scale(), c.full) << c.ratio;
        s.setMode(SceneResolution::Low);
        EXPECT_FLOAT_EQ(s.scale(), c.low) << c.ratio;
        s.setMode(SceneResolution::Auto);
        EXPECT_FLOAT_EQ(s.scale(), c.autoStart) << c.ratio;
        // Full and Low do not follow the frames.
        for (SceneResolution fixed : {SceneResolution::Full, SceneResolution::Low}) {
            s.setMode(fixed);
            const float before = s.scale();
            frames(s, 0.1, 20);
            EXPECT_FLOAT_EQ(s.scale(), before) << c.ratio;
        }
    }
}

TEST(SceneScaler, AutoStepsDownWhileOverBudgetButNeverBelowOnePixelAPoint) {
    SceneScaler s;
    s.setPixelRatio(3);
    float last = s.pixelsPerPoint();
    EXPECT_FLOAT_EQ(last, 2);
    frames(s, 0.030, 1);
    EXPECT_FLOAT_EQ(s.pixelsPerPoint(), 2 * SceneScaler::kStep) << "one step a window";
    for (int i = 0; i < 20; ++i) {
        last = s.pixelsPerPoint();
        frames(s, 0.030, 1);
        EXPECT_LE(s.pixelsPerPoint(), last);
    }
    EXPECT_FLOAT_EQ(s.pixelsPerPoint(), 1);
    // Frames a little over a sixtieth (the budget's quarter not passed) keep the scale.
    SceneScaler near;
    near.setPixelRatio(3);
    frames(near, 0.019, 10);
    EXPECT_FLOAT_EQ(near.pixelsPerPoint(), 2);
    // Pauses and waits are no frames of play.
    SceneScaler paused;
    paused.setPixelRatio(3);
    frames(paused, 0.9, 5);
    EXPECT_FLOAT_EQ(paused.pixelsPerPoint(), 2);
    // A few slow frames in a window of quick ones are not its median.
    SceneScaler mixed;
    mixed.setPixelRatio(3);
    for (int i = 0; i < 5; ++i) {
        for (std::size_t k = 0; k < SceneScaler::kWindow; ++k)
            mixed.frameInterval(k < 10 ? 0.1 : 1.0 / 60);
    }
    EXPECT_FLOAT_EQ(mixed.pixelsPerPoint(), 2);
}

TEST(SceneScaler, AutoStepsBackUpAfterALongCalmAndDoesNotRetryAFailedStepSoon) {
    SceneScaler s;
    s.setPixelRatio(2.625f);
    frames(s, 0.030, 2);
    const float low = s.pixelsPerPoint();
    EXPECT_FLOAT_EQ(low, 2 * SceneScaler::kStep * SceneScaler::kStep);
    frames(s, 1.0 / 60, SceneScaler::kCalmWindows - 1);
    EXPECT_FLOAT_EQ(s.pixelsPerPoint(), low) << "not calm for long enough yet";
    frames(s, 1.0 / 60, 1);
    const float up = s.pixelsPerPoint();
    EXPECT_FLOAT_EQ(up, low / SceneScaler::kStep);
    // The step up runs over budget at once: back down, and that step waits a minute.
    frames(s, 0.030, 1);
    EXPECT_FLOAT_EQ(s.pixelsPerPoint(), low);
    frames(s, 1.0 / 60, 3 * SceneScaler::kCalmWindows); // 15 s of calm
    EXPECT_FLOAT_EQ(s.pixelsPerPoint(), low);
    frames(s, 1.0 / 60, 12 * SceneScaler::kCalmWindows); // well past the minute
    EXPECT_FLOAT_EQ(s.pixelsPerPoint(), 2) << "up to the cap, step by step";
    frames(s, 1.0 / 60, 10 * SceneScaler::kCalmWindows);
    EXPECT_FLOAT_EQ(s.pixelsPerPoint(), 2) << "never past the cap";

    SceneScaler fixed;
    fixed.setPixelRatio(2.625f);
    fixed.setAdaptive(false);
    frames(fixed, 0.1, 10);
    EXPECT_FLOAT_EQ(fixed.pixelsPerPoint(), 2) << "Auto without following the frames is the cap";
}

} // namespace
