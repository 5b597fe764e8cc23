// A world that has emptied (a scene change) flies what comes next exactly as a new world would:
// Bullet's memory of earlier objects (freed broadphase handles, pair order) must not reach the
// last bits of a pose.
#include "PhysicsFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace booster {
namespace {

// Balls thrown into a heap of blocks, so that many pairs touch in the same steps.
std::vector<float> flyTheRun(PhysicsScene& s) {
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < 6; ++i)
        s.box({-3.0f + 1.1f * static_cast<float>(i), 0, 6}, {1, 1, 1});
    for (int i = 0; i < 5; ++i) {
        Rigidbody* b =
            s.ball({-2.5f + 1.2f * static_cast<float>(i), 0.2f * static_cast<float>(i % 2), 0}, 0.4f);
        b->setVelocity({0.3f * static_cast<float>(i - 2), 0.1f, 14});
        balls.push_back(b);
    }
    s.step(150);
    std::vector<float> poses;
    for (Rigidbody* b : balls) {
        const Vec3 p = b->transform().position();
        const Vec3 v = b->velocity();
        poses.insert(poses.end(), {p.x, p.y, p.z, v.x, v.y, v.z});
    }
    return poses;
}

TEST(FreshWorld, AnEmptiedWorldFliesTheNextObjectsAsANewWorldWould) {
    std::vector<float> fresh;
    {
        PhysicsScene s;
        fresh = flyTheRun(s);
    }
    PhysicsScene s;
    // An earlier scene: objects come and go in an order of their own, then all go.
    std::vector<GameObject*> before;
    for (int i = 0; i < 40; ++i)
        before.push_back(
            &s.box({static_cast<float>(i % 7), 0, static_cast<float>(i)}, {1, 1, 1})->gameObject());
    for (int i = 0; i < 8; ++i)
        before.push_back(&s.ball({static_cast<float>(i), 3, 2}, 0.3f)->gameObject());
    s.step(20);
    for (int i = 0; i < 48; i += 3)
        s.engine.destroyImmediate(before[static_cast<std::size_t>(i)]);
    s.step(5);
    for (int i = 0; i < 48; ++i)
        if (i % 3) s.engine.destroyImmediate(before[static_cast<std::size_t>(i)]);
    s.step(2);
    const std::vector<float> after = flyTheRun(s);
    ASSERT_EQ(after.size(), fresh.size());
    EXPECT_EQ(std::memcmp(after.data(), fresh.data(), fresh.size() * sizeof(float)), 0);

    // The same again beside another engine holding a collider turned off: what one world keeps
    // does not stop the other from starting again.
    PhysicsScene other;
    BoxCollider* kept = other.box({0, 0, 0}, {1, 1, 1});
    other.step(1);
    kept->setEnabled(false);
    other.step(1);
    PhysicsScene third;
    std::vector<GameObject*> earlier;
    for (int i = 0; i < 20; ++i)
        earlier.push_back(
            &third.box({static_cast<float>(i % 5), 0, static_cast<float>(i)}, {1, 1, 1})->gameObject());
    third.step(10);
    for (GameObject* g : earlier)
        third.engine.destroyImmediate(g);
    third.step(2);
    const std::vector<float> beside = flyTheRun(third);
    ASSERT_EQ(beside.size(), fresh.size());
    EXPECT_EQ(std::memcmp(beside.data(), fresh.data(), fresh.size() * sizeof(float)), 0);
}

} // namespace
} // namespace booster
