// Instancing: draw calls per frame as the number of boxes grows, with the null renderer and with
// the GL renderer (offscreen, 1280x720; under Mesa's software renderer on a machine without a GPU).
// Run: build/booster_bench --benchmark_filter=Boxes
// Counters: draws and instances of the last frame, medianMs of a whole frame (scene walk, frame
// build, drawing and the swap).
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "platform/PlatformFactory.h"
#include "platform/null/NullBackends.h"
#include "platform/null/NullRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

using namespace booster;

namespace {

// A camera over a field of boxes in three materials, as rows of blocks are.
void buildBoxes(Engine& e, int n) {
    GameObject* cam = e.createGameObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setLocalPosition({0, 12, -20});
    cam->transform().setLocalRotation(math::euler(25, 0, 0));
    cam->addComponent<Camera>();
    GameObject* env = e.createGameObject("Environment");
    env->addComponent<Light>();
    auto* settings = env->addComponent<RenderSettings>();
    settings->sky = true;
    settings->fog = true;
    // Three materials serve all n boxes, so a larger n adds instances without adding materials.
    Material* materials[3];
    const Color colors[3] = {Color(0.9f, 0.2f, 0.2f), Color(0.2f, 0.8f, 0.3f), Color(0.2f, 0.4f, 0.9f)};
    for (int m = 0; m < 3; ++m) {
        materials[m] = e.assets().create<Material>("BoxMaterial" + std::to_string(m));
        materials[m]->color = colors[m];
    }
    const int perRow = 40;
    for (int i = 0; i < n; ++i) {
        GameObject* g = e.createGameObject("Box" + std::to_string(i));
        // The boxes fill rows of 40 along x, and i / perRow is divided as integers before the
        // cast, so a whole row shares one z. Box 85 is column 5 of row 2, at x = 5 * 1.2 - 24 =
        // -18 and z = 3.
        g->transform().setLocalPosition(
            {static_cast<float>(i % perRow) * 1.2f - 24, 0.5f, static_cast<float>(i / perRow) * 1.5f});
        // Materials alternate box by box, so neighbours in creation order never share one.
        g->addComponent<MeshRenderer>()->material = Ref<Material>(materials[i % 3]);
    }
}

// Takes its own copy, so the sort leaves the caller's samples in order. An even count gives the
// upper of the two middle values: {1, 2, 3, 4} gives 3.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

static void BoxesNullRenderer(benchmark::State& state) {
    EngineConfig cfg;
    cfg.screenWidth = 1280;
    cfg.screenHeight = 720;
    Engine e(cfg);
    installNullBackends(e);
    buildBoxes(e, static_cast<int>(state.range(0)));
    // These frames run before the timed loop, which keeps first-frame work out of the samples.
    for (int i = 0; i < 3; ++i)
        e.frame(1.0 / 60);
    std::vector<double> ms;
    for (auto _ : state) {
        // Each frame is also timed by hand, because the library reports a mean, which one slow
        // frame can shift far more than the median.
        const auto t0 = std::chrono::steady_clock::now();
        e.frame(1.0 / 60);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["draws"] = static_cast<double>(nullRenderer(e)->last().draws);
    state.counters["instances"] = static_cast<double>(nullRenderer(e)->last().instances);
    state.counters["medianMs"] = median(ms);
}
BENCHMARK(BoxesNullRenderer)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

static void BoxesGlRenderer(benchmark::State& state) {
    // The final 0 keeps a driver already set in the environment. This has to come before the
    // platform is created, or SDL would not see it.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    EngineConfig cfg;
    cfg.screenWidth = 1280;
    cfg.screenHeight = 720;
    Engine e(cfg);
    PlatformOptions o;
    o.width = 1280;
    o.height = 720;
    o.headlessGL = true;
    o.audio = false;
    // With vsync on, present() could wait for the display, and medianMs would show the refresh
    // interval instead of the work.
    o.vsync = false;
    std::string error;
    // Declared after the engine, so it is destroyed before it.
    auto platform = createSdlPlatform(e, o, error);
    if (!platform) {
        state.SkipWithError(("no GL context: " + error).c_str());
        // Once the run is marked as skipped this loop makes no passes, and the return keeps the
        // null platform from being used below.
        for (auto _ : state) {
        }
        return;
    }
    buildBoxes(e, static_cast<int>(state.range(0)));
    for (int i = 0; i < 3; ++i) {
        e.frame(1.0 / 60);
        platform->present();
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        platform->pumpEvents(e);
        e.frame(1.0 / 60);
        platform->present();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    const PlatformFrameStats s = platform->frameStats();
    state.counters["draws"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["medianMs"] = median(ms);
    state.SetLabel(platform->glDescription());
}
// Wall time is used because waiting on a GPU costs this thread little CPU time.
BENCHMARK(BoxesGlRenderer)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
