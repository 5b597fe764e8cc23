// The streamed park flown through 100 000 units of run distance, pulled back beyond z = 1000 as
// the flight controls do, one change per frame. Reports heap allocations per distance change after
// warm-up (expected 0) and the median cost of one change (row building, recycling and pull-backs
// included; the rest of the frame is not measured).
// Run: build/booster_bench --benchmark_filter=ParkFlight
#include "engine/core/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "game/core/FloatVariable.h"
#include "game/core/PropBase.h"
#include "game/core/ZepBooster.h"
#include "game/feedback/GameServices.h"
#include "game/feedback/PoolManager.h"
#include "game/world/BarrierBlockHolder.h"
#include "game/world/CloudBase.h"
#include "game/world/Collectables.h"
#include "game/world/ParkLevelManager.h"
#include "game/world/WorldCamera.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace booster::bench {
class ParkBenchBooster : public ZepBooster {
    BOOSTER_KIND(ParkBenchBooster, ZepBooster)
    Ref<GameObject> rocket;
    void loadPlayer() override {}
    GameObject* getMainObject() override { return rocket.get(); }
};
BOOSTER_DEFINE_KIND(ParkBenchBooster)

// Moves back with the world as the camera follow does; shakes are not part of the flight here.
class ParkBenchCamera : public Component, public WorldCamera {
    BOOSTER_KIND(ParkBenchCamera, Component)
    void pullBack(float amount) override {
        Vec3 p = transform().position();
        p.z -= amount;
        transform().setPosition(p);
    }
    void ShakeIt(float, float) override {}
};
BOOSTER_DEFINE_KIND(ParkBenchCamera)
} // namespace booster::bench

using namespace booster;

static void ParkFlight(benchmark::State& state) {
    const float runLength = 100000;
    const float step = static_cast<float>(state.range(0)) / 100.0f; // units per change
    for (auto _ : state) {
        state.PauseTiming();
        Engine e;
        installGameServices(e);
        auto& a = e.assets();
        GameObject* cube = a.addTemplate("Cube", {{"name", "Cube"}}, "bench");
        GameObject* crateT = a.addTemplate(
            "Crate",
            {{"name", "Crate"},
             {"components", {{{"kind", "BoxCollider"}, {"isTrigger", true}}, {{"kind", "MeshRenderer"}}}}},
            "bench");
        auto holder = [&](const char* n) {
            auto* h = a.create<BarrierBlockHolder>(n);
            h->blocks.resize(2);
            h->blocks[0].prefab = cube;
            h->blocks[1].prefab = cube;
            return h;
        };
        auto* theme = a.create<ParkTheme>("Park");
        theme->BasicBlock = holder("Basic");
        theme->CenterBlocks = {holder("CenterA"), holder("CenterB")};
        theme->sideBlocks = {holder("SideA"), holder("SideB"), holder("SideC")};
        auto* crate = a.create<RawCrate>("RawCrate");
        crate->prefab = crateT;
        theme->levelCollectables = {crate};
        auto* cloud = a.create<CloudBase>("Cloud");
        cloud->prefab = cube;
        cloud->cloudHeight = 45;
        theme->Clouds = {cloud};
        auto* player = a.create<bench::ParkBenchBooster>("Player");
        player->_Data_SelectedProps = {theme};
        player->rocket = e.createGameObject("Rocket");
        GameObject* cam = e.createGameObject("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<bench::ParkBenchCamera>();
        auto* distance = a.create<FloatAlarmingVariable>("CurrentDistance");
        auto* lm = a.create<ParkLevelManager>("Level");
        auto* pm = a.create<PoolManager>("Pools");
        lm->player = player;
        lm->poolManager = pm;
        lm->distanceTravelled = distance;
        lm->HorizontalBlockCount = 7;
        lm->CenterBlock = 3;
        lm->BlockWidth = 10;
        lm->DeptBlockCount = 30;
        lm->minBlocksBack = 3;
        lm->SideBlockPoolSize = 6 * 36;
        lm->CenterBlockPoolSize = 36;
        lm->onEnable();
        lm->clear();
        lm->loadLevel();
        Transform& rocket = player->rocket->transform();

        std::vector<double> costs;
        costs.reserve(static_cast<std::size_t>(runLength / step) + 8);
        std::uint64_t steadyAllocs = 0;
        long steadyChanges = 0;
        float z = 0;
        state.ResumeTiming();
        while (lm->pullbackTotal + z < runLength) {
            // Warm-up: until the first pull-back every list has reached its working size.
            const bool steady = lm->runStats().pullbacks > 0;
            z += step;
            const auto t0 = std::chrono::steady_clock::now();
            alloc::Scope s;
            rocket.setPosition(Vec3(0, 10, z));
            distance->setValue(lm->pullbackTotal + z);
            if (z > 1000) {
                lm->pullback();
                z = rocket.position().z;
            }
            const std::uint64_t n = s.allocations();
            costs.push_back(
                std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count());
            if (steady) {
                steadyAllocs += n;
                ++steadyChanges;
            }
            // The rest of the frame (not measured): one distance change per frame, as in flight.
            e.frame(1.0 / 60);
        }
        state.PauseTiming();
        std::nth_element(costs.begin(), costs.begin() + static_cast<long>(costs.size() / 2), costs.end());
        state.counters["changes"] = static_cast<double>(costs.size());
        state.counters["medianNsPerChange"] = costs[costs.size() / 2];
        double sum = 0;
        for (double c : costs)
            sum += c;
        state.counters["meanNsPerChange"] = sum / static_cast<double>(costs.size());
        state.counters["steadyAllocsPerChange"] =
            steadyChanges ? static_cast<double>(steadyAllocs) / static_cast<double>(steadyChanges) : -1;
        state.counters["pullbacks"] = static_cast<double>(lm->runStats().pullbacks);
        state.counters["rowsBuilt"] = static_cast<double>(lm->runStats().rowsBuilt);
        state.counters["maxAbsZ"] = lm->runStats().maxAbsZ;
        lm->onDestroy();
        state.ResumeTiming();
    }
}
// Argument: hundredths of a unit per change (50: 0.5 units, about 30 units/s at 60 frames/s).
BENCHMARK(ParkFlight)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);
