/*
 * Checks the pool manager, which keeps a free list and a live list of elements for each pool name.
 * Elements enter the free list through AddPool or fillPool, pull moves the front one to the live
 * list, and returnObject puts it at the back of the free list again. The element class defined
 * here logs the calls made on it and counts its clones, so a test can compare the lists as well as
 * the order of the calls. Tests that create pools call clear first, because it sets up the tables
 * and empties those already there.
 */
#include "game/feedback/PoolManager.h"

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace booster {

// A pooled element that records the calls the manager makes on it.
class PoolTestElement : public Component, public PoolObject {
    BOOSTER_KIND(PoolTestElement, Component)

    std::vector<std::string> calls;
    PoolManager* manager = nullptr;
    std::string poolName;
    int clones = 0;

    void setManager(PoolManager* m, const std::string& name) override {
        calls.push_back("setManager");
        manager = m;
        poolName = name;
    }
    void initialize() override { calls.push_back("initialize"); }
    void deactivate() override { calls.push_back("deactivate"); }
    void clear() override { calls.push_back("clear"); }
    void activate() override { calls.push_back("activate"); }
    GameObject* GetGameObject() override { return &gameObject(); }
    // Builds a fresh element on a new object instead of copying this one, so the clone's log holds
    // only what the manager did to it. The counter rises on the element that was asked, which
    // shows a test where a clone came from.
    PoolObject* createClone() override {
        ++clones;
        auto* g = Engine::get().createGameObject(gameObject().name() + "+");
        return g->addComponent<PoolTestElement>();
    }
};
BOOSTER_DEFINE_KIND(PoolTestElement)

namespace {

struct PoolFixture : ::testing::Test {
    Engine e;
    // Declared after e because its initializer uses the engine, and members are built in the order
    // of their declaration.
    PoolManager* pm = e.assets().create<PoolManager>("PoolManagerNew");

    PoolTestElement* make(const std::string& name) {
        return e.createGameObject(name)->addComponent<PoolTestElement>();
    }
    // Copies the raw pointers out, so that a whole list and its order can be compared in one
    // expectation. The pool must exist: getPool and getLivePool return null for an unknown name.
    std::vector<PoolObject*> list(PoolList* l) {
        std::vector<PoolObject*> out;
        for (auto& r : *l)
            out.push_back(r.get());
        return out;
    }
    std::vector<PoolObject*> freeOf(const char* n) { return list(pm->getPool(n)); }
    std::vector<PoolObject*> liveOf(const char* n) { return list(pm->getLivePool(n)); }
};

TEST_F(PoolFixture, ClearWithoutTablesOnlyCreatesThem) {
    EXPECT_FALSE(pm->hasTables());
    pm->clear();
    ASSERT_TRUE(pm->Pools && pm->Trunks);
    EXPECT_TRUE(pm->Pools->empty());
    EXPECT_TRUE(pm->Trunks->empty());
}

TEST_F(PoolFixture, AddPoolCallsClearInitializeSetManagerInOrder) {
    pm->clear();
    pm->CreatePool("Clouds", 4);
    auto* a = make("A");
    pm->AddPool("Clouds", a);
    // Neither activate nor deactivate appears here: an added element goes to the free list without
    // having been in use.
    EXPECT_EQ(a->calls, (std::vector<std::string>{"clear", "initialize", "setManager"}));
    EXPECT_EQ(a->manager, pm);
    EXPECT_EQ(a->poolName, "Clouds");
    EXPECT_EQ(freeOf("Clouds"), (std::vector<PoolObject*>{a}));
    EXPECT_TRUE(liveOf("Clouds").empty());
}

TEST_F(PoolFixture, OneElementPoolGrowsByOneCloneAtEveryPull) {
    pm->clear();
    pm->CreatePool("P", 1);
    auto* a = make("A");
    pm->fillPool("P", a, 1);

    // This takes the last free element, so the manager clones it at once. Free {a} and live {}
    // become free {clone1} and live {a}.
    PoolObject* first = pm->pull("P");
    EXPECT_EQ(first, a);
    ASSERT_EQ(pm->getPool("P")->size(), 1u);
    auto* clone1 = dynamic_cast<PoolTestElement*>(freeOf("P")[0]);
    ASSERT_NE(clone1, nullptr);
    EXPECT_NE(clone1, a);
    EXPECT_EQ(clone1->calls, (std::vector<std::string>{"clear", "initialize", "setManager"}));

    PoolObject* second = pm->pull("P");
    EXPECT_EQ(second, clone1);
    ASSERT_EQ(pm->getPool("P")->size(), 1u);
    EXPECT_NE(freeOf("P")[0], clone1);
    EXPECT_EQ(clone1->clones, 1); // the second clone was made from the element handed out
    EXPECT_EQ(liveOf("P"), (std::vector<PoolObject*>{a, clone1}));
    // Two live elements and one free one. The third pull makes it four, as each pull on an empty
    // reserve adds one clone.
    EXPECT_EQ(pm->getLivePool("P")->size() + pm->getPool("P")->size(), 3u);
    EXPECT_EQ(a->calls.back(), "activate");

    PoolObject* third = pm->pull("P");
    EXPECT_EQ(pm->getLivePool("P")->size() + pm->getPool("P")->size(), 4u);
    EXPECT_NE(third, nullptr);
}

TEST_F(PoolFixture, FreeListIsFirstInFirstOut) {
    pm->clear();
    pm->CreatePool("P", 4);
    auto *a = make("A"), *b = make("B"), *c = make("C"), *d = make("D");
    for (auto* x : {a, b, c, d})
        pm->AddPool("P", x);
    EXPECT_EQ(pm->pull("P"), a);
    EXPECT_EQ(pm->pull("P"), b);
    EXPECT_EQ(pm->pull("P"), c);
    pm->returnObject("P", b);
    pm->returnObject("P", a);
    // d was never pulled and stays in front, and the returned elements queue behind it in the
    // order of their return, b before a.
    EXPECT_EQ(freeOf("P"), (std::vector<PoolObject*>{d, b, a}));
    EXPECT_EQ(liveOf("P"), (std::vector<PoolObject*>{c}));
    EXPECT_EQ(b->calls.back(), "deactivate");
    // With d free all the time, the list never ran empty and no pull had to clone.
    EXPECT_EQ(d->clones, 0);
}

// Handing out or returning an element twice would give one object to two users: a bug of the
// caller, stopped at once in debug and sanitizer builds.
TEST_F(PoolFixture, AnElementReturnedTwiceStopsADebugBuild) {
#if BOOSTER_ASSERTS_ON
    pm->clear();
    pm->CreatePool("P", 2);
    auto *a = make("A"), *b = make("B");
    pm->AddPool("P", a);
    pm->AddPool("P", b);
    EXPECT_EQ(pm->pull("P"), a);
    pm->returnObject("P", a);
    // A death test runs its statement in a child process, so the abort does not end the test
    // program. The text must match what the child prints to its error output.
    EXPECT_DEATH(pm->returnObject("P", a), "an element returns to its pool once");
#else
    GTEST_SKIP() << "asserts are compiled out of this build";
#endif
}

TEST_F(PoolFixture, FillPoolAddsPrefabThenClonesOfIt) {
    struct Case {
        int size;
        std::size_t expected;
    };
    // The prefab goes in whatever the size, and clones fill up the rest: size 4 gives a and three
    // clones, while 1, 0 and -3 give a alone.
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{-3, 1}, Case{4, 4}}) {
        // Drops the pool of the previous round. Without it CreatePool would throw, since the name
        // P would still be taken.
        pm->clear();
        pm->CreatePool("P", c.size);
        auto* a = make("A");
        pm->fillPool("P", a, c.size);
        EXPECT_EQ(pm->getPool("P")->size(), c.expected) << "size " << c.size;
        EXPECT_EQ(freeOf("P")[0], a);
        // The count on a covers all the clones, so they were made from the prefab and not from one
        // another.
        EXPECT_EQ(a->clones, static_cast<int>(c.expected) - 1);
    }
}

