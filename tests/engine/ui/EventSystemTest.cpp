/*
 * Drives the UI as a player would: pointer events go into the engine's input queue, a frame runs,
 * and the tests read what the EventSystem, buttons, sliders and scroll views made of them. The
 * fixture class holds the helpers for that, and UiCallTarget is the receiver for callbacks that
 * name their method as a string. Press, drag and release depend on state kept from one frame to
 * the next, so the order of the helper calls is part of each test. Tests of values, direct presses
 * and failing calls skip the pointer and call the component or event itself, reading the log where
 * an error is expected.
 */
#include "UiFixture.h"

#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace booster;
using booster::test::UiFixture;

namespace booster::test {
// A scene component whose methods UI callbacks call by name.
class UiCallTarget : public Component {
    BOOSTER_KIND(UiCallTarget, Component)
    int clicks = 0;
    // Sum of the arguments passed to add, so one call with 3 gives 3 and a repeated call would
    // show as 6.
    int total = 0;
    // Starts outside the slider's 0 to 1 range, so a setLevel that was never called cannot pass
    // for a real value.
    float level = -1;
    void click() { ++clicks; }
    void add(int n) { total += n; }
    void setLevel(float v) { level = v; }
};
// C++ cannot look a method up by its name, so these lines tie the strings used in UI data to the
// class and its methods. A method that callbacks should reach needs its own line here as well as
// its declaration.
BOOSTER_DEFINE_KIND(UiCallTarget)
BOOSTER_METHOD(UiCallTarget, click)
BOOSTER_METHOD(UiCallTarget, add)
BOOSTER_METHOD(UiCallTarget, setLevel)
} // namespace booster::test

using booster::test::UiCallTarget;

// Adds an EventSystem to the fixture's canvas and engine. gtest builds a new fixture object for
// each test, so no held press or selection carries over from one test to another.
class EventSystemTest : public UiFixture {
  protected:
    EventSystemTest() { events = e.createGameObject("EventSystem")->addComponent<EventSystem>(); }
    void press(Vec2 p) { tap(InputEvent::Type::Press, p); }
    void move(Vec2 p) { tap(InputEvent::Type::Move, p); }
    void release(Vec2 p) { tap(InputEvent::Type::Release, p); }
    // Queues one event and runs one frame, so its effects can be checked as soon as this returns,
    // and a test can change a component between a press and its release. Two events meant for the
    // same frame have to be queued by hand instead.
    void tap(InputEvent::Type t, Vec2 p) {
        InputEvent ev;
        ev.type = t;
        ev.position = p;
        e.input().queue(ev);
        e.frame(1.0 / 60);
    }
    // Names of the objects hit at a screen point, in the order raycastAll gives them; the order is
    // part of what the tests compare.
    std::vector<std::string> hitNames(Vec2 p) {
        std::vector<RaycastResult> hits;
        events->raycastAll(p, hits);
        std::vector<std::string> names;
        for (const auto& h : hits)
            names.push_back(h.gameObject->name());
        return names;
    }
    EventSystem* events;
};

