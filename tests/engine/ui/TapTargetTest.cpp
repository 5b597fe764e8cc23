/*
 * Checks that scripted taps reach the right button and call its method. The fixture puts two
 * buttons on a full-canvas panel, each wired by name to a method of one counting component. A test
 * loads a JSON event list, then runs frames in which the script feeds the engine's input, and
 * reads the counts afterwards. Loading has to come before running, because the frames play
 * whatever the script holds at that moment.
 */
#include "UiFixture.h"

#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TapTarget.h"
#include "engine/ui/Text.h"

namespace booster::test {
class TapCounter : public Component {
    BOOSTER_KIND(TapCounter, Component)
    int starts = 0, quits = 0;
    // Registered by name below, which is how the strings in a button's UiCall find these methods.
    void start_() { ++starts; }
    void quit_() { ++quits; }
};
BOOSTER_DEFINE_KIND(TapCounter)
BOOSTER_METHOD(TapCounter, start_)
BOOSTER_METHOD(TapCounter, quit_)

namespace {

// Scripted taps find their UI object in the scene and press through the whole input path.
class ScriptTaps : public UiFixture {
  protected:
    // The counter and the panel come before the buttons, because button() takes the counter's
    // object as the call target and the panel as parent.
    ScriptTaps() {
        e.createGameObject("EventSystem")->addComponent<EventSystem>();
        counter = e.createGameObject("Logic")->addComponent<TapCounter>();
        panel = element("Panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        start = button("Start", "START", {540, 300}, "start_");
        quit = button("Quit", "QUIT", {540, 900}, "quit_");
        script.setTapFinder(findTapTarget);
    }
    // The centre is in pixels from the panel's zero-anchor corner. START at {540, 300} with size
    // 300 x 120 covers x 390 to 690 and y 240 to 360; QUIT covers y 840 to 960, so the two never
    // overlap.
    Button* button(const char* name, const char* caption, Vec2 centre, const char* method) {
        Image* img = image(name, &panel->transform(), centre, {300, 120});
        auto* b = img->gameObject().addComponent<Button>();
        UiCall call;
        call.target = &counter->gameObject();
        call.component = "TapCounter";
        call.method = method;
        b->onClick.calls.push_back(call);
        RectTransform* label =
            element("Caption", &img->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        auto* t = label->gameObject().addComponent<Text>();
        t->text = caption;
        // The caption is stretched over the whole button, so it must let the press through to the
        // image beneath.
        t->raycastTarget = false;
        return b;
    }
    // Takes only the events, separated by commas, and wraps them in the list. A parse error ends
    // this helper but not the calling test.
    void load(const std::string& events) {
        std::string err;
        ASSERT_TRUE(script.parse("{\"events\": [" + events + "]}", "taps.json", err)) << err;
    }
    // Feeds the script and runs frames for `seconds` of real time.
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so 0.2 seconds gives 12 frames even if the
        // product falls just under 12.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            // The script gets the time of the frame about to run, one step past the clock's
            // present value.
            script.feed(e.input(), e.time().unscaledTime + 1.0 / 60, 1080, 1920);
            e.frame(1.0 / 60);
        }
    }
    TapCounter* counter;
    RectTransform* panel;
    Button* start;
    Button* quit;
    InputScript script;
};

TEST_F(ScriptTaps, EachSelectorFormFindsItsButtonAndClicksIt) {
    struct Case {
        const char* selector;
        int starts, quits;
    };
    const Case cases[] = {
        {"Canvas/Panel/Quit", 0, 1},
        {"Canvas/Panel/Start/Caption", 1, 0}, // the caption lies on the button: the press reaches it
        {"click:TapCounter.start_", 1, 0},
        {"click:Component.quit_", 0, 1}, // a base kind of the target's component
        {"text:QUIT", 0, 1},
    };
    for (const Case& c : cases) {
        counter->starts = counter->quits = 0;
        load(std::string(R"({"at": 0.1, "type": "tap", "on": ")") + c.selector + "\"}");
        run(0.5);
        EXPECT_TRUE(script.finished()) << c.selector;
        // Both counts are compared, so a tap that lands on the other button fails too.
        EXPECT_EQ(counter->starts, c.starts) << c.selector;
        EXPECT_EQ(counter->quits, c.quits) << c.selector;
    }
}

TEST_F(ScriptTaps, ATapWaitsForItsButtonToBeActiveAndInteractableAndLaterEventsWaitWithIt) {
    quit->gameObject().setActive(false);
    start->interactable = false;
    load(R"({"at": 0.1, "type": "tap", "on": "text:QUIT"}, {"at": 0.2, "type": "tap", "on": "text:START"})");
    // One second passes both due times, yet neither tap may fire. Once QUIT is active its tap goes
    // through, and START's then waits on its own button.
    run(1);
    EXPECT_EQ(counter->quits, 0);
    EXPECT_FALSE(script.finished());
    quit->gameObject().setActive(true);
    run(0.2);
    EXPECT_EQ(counter->quits, 1);
    EXPECT_EQ(counter->starts, 0) << "START is not interactable yet";
    start->interactable = true;
    run(0.2);
    EXPECT_EQ(counter->starts, 1);
    EXPECT_TRUE(script.finished());
}

TEST_F(ScriptTaps, AMissingObjectTimesOutWithAWarningAndTheScriptGoesOn) {
    LogCapture log;
    load(
        R"({"at": 0, "type": "tap", "on": "text:NOWHERE", "timeout": 0.5}, {"at": 0.1, "type": "tap", "on": "text:START"})");
    // At 0.4 seconds the first tap is still within its 0.5 second timeout and holds back START,
    // due since 0.1. The next run reaches 0.8, past the timeout, which leaves time for START's
    // press and release.
    run(0.4);
    EXPECT_EQ(counter->starts, 0);
    run(0.4);
    EXPECT_EQ(script.tapsTimedOut(), 1);
    EXPECT_EQ(counter->starts, 1);
    EXPECT_TRUE(log.contains("the tap on \"text:NOWHERE\" found no ready UI object"));
}

TEST_F(ScriptTaps, APanelOverTheButtonTakesTheTapAsAFingersWould) {
    // The cover spans y 100 to 500, all of START. The finder still finds the button, so the script
    // finishes, but the press lands on the cover.
    image("Cover", nullptr, {540, 300}, {1080, 400}); // drawn after the panel: in front of START
    load(R"({"at": 0.1, "type": "tap", "on": "text:START"})");
    run(0.5);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(counter->starts, 0);
}

} // namespace
} // namespace booster::test