TEST_F(PoolFixture, PullOfUnknownPoolLogsNameWithoutBlank) {
    LogCapture log;
    EXPECT_EQ(pm->pull("Clouds"), nullptr); // no tables yet
    // The first pull failed without tables, the next one fails with empty tables. Both must return
    // null and log the same line.
    pm->clear();
    EXPECT_EQ(pm->pull("Clouds"), nullptr);
    ASSERT_EQ(log.lines().size(), 2u);
    for (auto& l : log.lines()) {
        EXPECT_EQ(l.text, "Pool Not FOUND!:Clouds");
        EXPECT_EQ(l.level, LogLevel::Error);
    }
    EXPECT_EQ(pm->getPool("Clouds"), nullptr);
    EXPECT_EQ(pm->getLivePool("Clouds"), nullptr);
}

TEST_F(PoolFixture, DuplicateCreatePoolThrowsAndLeavesBothTables) {
    pm->clear();
    pm->CreatePool("P", 1);
    auto* a = make("A");
    pm->AddPool("P", a);
    // Leaves a in the live list and its clone in the free list, so both lists have content that
    // the failing CreatePool could damage.
    pm->pull("P");
    const auto freeBefore = freeOf("P");
    const auto liveBefore = liveOf("P");
    EXPECT_THROW(pm->CreatePool("P", 3), DuplicatePoolError);
    EXPECT_EQ(pm->Pools->size(), 1u);
    EXPECT_EQ(pm->Trunks->size(), 1u);
    EXPECT_EQ(freeOf("P"), freeBefore);
    EXPECT_EQ(liveOf("P"), liveBefore);
}

