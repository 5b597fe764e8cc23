// The UI's elements are kept from one frame to the next while nothing that feeds them changes.
// Whatever a game does between two frames, the frame must show what a frame built from nothing
// shows: every case below changes one thing after the UI has settled and compares the frame with
// one built afresh (a render system of its own, after the tree's version was moved on).
#include "FreshUiFrame.h"
#include "UiFixture.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/null/NullBackends.h"
#include "platform/null/NullRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace booster::test {
namespace {

// A HUD-like screen canvas at scale 1: a panel with a gauge, a label that stretches over it and a
// button, and a free-standing counter.
struct Hud : UiScreen {
    Hud() {
        const Vec2 middle(0.5f, 0.5f);
        panel = element("Panel", nullptr, {0, 0}, {0, 0}, middle, {300, 400}, {400, 200});
        panelImage = panel->gameObject().addComponent<Image>();
        gauge = image("Gauge", &panel->transform(), {0, 0}, {100, 20});
        gauge->type = ImageType::Filled;
        gauge->setFillAmount(0.5f);
        label = element("Label", &panel->transform(), {0, 0}, {1, 1}, middle, {0, 0}, {-20, -20})
                    ->gameObject()
                    .addComponent<Text>();
        label->text = "1234 M";
        label->fontSize = 40;
        button = image("Button", nullptr, {800, 200}, {200, 80});
        button->gameObject().addComponent<Button>();
        counter = element("Counter", nullptr, {0, 0}, {0, 0}, middle, {500, 1500}, {300, 60})
                      ->gameObject()
                      .addComponent<Text>();
        counter->text = "0";
        sprite = e.assets().create<Sprite>("Dot");
        glow = e.assets().create<Material>("Glow");
        glow->floats.push_back({"_Strength", 1});
        // Settle: the second and later frames keep what the first made.
        for (int i = 0; i < 3; ++i)
            e.frame(1.0 / 60);
    }
    const std::vector<UiElement>& frame() const {
        return nullRenderer(const_cast<Engine&>(e))->lastFrame().uiElements;
    }

    void compareWithFresh(const char* what) { expectSameAsFresh(e, what); }

