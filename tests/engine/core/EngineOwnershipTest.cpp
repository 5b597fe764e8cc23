// What a run keeps belongs to its engine: systems, backends, report sections and the current
// engine. Two engines in one process, one after another or side by side, share none of it.
#include "TestKinds.h"
#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Report.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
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
    void update() override { seen = Engine::instance(); }
};
BOOSTER_DEFINE_KIND(EngineWitness)

namespace {

// A system that says when it dies.
struct TracedSystem : EngineSystem {
    TracedSystem(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    ~TracedSystem() override { log.push_back(name + " gone"); }
    std::string name;
    std::vector<std::string>& log;
};

TEST(EngineOwnership, OwnedSystemsDieInReverseOrderAfterTheLastSceneObject) {
    events().clear();
    std::vector<std::string>& log = events(); // the Recorder's destroy and the systems' deaths, in order
    Engine e;
    e.createGameObject("Thing")->addComponent<Recorder>()->label = "thing";
    e.addSystem(std::make_unique<TracedSystem>("first", log));
    TracedSystem& second = e.addSystem(std::make_unique<TracedSystem>("second", log));
    e.addSystem(std::make_unique<TracedSystem>("third", log));
    e.destroySystem(&second);
    EXPECT_EQ(log.back(), "second gone") << "destroySystem destroys a system the engine owns at once";
    log.clear();
    e.shutdown();
    EXPECT_EQ(log, (std::vector<std::string>{"thing:disable", "thing:destroy", "third gone", "first gone"}));
}

TEST(EngineOwnership, SideBySideEnginesDrawReportAndRunOnTheirOwn) {
    Engine a, b;
    installNullBackends(a);
    installNullBackends(b);
    ASSERT_NE(nullRenderer(a), nullptr);
    ASSERT_NE(nullRenderer(a), nullRenderer(b));
    auto* wa = a.createGameObject("A")->addComponent<EngineWitness>();
    auto* wb = b.createGameObject("B")->addComponent<EngineWitness>();
    ReportSections::of(a).add("onlyA", [] { return nlohmann::json(1); });

    a.frame(1.0 / 60);
    a.frame(1.0 / 60);
    b.frame(1.0 / 60);
    a.frame(1.0 / 60);
    EXPECT_EQ(wa->seen, &a);
    EXPECT_EQ(wb->seen, &b) << "a frame runs under its own engine, whichever was made last";
    EXPECT_EQ(nullRenderer(a)->frames(), 3);
    EXPECT_EQ(nullRenderer(b)->frames(), 1) << "each engine's render system draws through its own backend";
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
    first.reset();

    Engine second;
    EXPECT_EQ(Engine::instance(), &second);
    EXPECT_EQ(nullRenderer(second), nullptr) << "no backend is left over from the engine before";
    EXPECT_TRUE(ReportSections::of(second).collect().empty()) << "no section is left over either";
    second.frame(1.0 / 60); // no systems, no backends: nothing from the first engine runs

    {
        Engine third;
        EXPECT_EQ(Engine::instance(), &third);
        second.frame(1.0 / 60);
        EXPECT_EQ(Engine::instance(), &second) << "the engine running a frame is current";
        third.makeCurrent();
    }
    EXPECT_EQ(Engine::instance(), &second) << "when the current engine dies, the newest one alive takes over";
}

TEST(EngineOwnership, EachEngineSimulatesInItsOwnPhysicsWorld) {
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
    EXPECT_EQ(PhysicsWorld::of(a).stats().bodies, 1);
    EXPECT_EQ(PhysicsWorld::of(b).stats().bodies, 2);
    for (int i = 0; i < 30; ++i)
        a.frame(1.0 / 60);
    const float fallen = inA->gameObject().transform().position().y;
    EXPECT_LT(fallen, 10.0f);
    for (int i = 0; i < 30; ++i)
        b.frame(1.0 / 60);
    EXPECT_EQ(inA->gameObject().transform().position().y, fallen) << "b's steps do not move a's bodies";
}

} // namespace
} // namespace booster::test
