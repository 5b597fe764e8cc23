#include "PhysicsFixture.h"

#include <functional>
#include <vector>

namespace booster {
namespace {

// A fast ball's sweeps (cut back at the first solid, every thin trigger crossed) look only at
// what is near its path: whatever else the world holds, and wherever, the flight is the same to
// the bit as in an empty world.
TEST(FastSweeps, OtherObjectsAnywhereChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(PhysicsScene&)> clutter;
    };
    auto row = [](PhysicsScene& s, Vec3 from, Vec3 step, int n) {
        for (int i = 0; i < n; ++i)
            s.box(from + step * float(i), {1, 1, 1}, i % 3 == 0);
    };
    const Case cases[] = {
        {"nothing else", [](PhysicsScene&) {}},
        {"a row ahead",
         [&](PhysicsScene& s) {
             row(s, {0, 0, 60}, {0, 0, 4}, 120);
         }},
        {"a row behind",
         [&](PhysicsScene& s) {
             row(s, {0, 0, -20}, {0, 0, -4}, 120);
         }},
        {"rows above and beside",
         [&](PhysicsScene& s) {
             row(s, {0, 30, 0}, {0, 3, 0}, 60);
             row(s, {20, 0, 0}, {3, 0, 0}, 60);
             row(s, {-20, 0, 0}, {-3, 0, 0}, 60);
         }},
        {"a slab under everything",
         [](PhysicsScene& s) {
             s.box({0, -3, 0}, {2000, 0.5f, 2000});
         }},
        {"a slab through the path",
         [](PhysicsScene& s) {
             s.box({0, 0, 5}, {3000, 3000, 0.01f}, false, true);
         }},
        {"objects beyond the broadphase's bounds",
         [&](PhysicsScene& s) {
             row(s, {0, 0, 30000}, {0, 0, 10}, 20);
             row(s, {0, -30000, 0}, {10, 0, 0}, 20);
             s.box({0, 0, 0}, {1e5f, 1e5f, 1e5f}, false, true);
         }},
    };
    std::vector<float> empty;
    for (const Case& c : cases) {
        PhysicsScene s;
        c.clutter(s);
        BoxCollider* gate = s.box({0, 0, 3.3f}, {4, 4, 0.05f}, false, true);
        s.box({0, 0, 10}, {4, 4, 0.2f});
        Rigidbody* rb = s.ball({0, 0, 0}, 0.25f);
        auto* onGate = gate->gameObject().addComponent<PhysicsTestProbe>();
        rb->setVelocity({0, 0, 300});
        std::vector<float> path;
        for (int i = 0; i < 6; ++i) {
            s.step();
            path.push_back(rb->position().z);
        }
        EXPECT_LT(path.back(), 10.0f) << c.name;
        EXPECT_EQ(onGate->triggers.size(), 1u) << c.name;
        if (empty.empty())
            empty = path;
        else
            EXPECT_EQ(path, empty) << c.name;
    }
}

} // namespace
} // namespace booster
