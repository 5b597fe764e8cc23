/*
 * Checks transforms under parents, references to destroyed objects, type lookups and the seeded
 * random generator. The scene tests each build their own Engine, make objects through it and read
 * the results straight back without running a frame, so whatever they expect must hold as soon as
 * the call returns. Vectors are compared with a small tolerance because parent rotation and scale
 * pass through floating-point maths.
 */
#include "TestKinds.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

using namespace booster;
using namespace booster::test;

namespace {
void expectVec(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}
} // namespace

TEST(Transform, SetParentKeepsOrResetsTheWorldPose) {
    Engine e;
    GameObject* p = e.createGameObject("p");
    p->transform().setPosition({10, 0, 0});
    // With the parent at x = 10, turned and doubled in size, a mix-up of local and world values
    // shows up in every check below.
    p->transform().setRotation(math::euler(0, 90, 0));
    p->transform().setLocalScale({2, 2, 2});
    GameObject* a = e.createGameObject("a");
    a->transform().setPosition({0, 0, 5});
    GameObject* b = e.createGameObject("b");
    b->transform().setPosition({0, 0, 5});

    a->transform().setParent(&p->transform(), true);
    expectVec(a->transform().position(), {0, 0, 5});
    // Keeping the world pose under a parent of scale 2 means the local scale has to drop to 0.5.
    expectVec(a->transform().lossyScale(), {1, 1, 1});

    b->transform().setParent(&p->transform(), false);
    expectVec(b->transform().localPosition(), {0, 0, 5});
    expectVec(b->transform().position(), {20, 0, 0}); // 5 forward, turned to +x, scaled by 2

    p->transform().setPosition({0, 0, 0});
    // 0 + 2 * 5 along the parent's turned forward axis gives 10.
    expectVec(b->transform().position(), {10, 0, 0}); // children follow their parent
    EXPECT_EQ(p->transform().find("b"), &b->transform());
    b->transform().setParent(nullptr, true);
    expectVec(b->transform().position(), {10, 0, 0});
}

TEST(Transform, EulerAnglesRoundTrip) {
    for (Vec3 deg : {Vec3(10, 20, 30), Vec3(0, 270, 0), Vec3(80, 0, 45), Vec3(350, 10, 5)}) {
        // The angles may come back as another triple for the same rotation, such as -10 for 350,
        // so the rotations are compared and not the numbers.
        const Vec3 back = math::eulerAngles(math::euler(deg));
        const Quat q1 = math::euler(deg), q2 = math::euler(back);
        // q and -q are the same rotation, hence the absolute value: a dot product of 1 or -1 both
        // count as equal.
        EXPECT_NEAR(std::fabs(glm::dot(q1, q2)), 1.0f, 1e-5) << deg.x << " " << deg.y << " " << deg.z;
    }
    expectVec(math::euler(0, 90, 0) * Vec3(0, 0, 1), {1, 0, 0});
}

TEST(Refs, ReadAsNoneOnceTheTargetIsGone) {
    Engine e;
    GameObject* g = e.createGameObject("g");
    auto* c = g->addComponent<Counter>();
    Ref<Component> asBase(c);
    Ref<Counter> exact(c);
    EXPECT_EQ(asBase.get(), c);
    e.destroyImmediate(g);
    EXPECT_FALSE(asBase);
    EXPECT_FALSE(exact);
    // The slot is reused by a new object; the old refs must still read none.
    GameObject* h = e.createGameObject("h");
    // A component of the same kind as the lost one, so a kind check alone could not tell the old
    // refs from valid ones.
    h->addComponent<Counter>();
    EXPECT_FALSE(asBase);
    EXPECT_FALSE(exact);
    EXPECT_FALSE(Ref<Counter>());
}

TEST(Objects, FindObjectOfTypeAndComponentLookups) {
    Engine e;
    GameObject* root = e.createGameObject("root");
    GameObject* child = e.createGameObject("child", &root->transform());
    auto* c = child->addComponent<Counter>();
    EXPECT_EQ(e.findObjectOfType<Counter>(), c);
    EXPECT_EQ(root->getComponentInChildren<Counter>(), c);
    EXPECT_EQ(child->getComponentInParent<Counter>(), c);
    child->setActive(false);
    // Switching off the object hides its components from the plain search; passing true includes
    // inactive ones.
    EXPECT_EQ(e.findObjectOfType<Counter>(), nullptr);
    EXPECT_EQ(e.findObjectOfType<Counter>(true), c);
    EXPECT_EQ(child->getComponent(Component::staticKind()), c) << "kind lookups include subclasses";
}

TEST(RandomNumbers, RangesIncludeBothEndsAndRepeatForASeed) {
    Random a(7), b(7);
    bool sawLo = false, sawHi = false;
    for (int i = 0; i < 2000; ++i) {
        const int x = a.intInclusive(1, 3);
        EXPECT_EQ(x, b.intInclusive(1, 3));
        EXPECT_GE(x, 1);
        EXPECT_LE(x, 3);
        sawLo |= x == 1, sawHi |= x == 3;
        const float f = a.floatInclusive(-2, 2);
        // The value is dropped, but the draw keeps b level with a; without it the next integer
        // comparison would use different points of the sequence.
        b.floatInclusive(-2, 2);
        EXPECT_GE(f, -2);
        EXPECT_LE(f, 2);
    }
    EXPECT_TRUE(sawLo && sawHi);
    // Equal bounds leave no value below the upper one, and the lower bound comes back.
    EXPECT_EQ(a.intExclusive(5, 5), 5);
}