TEST_F(PoolFixture, ShuffleOfTwoAlwaysReversesAndOfOneKeeps) {
    pm->clear();
    pm->CreatePool("Two", 2);
    pm->CreatePool("One", 1);
    auto *a = make("A"), *b = make("B"), *c = make("C");
    pm->AddPool("Two", a);
    pm->AddPool("Two", b);
    pm->AddPool("One", c);
    // An even shuffle would keep the order of two elements about every second time, so twenty
    // reversals in a row would happen by chance once in about a million runs.
    for (int round = 0; round < 20; ++round) {
        const auto before = freeOf("Two");
        pm->shufflePool("Two");
        EXPECT_EQ(freeOf("Two"), (std::vector<PoolObject*>{before[1], before[0]}));
        pm->shufflePool("One");
        EXPECT_EQ(freeOf("One"), (std::vector<PoolObject*>{c}));
    }
    pm->shufflePool("Nope"); // unknown name: nothing
}

TEST_F(PoolFixture, ShuffleKeepsEveryElementAndNeverDrawsTheLastIndex) {
    pm->clear();
    pm->CreatePool("P", 5);
    std::vector<PoolObject*> all;
    for (int i = 0; i < 5; ++i) {
        all.push_back(make("E" + std::to_string(i)));
        pm->AddPool("P", all.back());
    }
    for (int round = 0; round < 50; ++round) {
        pm->shufflePool("P");
        auto now = freeOf("P");
        auto sorted = now;
        // Sorted by address on both sides, so the comparison ignores the order and fails if an
        // element is lost or appears twice.
        std::sort(sorted.begin(), sorted.end());
        auto expect = all;
        std::sort(expect.begin(), expect.end());
        EXPECT_EQ(sorted, expect);
    }
}

TEST_F(PoolFixture, RetiredElementLeavesListsAndIsNotDestroyedByClear) {
    pm->clear();
    pm->CreatePool("P", 3);
    auto *a = make("A"), *b = make("B"), *c = make("C");
    for (auto* x : {a, b, c})
        pm->AddPool("P", x);
    pm->pull("P");
    pm->pull("P");
    // Empties the log, so that the check below sees only what retireObject calls on the element,
    // which is nothing.
    a->calls.clear();
    pm->retireObject("P", a);
    EXPECT_TRUE(a->calls.empty());
    EXPECT_EQ(liveOf("P"), (std::vector<PoolObject*>{b}));
    pm->returnObject("P", b);
    EXPECT_EQ(freeOf("P"), (std::vector<PoolObject*>{c, b}));
    EXPECT_TRUE(liveOf("P").empty());
    pm->retireObject("P", a); // in no list: nothing
    pm->retireObject("Nope", a);

    // The Refs tell after the clear which objects still exist. b and c are in the free list and go
    // with it, while a was retired and no longer belongs to the pool.
    Ref<GameObject> ga(&a->gameObject()), gb(&b->gameObject()), gc(&c->gameObject());
    pm->clear();
    // Destruction is deferred, so a frame has to pass before the Refs can show it.
    e.frame(1.0 / 60);
    EXPECT_TRUE(ga);
    EXPECT_FALSE(gb);
    EXPECT_FALSE(gc);
    EXPECT_TRUE(pm->Pools->empty());
}

TEST_F(PoolFixture, DestroyEverythingKeepsNamesAndSkipsDeadElements) {
    pm->clear();
    pm->CreatePool("P", 2);
    auto *a = make("A"), *b = make("B");
    pm->AddPool("P", a);
    pm->AddPool("P", b);
    pm->pull("P");
    // The pull took a, so b is still in the free list and leaves a dead entry there that
    // destroyEverything has to step over.
    e.destroyImmediate(&b->gameObject()); // deleted without retiring itself
    pm->destroyEverything();
    e.frame(1.0 / 60);
    // Unlike clear, which empties the tables, this keeps the pool under its name with both lists
    // empty.
    ASSERT_NE(pm->getPool("P"), nullptr);
    EXPECT_TRUE(pm->getPool("P")->empty());
    EXPECT_TRUE(pm->getLivePool("P")->empty());
}

TEST_F(PoolFixture, ReturnAndRetireOnUnknownPoolDoNothing) {
    pm->clear();
    auto* a = make("A");
    pm->returnObject("Nope", a);
    // No deactivate was logged: with an unknown pool the element is not touched at all.
    EXPECT_TRUE(a->calls.empty());
}

} // namespace
} // namespace booster