TEST_F(EventSystemTest, RaycastListsTargetsUnderThePointFrontToBack) {
    image("Back", nullptr, {500, 500}, {400, 400});
    Image* decoration = image("Decoration", nullptr, {500, 500}, {300, 300});
    // Still drawn between Back and Front, but it must not appear in the hits even though the point
    // lies inside it.
    decoration->raycastTarget = false;
    Image* front = image("Front", nullptr, {500, 500}, {200, 200});
    image("Hidden", nullptr, {500, 500}, {200, 200})->gameObject().setActive(false);
    image("Off", nullptr, {500, 500}, {200, 200})->setEnabled(false);
    // A child draws over its parent.
    image("Child", &front->transform(), {100, 100}, {50, 50}); // the parent's middle
    // A later canvas with a lower sorting order is behind the first one.
    GameObject* under = e.createGameObject("Under");
    under->addComponent<Canvas>()->sortingOrder = -1;
    image("Underlay", &under->transform(), {500, 500}, {1000, 1000});

    // Hidden and Off cover the same square as Front, so they would be listed here if inactive
    // objects or disabled images were not passed over.
    const std::vector<std::string> expected{"Child", "Front", "Back", "Underlay"};
    EXPECT_EQ(hitNames({500, 500}), expected);
    // Back reaches from 300 to 700 across and Front only from 400 to 600, so x = 680 misses Front
    // and its child. Underlay ends at 1000 both ways, which leaves (1000, 1800) empty.
    EXPECT_EQ(hitNames({680, 500}), (std::vector<std::string>{"Back", "Underlay"}));
    EXPECT_TRUE(hitNames({1000, 1800}).empty());
    EXPECT_TRUE(events->isPointerOverUi({500, 500}));
    EXPECT_FALSE(events->isPointerOverUi({1000, 1800}));

    // Results are cleared first on each cast.
    std::vector<RaycastResult> hits;
    events->raycastAll({500, 500}, hits);
    events->raycastAll({1000, 1800}, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(EventSystemTest, RaycastHonoursScaleAndScrollClipping) {
    Image* scaled = image("Scaled", nullptr, {300, 300}, {100, 100});
    scaled->transform().setLocalScale({2, 2, 1});
    // The scaled image spans 200 to 400 across; without the scale it would end at 350 and 390
    // would miss it.
    EXPECT_EQ(hitNames({390, 300}), std::vector<std::string>{"Scaled"}) << "200 px wide when scaled by 2";

    // Pivot and anchors at the lower left put the view at 600 to 800 on both axes. Row then
    // reaches from 730 to 830 in height: y = 750 is in both, while 820 is inside Row but above the
    // view's top edge, so only clipping can reject it.
    RectTransform* view = element("View", nullptr, {0, 0}, {0, 0}, {0, 0}, {600, 600}, {200, 200});
    view->gameObject().addComponent<ScrollRect>();
    image("Row", &view->transform(), {100, 180}, {200, 100}); // sticks out above the view
    EXPECT_EQ(hitNames({700, 750}), std::vector<std::string>{"Row"});
    EXPECT_TRUE(hitNames({700, 820}).empty()) << "outside the scroll view's viewport";
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameInteractableButton) {
    // One gesture and the clicks it should give. The interactable and deactivate settings are
    // applied before the press, disableBeforeRelease between press and release.
    struct Case {
        const char* name;
        Vec2 pressAt, releaseAt;
        bool interactable;
        bool disableBeforeRelease;
        bool deactivate;
        int clicks;
        bool cancelled = false; // the press is taken back (then let go where it was)
    };
    // Button covers 100 to 300 across and Other 600 to 800, both from 150 to 250 in height, so
    // onEdge is still on Button and nothing is clear of both.
    const Vec2 on{200, 200}, onEdge{290, 200}, other{700, 200}, nothing{500, 1500};
    const Case cases[] = {
        {"press and release on it", on, on, true, false, false, 1},
        {"moves within it", on, onEdge, true, false, false, 1},
        {"released on another button", on, other, true, false, false, 0},
        {"released on empty space", on, nothing, true, false, false, 0},
        {"pressed elsewhere, released on it", nothing, on, true, false, false, 0},
        {"pressed on another, released on it", other, on, true, false, false, 0},
        {"not interactable", on, on, false, false, false, 0},
        {"made non-interactable while held", on, on, true, true, false, 0},
        {"inactive", on, on, true, false, true, 0},
        {"cancelled on it", on, on, true, false, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stretched over the whole canvas with no size of its own to add, so positions of the
        // children below equal screen pixels.
        GameObject* root =
            &element("Root", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject();
        Image* img = image("Button", &root->transform(), {200, 200}, {200, 100});
        auto* b = img->gameObject().addComponent<Button>();
        Image* otherImg = image("Other", &root->transform(), {700, 200}, {200, 100});
        auto* ob = otherImg->gameObject().addComponent<Button>();
        int clicks = 0, otherClicks = 0;
        b->onClick.addListener([&] { ++clicks; });
        ob->onClick.addListener([&] { ++otherClicks; });
        b->interactable = c.interactable;
        if (c.deactivate) img->gameObject().setActive(false);
        press(c.pressAt);
        if (c.disableBeforeRelease) b->interactable = false;
        // The release still follows at the same point; without the cancel that pair would be a
        // click.
        if (c.cancelled) tap(InputEvent::Type::Cancel, c.pressAt);
        release(c.releaseAt);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(otherClicks, 0);
        // Takes both buttons away before the next case puts new ones in the same place, and while
        // the counters their listeners refer to are still alive.
        e.destroyImmediate(root);
    }
}

TEST_F(EventSystemTest, ATapWithinOneFrameClicksAndTextOnTheButtonDoesNotBlockIt) {
    Image* img = image("Button", nullptr, {200, 200}, {200, 100});
    auto* b = img->gameObject().addComponent<Button>();
    // The label fills the button, so a tap at (200, 200) falls on the text as well. The click and
    // the selection must still go to the button's object.
    RectTransform* label = element("Label", &img->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    label->gameObject().addComponent<Text>()->text = "GO";
    int clicks = 0;
    b->onClick.addListener([&] { ++clicks; });
    // Both events are queued before any frame runs, which the press and release helpers cannot do.
    InputEvent down{InputEvent::Type::Press, {200, 200}, 0}, up{InputEvent::Type::Release, {200, 200}, 0};
    e.input().queue(down);
    e.input().queue(up);
    e.frame(1.0 / 60);
    EXPECT_EQ(clicks, 0) << "the release of a tap that came in one frame is seen in the next";
    e.frame(1.0 / 60);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events->currentSelectedGameObject(), &img->gameObject());
    press({900, 1800});
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr) << "a press on nothing clears the selection";
}

TEST_F(EventSystemTest, DisabledButtonIsTintedAndNeverClicksEvenByCode) {
    Image* img = image("Button", nullptr, {200, 200}, {200, 100});
    img->color = Color(1, 0.5f, 0.5f, 1);
    auto* b = img->gameObject().addComponent<Button>();
    b->disabledColor = Color(0.5f, 0.5f, 0.5f, 0.5f);
    b->interactable = false;
    int clicks = 0;
    b->onClick.addListener([&] { ++clicks; });
    EXPECT_FALSE(b->press());
    e.frame(1.0 / 60);
    const auto& ui = nullRenderer(e)->lastFrame().uiElements;
    ASSERT_EQ(ui.size(), 1u);
    // The image's colour times disabledColor, channel by channel: (1, 0.5, 0.5, 1) by 0.5 gives
    // (0.5, 0.25, 0.25, 0.5).
    EXPECT_EQ(ui[0].color, Color(0.5f, 0.25f, 0.25f, 0.5f));
    b->interactable = true;
    EXPECT_TRUE(b->press());
    EXPECT_EQ(clicks, 1);
}

// The tree shows two ways to name the receiver: target and component apart, or joined as
// "Target#UiCallTarget". An "Int" argument passes the fixed intValue, while "Dynamic" passes on
// the value the event itself carries. Play sits at (-340, -760) from the screen's centre (540,
// 960), which is (200, 200) in pixels.
TEST_F(EventSystemTest, CallbacksWiredInDataCallMethodsByName) {
    const nlohmann::json tree = {
        {"name", "Menu"},
        {"components", {{{"kind", "Canvas"}}}},
        {"children",
         {{{"name", "Target"}, {"components", {{{"kind", "UiCallTarget"}}}}},
          {{"name", "Play"},
           {"components",
            {{{"kind", "RectTransform"}, {"anchoredPosition", {-340, -760}}, {"sizeDelta", {200, 100}}},
             {{"kind", "Image"}},
             {{"kind", "Button"},
              {"onClick",
               {{{"target", "Target"}, {"component", "UiCallTarget"}, {"method", "click"}},
                {{"target", "Target#UiCallTarget"},
                 {"method", "add"},
                 {"argument", "Int"},
                 {"intValue", 3}}}}}}}},
          {{"name", "Volume"},
           {"components",
            {{{"kind", "RectTransform"}, {"anchoredPosition", {0, 0}}, {"sizeDelta", {400, 40}}},
             {{"kind", "Image"}},
             {{"kind", "Slider"},
              {"onValueChanged",
               {{{"target", "Target"},
                 {"component", "UiCallTarget"},
                 {"method", "setLevel"},
                 {"argument", "Dynamic"}}}}}}}}}}};
    // Has to exist before the template is added, so that errors from reading the tree are caught.
    LogCapture log;
    GameObject* t = e.assets().addTemplate("Menu", tree, "test");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    GameObject* menu = e.instantiate(*t);
    // Looked up in the instance, not the template: the calls must reach the copy's own Target.
    auto* target = menu->transform().find("Target")->gameObject().getComponent<UiCallTarget>();
    ASSERT_NE(target, nullptr);

    press({200, 200});
    release({200, 200});
    EXPECT_EQ(target->clicks, 1);
    EXPECT_EQ(target->total, 3);

    // Dragging the slider to three quarters of its width passes the value along; letting go of a
    // drag that changed it is one release.
    auto* slider = menu->transform().find("Volume")->gameObject().getComponent<Slider>();
    int releases = 0;
    slider->onRelease.addListener([&] { ++releases; });
    // The slider is 400 wide around x = 540, so it runs from 340 to 740. A press at 640 gives (640
    // - 340) / 400 = 0.75 at once, without a move; 340 gives 0 and 440 gives 0.25.
    press({540 + 100, 960});
    EXPECT_NEAR(target->level, 0.75f, 1e-4f);
    move({540 - 200, 960});
    EXPECT_EQ(slider->value(), 0.0f);
    EXPECT_EQ(target->level, 0.0f);
    move({540 - 100, 960});
    EXPECT_EQ(releases, 0);
    release({540 - 100, 960});
    EXPECT_EQ(releases, 1);
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    // A press that ends where it started changed nothing: no release.
    press({540 - 100, 960});
    // The value goes from 0.25 to 0.75 and back, so changes happen during the drag, but onRelease
    // compares only its start and end.
    move({540 + 100, 960});
    move({540 - 100, 960});
    release({540 - 100, 960});
    EXPECT_EQ(releases, 1);
}

TEST_F(EventSystemTest, UnknownMethodOrComponentIsAnErrorNotACrash) {
    GameObject* g = e.createGameObject("Target");
    g->addComponent<UiCallTarget>();
    UiEvent ev;
    UiCall bad;
    bad.target = g;
    bad.component = "UiCallTarget";
    bad.method = "explode";
    UiCall noComponent;
    noComponent.target = g;
    noComponent.component = "Slider";
    noComponent.method = "click";
    // Both messages are expected, so a call that fails must not keep the calls after it from being
    // tried. The second names a method that UiCallTarget does have, yet the missing Slider has to
    // be reported.
    ev.calls = {bad, noComponent};
    LogCapture log;
    ev.invoke(e);
    EXPECT_TRUE(log.contains("explode"));
    EXPECT_TRUE(log.contains("has no Slider"));
}

TEST(SliderValue, ClampsRoundsAndNotifiesOnlyOnChange) {
    Engine e;
    auto* s = e.createGameObject("S")->addComponent<Slider>();
    s->minValue = 0;
    s->maxValue = 10;
    std::vector<float> seen;
    // Wrapped in a Listener to receive the event's argument, unlike the plain lambdas elsewhere
    // that take none. std::get would throw if the slider sent anything but a float.
    s->onValueChanged.addListener(
        UiEvent::Listener([&](const CallArg& a) { seen.push_back(std::get<float>(a)); }));
    s->setValue(4);
    s->setValue(4);
    s->setValue(25);
    s->setValue(-3);
    s->setValueWithoutNotify(5);
    s->wholeNumbers = true;
    s->setValue(6.6f);
    s->setValue(std::nanf(""));
    // The second 4 is no change and the 5 is set silently, so neither is listed. 25 is clamped to
    // 10, -3 to 0, 6.6 is rounded to 7, and NaN ends as 0 instead of being stored.
    EXPECT_EQ(seen, (std::vector<float>{4, 10, 0, 7, 0}));
    EXPECT_EQ(s->normalizedValue(), 0.0f);
}

TEST_F(EventSystemTest, ScrollViewDragsContentWithinItsBoundsAndCancelsTheButtonPress) {
    RectTransform* view = element("View", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 400});
    auto* scroll = view->gameObject().addComponent<ScrollRect>();
    // Covers the view from 100 to 500 both ways, so the press at (300, 200) has something to land
    // on even where no row lies.
    view->gameObject().addComponent<Image>();
    // Content 400 wide, 1000 high, top aligned with the view's top.
    RectTransform* content =
        element("Content", &view->transform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000});
    scroll->content = content;
    scroll->horizontal = false;
    Image* row = image("Row", &content->transform(), {200, -50}, {400, 100});
    // Row centre: content top is at view top (500); 50 below it.
    auto* button = row->gameObject().addComponent<Button>();
    int clicks = 0;
    button->onClick.addListener([&] { ++clicks; });

    EXPECT_NEAR(scroll->normalizedPosition().y, 1.0f, 1e-4f) << "showing the top";
    press({300, 450});
    // This point is above the view's top edge at 500: a drag goes on after the pointer has left
    // the view.
    move({300, 650}); // drag up by 200
    release({300, 650});
    EXPECT_EQ(clicks, 0) << "a drag is not a click";
    EXPECT_NEAR(content->anchoredPosition().y, 200, 1e-3f);
    EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-3f) << "horizontal scrolling is off";

    // Far past the end: the content's bottom stops at the view's bottom.
    press({300, 200});
    move({300, 1900});
    release({300, 1900});
    // Content of 1000 in a view of 400 can move by 600. The drag of 1700 on top of the earlier 200
    // is cut to that, and the normalized position runs from 1 at the top to 0 here.
    EXPECT_NEAR(content->anchoredPosition().y, 600, 1e-3f);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.0f, 1e-4f);
    scroll->setNormalizedPosition({0, 1});
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
}

TEST_F(EventSystemTest, AButtonWiredToPressItselfIsStoppedNotAStackOverflow) {
    Image* img = image("Loop", nullptr, {200, 200}, {200, 100});
    auto* b = img->gameObject().addComponent<Button>();
    UiCall self;
    // The target is the component itself, so no component name is needed. Each press invokes
    // onClick, which presses again, until the nesting limit ends the chain with a logged error.
    self.target = b;
    self.method = "press";
    b->onClick.calls = {self};
    LogCapture log;
    b->press();
    EXPECT_TRUE(log.contains("nested too deep"));
}
