/*
 * Checks a gradient's separate colour and alpha keys, first on a bare Gradient, then on the one a
 * LineRenderer owns. There the edit goes by copy, change and write back, and a saved copy has to
 * survive it. The last test calls fill on an empty RenderFrame without running an engine frame, so
 * it reads the component's own packing of position, width and colour.
 */
#include "engine/core/Engine.h"
#include "engine/render/LineRenderer.h"

#include <gtest/gtest.h>

using namespace booster;

TEST(Gradient, EvaluatesColourAndAlphaKeysSeparately) {
    Gradient g;
    g.setKeys({{Color(1, 0, 0), 0}, {Color(0, 0, 1), 1}}, {{1, 0}, {0, 0.5f}});
    // Alpha has its own key times: at 0.25 the colour is a quarter of the way to blue, while alpha
    // is halfway to its key at 0.5, giving 0.5. Past that key alpha holds 0, and times outside 0
    // to 1 take the end keys.
    const struct {
        float t;
        Color c;
    } cases[] = {{0, {1, 0, 0, 1}},          {0.25f, {0.75f, 0, 0.25f, 0.5f}},
                 {0.5f, {0.5f, 0, 0.5f, 0}}, {1, {0, 0, 1, 0}},
                 {-2, {1, 0, 0, 1}},         {7, {0, 0, 1, 0}}};
    for (const auto& c : cases) {
        const Color got = g.evaluate(c.t);
        EXPECT_NEAR(got.r, c.c.r, 1e-5f) << c.t;
        EXPECT_NEAR(got.b, c.c.b, 1e-5f) << c.t;
        EXPECT_NEAR(got.a, c.c.a, 1e-5f) << c.t;
    }
}

TEST(Gradient, ReplacingTheFirstColourKeyKeepsTheAlphaKeys) {
    Engine e;
    auto* lr = e.createGameObject("Aim")->addComponent<LineRenderer>();
    lr->colorGradient.setKeys({{Color(1, 1, 1), 0}, {Color(1, 0.5f, 0), 1}}, {{0.8f, 0}, {0.1f, 1}});
    const Gradient saved = lr->colorGradient;

    Gradient green = lr->colorGradient;
    auto keys = green.colorKeys;
    keys[0].color = Color(0, 1, 0, 1);
    // Both lists are replaced together, so the alpha keys must be handed back or the fade from 0.8
    // to 0.1 is lost.
    green.setKeys(keys, green.alphaKeys);
    lr->colorGradient = green;

    EXPECT_EQ(lr->colorGradient.alphaKeys.size(), 2u);
    EXPECT_FLOAT_EQ(lr->colorGradient.alphaKeys[0].alpha, 0.8f);
    EXPECT_FLOAT_EQ(lr->colorGradient.alphaKeys[1].alpha, 0.1f);
    EXPECT_EQ(lr->colorGradient.evaluate(0), Color(0, 1, 0, 0.8f));
    EXPECT_EQ(lr->colorGradient.colorKeys[1].color, Color(1, 0.5f, 0, 1))
        << "the other colour key is untouched";
    EXPECT_EQ(saved.evaluate(0), Color(1, 1, 1, 0.8f)) << "the saved copy is independent";
    lr->colorGradient = saved;
    EXPECT_TRUE(lr->colorGradient == saved);
}

TEST(LineRenderer, PointsCarryWidthAndGradientColourAlongTheLine) {
    Engine e;
    auto* lr = e.createGameObject("Line")->addComponent<LineRenderer>();
    lr->useWorldSpace = false;
    lr->transform().setPosition({0, 10, 0});
    lr->setPositionCount(3);
    lr->setPosition(0, {0, 0, 0});
    lr->setPosition(1, {0, 0, 1});
    lr->setPosition(2, {0, 0, 4});
    lr->setPosition(9, {1, 1, 1}); // out of range: ignored
    lr->startWidth = 1;
    lr->endWidth = 0;
    // The points lie at lengths 0, 1 and 4, so the middle one is 1/4 along by distance, not 1/2 by
    // index: width 1 - 0.25 = 0.75, red 0.25.
    lr->colorGradient.setKeys({{Color(0, 0, 0), 0}, {Color(1, 1, 1), 1}}, {{1, 0}, {1, 1}});
    RenderFrame f;
    lr->fill(f);
    ASSERT_EQ(f.lines.size(), 1u);
    ASSERT_EQ(f.linePoints.size(), 3u);
    EXPECT_EQ(f.linePoints[1].position, Vec3(0, 10, 1)) << "local points move with the object";
    EXPECT_NEAR(f.linePoints[1].width, 0.75f, 1e-5f) << "a quarter of the way along";
    EXPECT_NEAR(f.linePoints[1].color.r, 0.25f, 1e-5f);
    EXPECT_NEAR(f.linePoints[2].width, 0, 1e-5f);
}
