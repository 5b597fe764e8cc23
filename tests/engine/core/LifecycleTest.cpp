/*
 * Runs small scenes through an engine and checks which component handlers are called, in what
 * order and when objects really go. Recorder components write "label:step" to the list that
 * events() returns, and the tests clear it before the part they look at. Two further components
 * change their own object's component list from inside a handler, while the engine is walking that
 * list. The last test stands apart and checks how log lines escape bytes that are not valid text.
 */
#include "TestKinds.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace booster;
using namespace booster::test;

namespace booster::test {
// Handlers that change their own object's component list while the engine walks it.
class SiblingKiller : public Component {
    BOOSTER_KIND(SiblingKiller, Component)
    Ref<Component> victim;
    // Destroys the victim at once, not at the end of the frame, so the list shrinks in the middle
    // of the walk. The Ref reads as null once the victim is gone, so a later disable does nothing.
    void onDisable() override {
        if (Component* v = victim.get()) Engine::get().destroyImmediate(v);
    }
};
BOOSTER_DEFINE_KIND(SiblingKiller)

class Spawner : public Component {
    BOOSTER_KIND(Spawner, Component)
    void onDestroy() override {
        // Logged before anything is added, so the test can tell that this handler ran first.
        events().push_back("spawner:destroy");
        // Enough to move the component list to new storage.
        for (int i = 0; i < 16; ++i)
            gameObject().addComponent<Recorder>()->label = "late";
    }
};
BOOSTER_DEFINE_KIND(Spawner)
} // namespace booster::test

namespace {
constexpr double kDt = 1.0 / 60.0;

class Lifecycle : public ::testing::Test {
  protected:
    // The list outlives each test's engine, so clearing it at the start also removes anything the
    // previous engine logged as it went down.
    void SetUp() override { events().clear(); }
    Engine engine;
};

Recorder* addRecorder(GameObject* g, const std::string& label) {
    auto* r = g->addComponent<Recorder>();
    // Set after addComponent: on an active object awake and enable have already run with an empty
    // label, and only later steps carry this one.
    r->label = label;
    return r;
}
} // namespace

TEST_F(Lifecycle, StartRunsInTheNextFrameBeforeTheFirstUpdate) {
    GameObject* g = engine.createGameObject("g");
    // Added to a live object: awake and enable at once (the label is set afterwards, so they read ":").
    auto* r = g->addComponent<Recorder>();
    r->label = "r";
    EXPECT_EQ(events(), (std::vector<std::string>{":awake", ":enable"}));
    events().clear();
    engine.frame(kDt);
    EXPECT_EQ(events(), (std::vector<std::string>{"r:start", "r:update"}));
    events().clear();
    engine.frame(kDt);
    EXPECT_EQ(events(), (std::vector<std::string>{"r:update"}));
}

TEST_F(Lifecycle, DestroyHappensAtTheEndOfTheFrameChildrenFirst) {
    GameObject* parent = engine.createGameObject("parent");
    GameObject* child = engine.createGameObject("child", &parent->transform());
    addRecorder(parent, "p");
    Recorder* c = addRecorder(child, "c");
    // Gets start and the first update out of the way, so that after the clear only the destruction
    // is logged.
    engine.frame(kDt);
    Ref<GameObject> refParent(parent);
    Ref<Recorder> refChildComponent(c);
    events().clear();

    // Only marks the object. The next frame skips its updates and deletes it at the end, child
    // before parent, each disabled before it is destroyed.
    engine.destroy(parent);
    EXPECT_TRUE(refParent) << "still there until the end of the frame";
    EXPECT_TRUE(parent->destroyed());
    engine.frame(kDt);
    EXPECT_FALSE(refParent);
    EXPECT_FALSE(refChildComponent) << "a component destroyed with its object reads as none";
    EXPECT_EQ(events(), (std::vector<std::string>{"c:disable", "c:destroy", "p:disable", "p:destroy"}))
        << "destroyed objects are not updated in the frame they go";
}

