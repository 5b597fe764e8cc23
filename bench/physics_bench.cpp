// One physics step of a flight: a fast dynamic rocket over a streamed track of 300 blocks (half
// of them kinematic bodies built as a container with a part, half static), a third of which are
// moved by code every step, and 50 trigger crates on the flight path. The world is pulled back
// whenever the rocket passes z = 1000, as the level does.
//
//     booster_bench --benchmark_filter=PhysicsStep
//
// PhysicsStep/0 is that flight; PhysicsStep/90 adds 60 kinematic blocks and 30 trigger crates
// parked on one spot (as pools park them), all overlapping. PhysicsStepCollecting/0 is the flight
// with crates that are collected as money crates are: their collider turns off when the rocket
// enters it and on again when the crate is streamed back ahead.
//
// Counters: median_us (median wall time of one step), pullback_median_us (the same for the steps
// in which every object jumped back 1000 units), allocs_per_step (heap allocations per step
// once warmed up, Bullet's own included), trigger_entries_per_1k_steps.
#include "engine/core/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/physics/Physics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace booster {

class BenchCrate : public Component {
    BOOSTER_KIND(BenchCrate, Component)
    long entries = 0;
    Collider* collider = nullptr; // set: turned off on entry
    void onTriggerEnter(Collider&) override {
        ++entries;
        if (collider) collider->setEnabled(false);
    }
};
BOOSTER_DEFINE_KIND(BenchCrate)

namespace {

struct Flight {
    static constexpr int kBlocks = 300;
    static constexpr int kCrates = 50;
    static constexpr float kRow = 4.0f;                   // block rows every 4 units
    static constexpr float kTrack = kRow * (kBlocks / 3); // 400 units of track
    static constexpr float kCrateGap = kTrack / kCrates;

    Engine engine;
    PhysicsWorld* world = nullptr;
    Rigidbody* rocket = nullptr;
    std::vector<Transform*> blocks, crates;
    std::vector<BenchCrate*> crateProbes;
    std::vector<Collider*> crateColliders;
    long step = 0;

    // parked: pooled blocks and crates waiting on one parking spot, overlapping each other.
    // collect: crates are collected on entry and turned on again when streamed back ahead.
    explicit Flight(int parked = 0, bool collect = false) {
        world = &PhysicsWorld::of(engine);
        for (int i = 0; i < parked; ++i) {
            GameObject* g = engine.createGameObject(i % 3 == 2 ? "parked crate" : "parked block");
            g->transform().setPosition({0, 0, -1000});
            auto* box = g->addComponent<BoxCollider>();
            if (i % 3 == 2) {
                box->isTrigger = true;
            } else {
                auto* rb = g->addComponent<Rigidbody>();
                rb->isKinematic = true;
            }
        }
        for (int i = 0; i < kBlocks; ++i) {
            const Vec3 at(float(i % 3 - 1) * 2.0f, 0, float(i / 3) * kRow);
            GameObject* container = engine.createGameObject("block");
            container->transform().setPosition(at);
            if (i % 2 == 0) {
                GameObject* part = engine.createGameObject("part", &container->transform());
                part->transform().setLocalPosition({0, 0, 0});
                part->addComponent<BoxCollider>()->size = {1.8f, 1, 1};
                auto* rb = container->addComponent<Rigidbody>();
                rb->isKinematic = true;
                rb->useGravity = false;
            } else {
                container->addComponent<BoxCollider>()->size = {1.8f, 1, 1};
            }
            blocks.push_back(&container->transform());
        }
        for (int i = 0; i < kCrates; ++i) {
            GameObject* crate = engine.createGameObject("crate");
            crate->transform().setPosition({0, 1.5f, 10 + float(i) * kCrateGap});
            auto* box = crate->addComponent<BoxCollider>();
            box->size = {1, 1, 0.2f};
            box->isTrigger = true;
            crateProbes.push_back(crate->addComponent<BenchCrate>());
            if (collect) crateProbes.back()->collider = box;
            crateColliders.push_back(box);
            crates.push_back(&crate->transform());
        }
        GameObject* r = engine.createGameObject("rocket");
        r->transform().setPosition({0, 1.5f, 0});
        auto* capsule = r->addComponent<CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.2f;
        capsule->direction = 2;
        rocket = r->addComponent<Rigidbody>();
        rocket->useGravity = false;
        rocket->setVelocity({0, 0, 60});
        // Starts the components: the steps below bypass the engine's frame, and a collider turned on
        // before its start would queue it again each time.
        engine.frame(0);
    }