    RectTransform* panel;
    Image* panelImage;
    Image* gauge;
    Text* label;
    Image* button;
    Text* counter;
    Sprite* sprite;
    Material* glow;
};

TEST(UiKeptElements, EachChangeShowsInTheNextFrameAsAFreshFrameWouldShowIt) {
    struct Case {
        const char* what;
        std::function<void(Hud&)> change;
    };
    const Case cases[] = {
        {"a text", [](Hud& t) { t.counter->text = "17"; }},
        {"a font size", [](Hud& t) { t.label->fontSize = 20; }},
        {"a colour", [](Hud& t) { t.panelImage->color = Color(1, 0, 0, 0.5f); }},
        {"a fill", [](Hud& t) { t.gauge->setFillAmount(0.75f); }},
        {"a fill method", [](Hud& t) { t.gauge->fillMethod = FillMethod::Vertical; }},
        {"a sprite", [](Hud& t) { t.gauge->sprite = t.sprite; }},
        {"a kept aspect",
         [](Hud& t) { t.panelImage->sprite = t.sprite, t.panelImage->preserveAspect = true; }},
        {"a sliced image",
         [](Hud& t) {
             t.sprite->border = Vec4(16, 16, 16, 16);
             t.panelImage->sprite = t.sprite, t.panelImage->type = ImageType::Sliced;
         }},
        {"a material", [](Hud& t) { t.panelImage->material = t.glow; }},
        {"a material's colour and value",
         [](Hud& t) {
             t.panelImage->material = t.glow;
             t.e.frame(1.0 / 60);
             t.glow->color = Color(0, 1, 0, 1);
             t.glow->floats[0].value = 3;
         }},
        {"a pressed button",
         [](Hud& t) {
             t.button->getComponent<Button>()->pointerDown({800, 200});
         }},
        {"a moved element",
         [](Hud& t) {
             t.panel->setAnchoredPosition({320, 380});
         }},
        {"a transform moved directly",
         [](Hud& t) {
             t.counter->transform().setLocalPosition({-40, 10, 0});
         }},
        {"a scaled parent",
         [](Hud& t) {
             t.panel->transform().setLocalScale({1.5f, 1.5f, 1});
         }},
        {"a turned parent",
         [](Hud& t) {
             t.panel->transform().setLocalEulerAngles({0, 0, 30});
         }},
        {"a resized parent",
         [](Hud& t) {
             t.panel->setSizeDelta({500, 300});
         }},
        {"a moved pivot",
         [](Hud& t) {
             t.panel->setPivot({0, 0});
         }},
        {"another screen", [](Hud& t) { t.e.setScreenSize(720, 1280); }},
        {"a disabled graphic", [](Hud& t) { t.gauge->setEnabled(false); }},
        {"a hidden panel", [](Hud& t) { t.panel->gameObject().setActive(false); }},
        {"a graphic destroyed", [](Hud& t) { t.e.destroy(t.label); }},
        {"a panel destroyed", [](Hud& t) { t.e.destroy(&t.panel->gameObject()); }},
        {"a RectTransform destroyed", [](Hud& t) { t.e.destroy(t.panel); }},
        {"siblings reordered", [](Hud& t) { t.button->transform().setSiblingIndex(0); }},
        {"an element moved to another parent",
         [](Hud& t) { t.counter->transform().setParent(&t.panel->transform(), false); }},
        {"an element added",
         [](Hud& t) {
             t.image("New", &t.panel->transform(), {10, 10}, {30, 30})->color = Color(0, 0, 1, 1);
         }},
        {"nothing", [](Hud&) {}},
    };
    for (const Case& c : cases) {
        Hud t; // each case from a settled UI of its own
        const std::vector<std::string> before = shown(t.frame());
        c.change(t);
        t.e.frame(1.0 / 60);
        const std::vector<std::string> after = shown(t.frame());
        if (std::string(c.what) == "nothing")
            EXPECT_EQ(after, before);
        else
            EXPECT_NE(after, before) << c.what << " does not show";
        t.compareWithFresh(c.what);
        // And the frame after it still agrees (what was made again is kept right).
        t.e.frame(1.0 / 60);
        t.compareWithFresh(c.what);
    }
}

TEST(UiKeptElements, ADisabledGraphicLeavesAndComesBackInItsPlace) {
    Hud t;
    const std::vector<std::string> all = shown(t.frame());
    ASSERT_EQ(all.size(), 5u);
    t.gauge->setEnabled(false);
    t.e.frame(1.0 / 60);
    std::vector<std::string> without = all;
    without.erase(without.begin() + 1); // panel, gauge, label, button, counter
    EXPECT_EQ(shown(t.frame()), without);
    t.gauge->setEnabled(true);
    t.e.frame(1.0 / 60);
    EXPECT_EQ(shown(t.frame()), all);
}

// A change made every frame (a counter, a moving gauge) shows in every frame, not only once.
TEST(UiKeptElements, AValueChangedEveryFrameShowsEveryFrame) {
    Hud t;
    for (int i = 0; i < 6; ++i) {
        t.counter->text = std::to_string(i * 7);
        t.gauge->setFillAmount(0.1f * static_cast<float>(i));
        t.panel->setAnchoredPosition({300 + 5.0f * static_cast<float>(i), 400});
        t.e.frame(1.0 / 60);
        const auto& els = t.frame();
        ASSERT_EQ(els.size(), 5u);
        EXPECT_EQ(els[4].text, std::to_string(i * 7));
        EXPECT_FLOAT_EQ(els[1].fillAmount, 0.1f * static_cast<float>(i));
        EXPECT_FLOAT_EQ((els[0].min.x + els[0].max.x) * 0.5f, 300 + 5.0f * static_cast<float>(i));
    }
    t.compareWithFresh("after a run of changes");
}

} // namespace
} // namespace booster::test
