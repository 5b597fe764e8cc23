// Feedback paths that run during play: a floating message show, a fired particle effect, the
// short number format of the counters.
// Run: build/booster_bench --benchmark_filter='MessageShow|FireParticleEvent|NumberToShortSTR'
#include "engine/core/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/LevelManagerMaster.h"
#include "game/core/Master.h"
#include "game/core/StaticUtils.h"
#include "game/feedback/FireParticle.h"
#include "game/feedback/MessageBase.h"
#include "game/feedback/MessageManager.h"
#include "game/feedback/ParticlesManager.h"
#include "game/feedback/PoolManager.h"

#include <benchmark/benchmark.h>

namespace booster::bench {
// Carries the pool manager for the message benchmark. Its overrides are empty, so no level is
// loaded or updated during the measurement.
class BenchLevelManager : public LevelManagerMaster {
    BOOSTER_KIND(BenchLevelManager, LevelManagerMaster)
    void clear() override {}
    void loadLevel() override {}
    void updateLevel() override {}
};
BOOSTER_DEFINE_KIND(BenchLevelManager)
} // namespace booster::bench

using namespace booster;

// One show per frame of a message lasting 0.1 s: the pool settles at a handful of objects.
static void MessageShow(benchmark::State& state) {
    Engine e;
    auto* gm = e.assets().create<ZepBoosterGM>("GM");
    auto* lm = e.assets().create<bench::BenchLevelManager>("LM");
    auto* pm = e.assets().create<PoolManager>("PoolManagerNew");
    // The links run from the scene's Master to the game master, the level manager and then the
    // pool manager. show is handed none of them, only the engine and a message name.
    gm->levelManager = lm;
    lm->poolManager = KindRef<Asset>(pm);
    pm->clear();
    e.createGameObject("Master")->addComponent<Master>()->gameMaster = gm;
    e.assets().addTemplate(
        "Msg", {{"name", "Msg"}, {"components", {{{"kind", "LiveMessage"}}, {{"kind", "TextLabel"}}}}},
        "bench");
    auto* kind = e.assets().create<MessageCameraFly>("FlyingMessage");
    kind->MessagePrefab = e.findTemplate("Msg");
    kind->duration = 0.1f;
    kind->speed = 30;
    kind->parentType = MessageBase::none;
    auto* mm = e.createGameObject("Messages")->addComponent<MessageManager>();
    mm->Messages.push_back({kind, 4});
    // Thirty frames are half a second, five times a message's 0.1 s, so the first messages have
    // run out and their objects are back in use before counting starts. At 1/60 s a message spans
    // about six frames.
    for (int i = 0; i < 30; ++i) {
        MessageManager::show(e, "FlyingMessage", "+15", Vec3(0, 2, 0));
        e.frame(1.0 / 60);
    }
    // Built once here, so that making the string from the literal is not charged to each show.
    const std::string text = "+15";
    std::uint64_t allocs = 0;
    long shows = 0;
    for (auto _ : state) {
        // A fresh scope per pass, read before the frame below, so only the show's own allocations
        // are added up.
        alloc::Scope s;
        MessageManager::show(e, "FlyingMessage", text, Vec3(0, 2, 0), Color(1, 1, 0, 1));
        allocs += s.allocations();
        ++shows;
        // The frame is left out of the time but has to run: it moves the clock on, and without it
        // no message would expire and the live ones would pile up.
        state.PauseTiming();
        e.frame(1.0 / 60);
        state.ResumeTiming();
    }
    state.counters["allocsPerShow"] = static_cast<double>(allocs) / static_cast<double>(shows);
    state.counters["pooledObjects"] =
        static_cast<double>(pm->getPool("FlyingMessage")->size() + pm->getLivePool("FlyingMessage")->size());
}
BENCHMARK(MessageShow);

// No frame runs inside the loop, so the figures are those of executeAction alone.
static void FireParticleEvent(benchmark::State& state) {
    Engine e;
    GameObject* t = e.assets().addTemplate(
        "Spark", {{"name", "Spark"}, {"components", {{{"kind", "ParticleSystem"}}}}}, "bench");
    e.createGameObject("Particles")->addComponent<ParticlesManager>();
    e.frame(1.0 / 60);
    auto* fire = e.assets().create<FireParticle>("FireParticleEvent");
    // Points at the component of the template itself, not of an object in the scene.
    fire->particle = t->getComponent<ParticleSystem>();
    // One fire before the loop keeps first-use costs out of the count.
    fire->executeAction(Vec3(0), nullptr, 1);
    std::uint64_t allocs = 0;
    long fires = 0;
    float x = 0;
    for (auto _ : state) {
        alloc::Scope s;
        fire->executeAction(Vec3(x, 0, 0), nullptr, 1);
        allocs += s.allocations();
        ++fires;
        // Moves each effect one unit along from the last.
        x += 1;
    }
    state.counters["allocsPerFire"] = static_cast<double>(allocs) / static_cast<double>(fires);
}
BENCHMARK(FireParticleEvent);

static void NumberToShortSTR(benchmark::State& state) {
    float v = 12345.6f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StaticUtils::numberToShortSTR(v));
        // A new number each pass, 12345.6 then 12346.6, so the formatting cannot be reduced to one
        // constant result.
        v += 1;
    }
}
BENCHMARK(NumberToShortSTR);
