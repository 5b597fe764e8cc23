// What a run keeps belongs to its engine: its objects and the table their Refs look in, systems,
// backends, report sections, log counts, the UI it draws and hits, and the current engine. Two
// engines in one process, one after another or side by side, share none of it.
#include "TestKinds.h"
#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiFixture.h"
#include "platform/null/NullBackends.h"
#include "platform/null/NullRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace booster::test {

// Notes the engine its update runs under.
class EngineWitness : public Component {
    BOOSTER_KIND(EngineWitness, Component)
    Engine* seen = nullptr;
    // Reading the current engine inside update records the one whose frame is running, which may
    // differ from the one current when the component was made.
    void update() override { seen = Engine::instance(); }
};
BOOSTER_DEFINE_KIND(EngineWitness)

namespace {

// A system that says when it dies.
struct TracedSystem : EngineSystem {
    TracedSystem(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    ~TracedSystem() override { log.push_back(name + " gone"); }
    std::string name;
    // Held by reference because the destructor writes to it: the vector has to outlive the engine
    // that owns the system.
    std::vector<std::string>& log;
};

TEST(EngineOwnership, OwnedSystemsDieInReverseOrderAfterTheLastSceneObject) {
    events().clear();
    std::vector<std::string>& log = events(); // the Recorder's destroy and the systems' deaths, in order
    Engine e;
    // The label is set after addComponent, so awake and enable are logged without it; the clear
    // below drops them. No frame runs in this test, so start and update never show up.
    e.createGameObject("Thing")->addComponent<Recorder>()->label = "thing";
    e.addSystem(std::make_unique<TracedSystem>("first", log));
    // The engine takes the pointer and hands back a reference. It serves only to name the system
    // to destroySystem and dangles after that call.
    TracedSystem& second = e.addSystem(std::make_unique<TracedSystem>("second", log));
    e.addSystem(std::make_unique<TracedSystem>("third", log));
    e.destroySystem(&second);
    EXPECT_EQ(log.back(), "second gone") << "destroySystem destroys a system the engine owns at once";
    // Drops the wake-up entries and "second gone", so the comparison below sees what shutdown
    // alone does.
    log.clear();
    e.shutdown();
    // The scene object goes while the systems are still alive, so its handlers could still use
    // them. Then the systems go last added first; "second", already destroyed, must not appear
    // again.
    EXPECT_EQ(log, (std::vector<std::string>{"thing:disable", "thing:destroy", "third gone", "first gone"}));
}

TEST(EngineOwnership, SideBySideEnginesDrawReportAndRunOnTheirOwn) {
    Engine a, b;
    installNullBackends(a);
    installNullBackends(b);
    // An assertion that stops the test, since the renderer is dereferenced further down.
    ASSERT_NE(nullRenderer(a), nullptr);
    ASSERT_NE(nullRenderer(a), nullRenderer(b));
    auto* wa = a.createGameObject("A")->addComponent<EngineWitness>();
    auto* wb = b.createGameObject("B")->addComponent<EngineWitness>();
    ReportSections::of(a).add("onlyA", [] { return nlohmann::json(1); });

    // Three frames for a and one for b, interleaved. A shared counter would read 4 for both, and
    // since b was made last, a's witness sees a only if frame() itself switches the current
    // engine.
    a.frame(1.0 / 60);
    a.frame(1.0 / 60);
    b.frame(1.0 / 60);
    a.frame(1.0 / 60);
    EXPECT_EQ(wa->seen, &a);
    EXPECT_EQ(wb->seen, &b) << "a frame runs under its own engine, whichever was made last";
    EXPECT_EQ(nullRenderer(a)->frames(), 3);
    EXPECT_EQ(nullRenderer(b)->frames(), 1) << "each engine's render system draws through its own backend";
    // The same counts read through the report: each engine's "renderer" section has to ask its own
    // backend, not the current engine's.
    EXPECT_EQ(ReportSections::of(a).collect()["renderer"]["frames"], 3);
    EXPECT_EQ(ReportSections::of(b).collect()["renderer"]["frames"], 1);
    EXPECT_TRUE(ReportSections::of(a).collect().contains("onlyA"));
    EXPECT_FALSE(ReportSections::of(b).collect().contains("onlyA"));
}

TEST(EngineOwnership, AnEngineMadeAfterAnotherStartsEmptyAndTheCurrentOneFallsBack) {
    auto first = std::make_unique<Engine>();
    installNullBackends(*first);
    ReportSections::of(*first).add("first", [] { return nlohmann::json(1); });
    first->frame(1.0 / 60);
    // Destroyed before the second engine is built, so the two never overlap and whatever the
    // second one shows could only have been left behind.
    first.reset();

    Engine second;
    // Construction alone makes an engine current; makeCurrent was not called.
    EXPECT_EQ(Engine::instance(), &second);
    EXPECT_EQ(nullRenderer(second), nullptr) << "no backend is left over from the engine before";
    EXPECT_TRUE(ReportSections::of(second).collect().empty()) << "no section is left over either";
    second.frame(1.0 / 60); // no systems, no backends: nothing from the first engine runs

    {
        Engine third;
        EXPECT_EQ(Engine::instance(), &third);
        second.frame(1.0 / 60);
        EXPECT_EQ(Engine::instance(), &second) << "the engine running a frame is current";
        // The frame above left second current. Without this call third would die as a bystander,
        // and the check after the block would pass without any fallback having taken place.
        third.makeCurrent();
    }
    EXPECT_EQ(Engine::instance(), &second) << "when the current engine dies, the newest one alive takes over";
}

TEST(EngineOwnership, EachEngineSimulatesInItsOwnPhysicsWorld) {
    // Puts one sphere at the given height into e and returns its Rigidbody, through which the test
    // later reads how far it fell. Each call adds one body to the count of e's world.
    auto ball = [](Engine& e, float height) {
        GameObject* g = e.createGameObject("Ball");
        g->transform().setPosition({0, height, 0});
        g->addComponent<SphereCollider>();
        return g->addComponent<Rigidbody>();
    };
    {
        Engine before;
        ball(before, 10);
        ASSERT_NE(PhysicsWorld::find(before), nullptr);
        before.frame(1.0 / 60);
        before.shutdown();
        EXPECT_EQ(PhysicsWorld::find(before), nullptr) << "the world goes with its engine's shutdown";
    }
    Engine a, b;
    EXPECT_EQ(PhysicsWorld::find(a), nullptr) << "no world is left over from the engine before";
    Rigidbody* inA = ball(a, 10);
    ball(b, 10);
    ball(b, 20);
    ASSERT_NE(PhysicsWorld::find(a), PhysicsWorld::find(b));
    // One ball was made in a and two in b; a world shared by both would report 3 on each side.
    EXPECT_EQ(PhysicsWorld::of(a).stats().bodies, 1);
    EXPECT_EQ(PhysicsWorld::of(b).stats().bodies, 2);
    // Thirty frames of 1/60 are half a second. Only the direction of the movement is checked, so
    // the test does not depend on the exact gravity or step size.
    for (int i = 0; i < 30; ++i)
        a.frame(1.0 / 60);
    const float fallen = inA->gameObject().transform().position().y;
    EXPECT_LT(fallen, 10.0f);
    for (int i = 0; i < 30; ++i)
        b.frame(1.0 / 60);
    // Exact equality is right here even for floats: nothing may write the position while b runs,
    // so there is no rounding to allow for.
    EXPECT_EQ(inA->gameObject().transform().position().y, fallen) << "b's steps do not move a's bodies";
}

TEST(EngineOwnership, EachEngineMakesItsObjectsInATableOfItsOwn) {
    Engine a, b; // b, made last, is current
    GameObject* g = a.createGameObject("InA");
    Recorder* c = g->addComponent<Recorder>();
    TestAsset* asset = a.assets().create<TestAsset>("AssetOfA");
    GameObject* templ = a.assets().addTemplate("T", {{"name", "T"}}, "test");
    GameObject* clone = a.instantiate(*templ);
    // One object from each way of making them: by the engine, as a component, as an asset, as a
    // template and as a clone. Each has to take its engine from its maker, because the current
    // engine would give b.
    for (const Object* o : std::initializer_list<const Object*>{g, c, asset, templ, clone}) {
        EXPECT_EQ(o->engine(), &a) << o->name() << ": made for a while b was current";
        EXPECT_EQ(&ObjectTable::of(*o), &a.objects()) << o->name();
    }
    // On a Component engine() yields the engine itself, while the loop above went through Object,
    // where it yields a pointer that can be null.
    EXPECT_EQ(&c->engine(), &a);
    GameObject* inB = b.createGameObject("InB");
    EXPECT_EQ(inB->engine(), &b);
    EXPECT_NE(&a.objects(), &b.objects());

    const Ref<GameObject> refA(g), refB(inB);
    // Only marks g; it is deleted at the end of a frame of its own engine. That leaves room to run
    // b's frame in between and see that the Ref still holds.
    a.destroy(g);
    b.frame(1.0 / 60);
    EXPECT_TRUE(refA) << "b's end of frame deletes nothing of a's";
    a.frame(1.0 / 60);
    EXPECT_FALSE(refA);
    EXPECT_EQ(refB.get(), inB);
}

TEST(EngineOwnership, AnObjectThatOutlivesItsEngineKeepsItsSlotUntilItGoes) {
    std::unique_ptr<GameObject> kept;
    Ref<GameObject> keptRef;
    std::vector<Ref<GameObject>> gone;
    const ObjectTable* tableOfFirst = nullptr;
    {
        Engine first;
        // Kept for comparing addresses only; it is not read through after first is gone.
        tableOfFirst = &first.objects();
        // No engine is named here, so the object joins the current one and takes a slot in its
        // table, yet the unique_ptr owns it. That is how it can outlive the engine.
        kept = std::make_unique<GameObject>("Kept"); // made while first is current: its object
        keptRef = kept.get();
        for (int i = 0; i < 8; ++i)
            gone.emplace_back(first.createGameObject("Gone" + std::to_string(i)));
    }
    EXPECT_EQ(kept->engine(), nullptr) << "its engine is gone";
    EXPECT_EQ(keptRef.get(), kept.get()) << "a Ref to it still finds it";
    {
        Engine second;
        EXPECT_NE(&second.objects(), tableOfFirst) << "a table with an object alive is not handed on";
    }
    // Frees the last slot in use in the first engine's table, which is what lets the table go to
    // the next engine.
    kept.reset();
    EXPECT_FALSE(keptRef);
    Engine third;
    EXPECT_EQ(&third.objects(), tableOfFirst) << "an empty table is handed on";
    // Nine, because the first engine had Kept and eight Gone objects. With the slots filled again,
    // a Ref that went by slot alone would find a stranger; the checks below need it to tell the
    // old occupant from the new.
    for (int i = 0; i < 9; ++i)
        third.createGameObject("New" + std::to_string(i)); // every slot the first engine used, again
    EXPECT_FALSE(keptRef);
    for (const Ref<GameObject>& r : gone)
        EXPECT_FALSE(r) << "no Ref of the first engine finds an object of the third";
}

TEST(EngineOwnership, WarningsAndErrorsCountForTheEngineThatWasCurrent) {
    LogCapture quiet;
    Engine a, b; // b, made last, is current
    a.createGameObject("Throws")->addComponent<Thrower>();
    Log::warning("b's");
    a.frame(1.0 / 60); // the Thrower's update throws: an error logged in a's frame
    // Running a's frame left a current. Without this the next warning would count for a, and b
    // would end with 1 instead of 2.
    b.makeCurrent();
    Log::warning("b's again");
    EXPECT_EQ(a.logCounts().errors, 1);
    EXPECT_EQ(a.logCounts().warnings, 0);
    EXPECT_EQ(b.logCounts().errors, 0);
    EXPECT_EQ(b.logCounts().warnings, 2);
    EXPECT_EQ(Log::warnings(), 2) << "the current engine's";
}

TEST(EngineOwnership, SideBySideEnginesLayOutDrawAndHitTheirOwnUi) {
    UiScreen a, b; // b, made last, is current
    b.e.setScreenSize(540, 960);
    // The position is the image's centre: 200 minus half of 100 gives the min of 150 checked
    // below, so a's image covers 150 to 250 on both axes.
    a.image("OnlyInA", nullptr, {200, 200}, {100, 100});
    b.image("OnlyInB", nullptr, {400, 400}, {100, 100});
    auto* events = a.e.createGameObject("Events")->addComponent<EventSystem>();
    EXPECT_EQ(a.canvas->size(), Vec2(1080, 1920)) << "a's canvas fills a's screen, not b's";

    // This render system belongs to neither engine. build is told which one to draw, and must not
    // fall back on the current one, which is b.
    RenderSystem render;
    RenderFrame frame;
    render.build(a.e, frame);
    ASSERT_EQ(frame.uiElements.size(), 1u);
    EXPECT_EQ(frame.uiElements[0].min, Vec2(150, 150)) << "a's frame holds a's image only";
    std::vector<RaycastResult> hits;
    events->raycastAll({200, 200}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject->name(), "OnlyInA");
    // The centre of b's image and well outside a's. The vector still holds the hit from the call
    // before, so the empty check also needs raycastAll to clear it first.
    events->raycastAll({400, 400}, hits);
    EXPECT_TRUE(hits.empty()) << "b's image is not a's to hit";
}

} // namespace
} // namespace booster::test