TEST_F(Lifecycle, DestroyImmediateAndDestroyComponent) {
    GameObject* g = engine.createGameObject("g");
    Recorder* r = addRecorder(g, "r");
    auto* counter = g->addComponent<Counter>();
    Ref<Counter> refCounter(counter);
    engine.frame(kDt);
    // The lookup stops finding the component at once, but the component itself lives until the end
    // of the next frame.
    engine.destroy(counter);
    EXPECT_EQ(g->getComponent<Counter>(), nullptr) << "a destroyed component is not found any more";
    engine.frame(kDt);
    EXPECT_FALSE(refCounter);
    EXPECT_EQ(g->getComponent<Recorder>(), r);

    Ref<GameObject> ref(g);
    engine.destroyImmediate(g);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, InactiveObjectsWakeWhenActivatedAndOnlyImplementedStepsAreVisited) {
    GameObject* g = engine.createGameObject("g");
    // Has to come before the components are added; on an active object they would wake as they are
    // added.
    g->setActive(false);
    auto* r = addRecorder(g, "r");
    g->addComponent<Inert>();
    EXPECT_TRUE(events().empty());
    engine.frame(kDt);
    EXPECT_TRUE(events().empty());
    g->setActive(true);
    // Waking was put off until now, when the label is already set, so the entries read "r:awake"
    // and not ":awake".
    EXPECT_EQ(events(), (std::vector<std::string>{"r:awake", "r:enable"}));
    // The count runs on over the engine's life, so the test compares the difference across one
    // frame.
    const long before = engine.stats().updates;
    engine.frame(kDt);
    EXPECT_EQ(engine.stats().updates - before, 1) << "the component without update is never visited";
    r->setEnabled(false);
    EXPECT_EQ(events().back(), "r:disable");
}

TEST_F(Lifecycle, ErrorsInAStepAreLoggedAndTheGameGoesOn) {
    GameObject* g = engine.createGameObject("g");
    auto* t = g->addComponent<Thrower>();
    auto* c = g->addComponent<Counter>();
    LogCapture log;
    engine.frame(kDt);
    engine.frame(kDt);
    // The Thrower is updated again in the second frame although it threw in the first, and the
    // Counter behind it misses neither. That makes one logged error a frame.
    EXPECT_EQ(t->updates, 2);
    EXPECT_EQ(c->updates, 2);
    EXPECT_EQ(log.count(LogLevel::Error), 2);
    EXPECT_TRUE(log.contains("boom"));
}

TEST_F(Lifecycle, AHandlerThatRemovesASiblingWhileTheObjectDeactivatesSkipsNoOne) {
    GameObject* g = engine.createGameObject("g");
    Recorder* victim =
        addRecorder(g, "victim"); // before the killer: its removal shifts the list under the walk
    auto* killer = g->addComponent<SiblingKiller>();
    addRecorder(g, "after");
    killer->victim = victim;
    engine.frame(kDt);
    events().clear();
    g->setActive(false);
    // The list is victim, killer, after. The killer, at index 1, removes index 0, so "after"
    // slides from 2 to 1; a walk that simply went on to index 2 would miss it. The victim was
    // already disabled, so being destroyed does not disable it twice.
    EXPECT_EQ(events(), (std::vector<std::string>{"victim:disable", "victim:destroy", "after:disable"}));
    EXPECT_EQ(g->components().size(), 2u);
}

TEST_F(Lifecycle, AHandlerThatAddsComponentsWhileTheObjectIsDestroyedIsSafeAndTheyAreDestroyedToo) {
    GameObject* g = engine.createGameObject("g");
    g->addComponent<Spawner>();
    addRecorder(g, "r");
    engine.frame(kDt);
    events().clear();
    engine.destroy(g);
    engine.frame(kDt);
    // Stops the test before events()[0] is read from a list that is too short.
    ASSERT_GE(events().size(), 3u);
    EXPECT_EQ(events()[0], "spawner:destroy");
    // The sixteen were added after the destruction had begun, so the walk has to pick up the grown
    // list. The Recorder that was there before must still be destroyed once, not again because the
    // list moved.
    EXPECT_EQ(std::count(events().begin(), events().end(), "late:destroy"), 16);
    EXPECT_EQ(std::count(events().begin(), events().end(), "r:destroy"), 1);
}

// A name read from a file can hold any bytes; the log line stays one line of valid UTF-8.
TEST(LogLines, BytesThatAreNotUtf8AreEscaped) {
    // Input and expected line. Valid multi-byte characters pass unchanged, while each byte of a
    // broken sequence is escaped by itself: one cut short, one longer than needed, or one that
    // encodes a surrogate. Line breaks and zero bytes are valid UTF-8 but are escaped too. The
    // last input gives its length, 6, because otherwise the string would end at the zero byte.
    const std::pair<std::string, std::string> cases[] = {
        {"plain text", "plain text"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x80"},
        {"bad \xff byte", "bad \\xff byte"},
        {"cut \xe2\x82", "cut \\xe2\\x82"},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        {"two\nlines\r", "two\\x0alines\\x0d"},
        {std::string("nul\0in", 6), "nul\\x00in"},
    };
    for (const auto& [in, want] : cases) {
        // A new capture for each case, so exactly one line is expected and index 0 is the one just
        // logged.
        LogCapture log;
        Log::warning(in);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text, want);
    }
}
