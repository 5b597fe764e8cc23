// A golden hash of the simulation: a seeded 60 s demo on the shipped data, and a hash of where
// everything simulated ends up (the pose of every object with a body or collider, every body's
// motion, the run's distance and money). Two runs of one build agreeing is not enough: this
// catches a change that alters the flight for every build at once. A change that alters the
// flight on purpose re-pins the value in its own commit and says why.
#include "TestDataFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/FloatVariable.h"
#include "game/feedback/GameServices.h"
#include "platform/null/NullBackends.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace booster {
namespace {

struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    void f(float v) {
        if (v == 0) v = 0; // -0 and +0 are the same state
        bytes(&v, sizeof v);
    }
    void v3(const Vec3& v) { f(v.x), f(v.y), f(v.z); }
};

// The simulated part of the scene: objects with a body or a collider (the rocket, blocks, crates,
// triggers, parked or live). Screens and effects may change without changing the simulation.
void hashTree(Fnv& h, const GameObject& g) {
    if (g.destroyed()) return;
    const Rigidbody* rb = g.getComponent<Rigidbody>();
    if (rb || g.getComponent<Collider>()) {
        h.bytes(g.name().data(), g.name().size());
        const bool active = g.activeInHierarchy();
        h.bytes(&active, 1);
        h.v3(g.transform().position());
        const Quat q = g.transform().rotation();
        h.f(q.w), h.f(q.x), h.f(q.y), h.f(q.z);
        if (rb) {
            h.v3(rb->velocity());
            h.v3(rb->angularVelocity());
        }
    }
    for (const auto& c : g.children())
        hashTree(h, *c);
}

std::uint64_t demoStateHash() {
    EngineConfig c;
    c.dataRoot = BOOSTER_SOURCE_DIR "/data";
    c.dataDir = (test::testDataHome() / "golden_state").string(); // this test's own: a fresh player
    c.demo = true;
    c.seed = 1;
    c.headless = true;
    Engine e(c);
    installNullBackends(e);
    installGameServices(e);
    EXPECT_TRUE(e.loadData());
    e.enableAssets("GameScene");
    EXPECT_TRUE(e.loadSceneNow("GameScene"));
    for (int i = 0; i < 3600; ++i)
        e.frame(1.0 / 60);
    Fnv h;
    for (const auto& r : e.activeScene().roots())
        hashTree(h, *r);
    for (const char* name : {"CurrentDistance", "CurrentPickedUp", "Idle_TotalPoints"})
        if (auto* v = e.assets().find<FloatVariable>(name)) h.f(v->value());
    e.shutdown();
    return h.h;
}

TEST(GoldenState, ASeededMinuteOfDemoEndsInThePinnedState) {
    LogCapture quiet;
    const std::uint64_t got = demoStateHash();
    char hex[32];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(got));
    EXPECT_STREQ(hex, "27121d8b916a250e") << "the simulation changed: if on purpose, pin the new value";
}

} // namespace
} // namespace booster
