// Texts that keep to their room: a UI text with best fit shrinks to its rectangle's width, a world
// label with a width limit shrinks to it. The null renderer measures 0.55 of the size per character.
#include "UiFixture.h"

#include "engine/render/Camera.h"
#include "engine/render/TextLabel.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace booster::test {
namespace {

constexpr float kEm = 0.55f; // the null renderer's width per character, in sizes

using TextFit = UiFixture;

TEST_F(TextFit, ABestFitTextShrinksToItsRectangleAndNeverGrows) {
    struct Case {
        const char* text;
        bool bestFit;
        float expectedSize;
    };
    // A 220 pixel wide box, text at 40 pixels: 10 characters take exactly 220.
    const Case cases[] = {{"OBJECTIVE COMPLETE", true, 220 / (kEm * 18)},
                          {"SHORT", true, 40},
                          {"OBJECTIVE COMPLETE", false, 40}};
    for (const Case& c : cases) {
        RectTransform* r = element(c.text, nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {540, 960}, {220, 60});
        auto* t = r->gameObject().addComponent<Text>();
        t->text = c.text;
        t->fontSize = 40;
        t->bestFit = c.bestFit;
        e.frame(1.0 / 60);
        float size = -1;
        for (const UiElement& el : nullRenderer(e)->lastFrame().uiElements)
            if (el.type == UiElementType::Text && el.text == c.text) size = el.fontSize;
        EXPECT_NEAR(size, c.expectedSize, 1e-3) << c.text << " best fit " << c.bestFit;
        r->gameObject().setActive(false);
    }
}

TEST_F(TextFit, AWorldLabelKeepsWithinItsWidthAtItsScale) {
    struct Case {
        float maxWidth, scale, expectedSize;
    };
    // "OBJECTIVE COMPLETE" at size 0.55 is 0.55 x 18 x 0.55 = 5.445 wide.
    const Case cases[] = {
        {0, 1, 0.55f}, {10, 1, 0.55f}, {3.4f, 1, 3.4f / (kEm * 18)}, {3.4f, 2, 2 * 3.4f / (kEm * 18)}};
    for (const Case& c : cases) {
        GameObject* g = e.createGameObject("Label");
        g->transform().setLocalScale(Vec3(c.scale));
        auto* l = g->addComponent<TextLabel>();
        l->text = "OBJECTIVE COMPLETE";
        l->fontSize = 0.55f;
        l->maxWidth = c.maxWidth;
        l->shadowColor = Color(0, 0, 0, 0.8f);
        l->color = Color(1, 1, 0, 0.5f);
        WorldText t;
        ASSERT_TRUE(l->fill(t));
        EXPECT_EQ(t.text, "OBJECTIVE COMPLETE");
        EXPECT_NEAR(t.size, c.expectedSize, 1e-4) << c.maxWidth << " at scale " << c.scale;
        EXPECT_FLOAT_EQ(t.shadow.a, 0.4f) << "the shadow fades with the text";
        g->setActive(false);
    }
}

// A label with a share of the screen's width fits a narrow phone as it fits a wide one: 6 units in
// front of a 60-degree camera the view is 2 x 6 x tan(30) x aspect wide.
TEST_F(TextFit, AWorldLabelKeepsWithinItsShareOfTheScreen) {
    GameObject* eye = e.createGameObject("Main Camera");
    eye->setTag("MainCamera");
    eye->addComponent<Camera>()->fieldOfView = 60;
    struct Case {
        int w, h;
        float maxWidth, expectedWidth;
    };
    const float view = 2 * 6 * std::tan(30 * math::kDeg2Rad);
    const Case cases[] = {{540, 960, 3.4f, 3.4f},                    // the fixed limit is tighter
                          {360, 800, 3.4f, 0.9f * view * 360 / 800}, // the screen is
                          {412, 915, 0, 0.9f * view * 412 / 915}};   // the screen alone
    for (const Case& c : cases) {
        e.setScreenSize(c.w, c.h);
        GameObject* g = e.createGameObject("Label");
        g->transform().setPosition(Vec3(0, 0, 6));
        auto* l = g->addComponent<TextLabel>();
        l->text = "OBJECTIVE COMPLETE";
        l->fontSize = 1;
        l->maxWidth = c.maxWidth;
        l->maxScreenWidth = 0.9f;
        WorldText t;
        ASSERT_TRUE(l->fill(t));
        EXPECT_NEAR(t.size * kEm * 18, c.expectedWidth, 1e-3) << c.w << "x" << c.h;
        g->setActive(false);
    }
}

} // namespace
} // namespace booster::test