    static void shiftZ(Transform& t, float dz) {
        const Vec3 p = t.position();
        t.setPosition({p.x, p.y, p.z + dz});
    }

    // The game's part of a step: streaming, nudges, pull-back.
    void moveByCode() {
        const float z = rocket->position().z;
        for (int i = int(step % 3); i < kBlocks; i += 3) {
            Transform& t = *blocks[std::size_t(i)];
            if (t.position().z < z - 20)
                shiftZ(t, kTrack);
            else
                shiftZ(t, (step & 1) ? 1e-3f : -1e-3f);
        }
        for (std::size_t i = 0; i < crates.size(); ++i)
            if (crates[i]->position().z < z - 20) {
                shiftZ(*crates[i], kTrack);
                crateColliders[i]->setEnabled(true);
            }
        if (z > 1000) {
            for (Transform* t : blocks)
                shiftZ(*t, -z);
            for (Transform* t : crates)
                shiftZ(*t, -z);
            shiftZ(rocket->transform(), -z);
        }
        // Keep the flight going straight and fast.
        rocket->setVelocity({0, 0, 60});
        rocket->setAngularVelocity({0, 0, 0});
    }

    void run() {
        moveByCode();
        world->fixedStep(0.02f);
        ++step;
    }
};

void runFlight(benchmark::State& state, bool collect) {
    Flight f(int(state.range(0)), collect);
    for (int i = 0; i < 2000; ++i)
        f.run(); // past the first pull-back and every growth
    std::vector<double> us, pullbacks;
    us.reserve(1 << 20);
    pullbacks.reserve(1 << 12);
    std::uint64_t allocations = 0;
    long steps = 0;
    long entriesBefore = 0;
    for (BenchCrate* c : f.crateProbes)
        entriesBefore += c->entries;
    for (auto _ : state) {
        const alloc::Scope scope;
        const bool pullback = f.rocket->position().z > 1000;
        f.moveByCode();
        const auto t0 = std::chrono::steady_clock::now();
        f.world->fixedStep(0.02f);
        const auto t1 = std::chrono::steady_clock::now();
        ++f.step;
        allocations += scope.allocations();
        const double t = std::chrono::duration<double, std::micro>(t1 - t0).count();
        if (us.size() < us.capacity()) us.push_back(t);
        if (pullback && pullbacks.size() < pullbacks.capacity()) pullbacks.push_back(t);
        ++steps;
    }
    long entries = -entriesBefore;
    for (BenchCrate* c : f.crateProbes)
        entries += c->entries;
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us.empty() ? 0 : us[us.size() / 2];
    std::sort(pullbacks.begin(), pullbacks.end());
    state.counters["pullback_median_us"] = pullbacks.empty() ? 0 : pullbacks[pullbacks.size() / 2];
    state.counters["allocs_per_step"] = steps ? double(allocations) / double(steps) : 0;
    state.counters["trigger_entries_per_1k_steps"] = steps ? 1000.0 * double(entries) / double(steps) : 0;
    state.counters["bodies"] = f.world->stats().bodies;
    state.counters["static"] = f.world->stats().staticColliders;
    state.counters["triggers"] = f.world->stats().triggers;
}
void PhysicsStep(benchmark::State& state) {
    runFlight(state, false);
}
void PhysicsStepCollecting(benchmark::State& state) {
    runFlight(state, true);
}
// Argument: objects parked on the pools' parking spot besides the 350 in play.
BENCHMARK(PhysicsStep)->Arg(0)->Arg(90)->Unit(benchmark::kMicrosecond);
BENCHMARK(PhysicsStepCollecting)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace booster
