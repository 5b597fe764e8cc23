// The UI's share of a frame: a HUD-like canvas of panels, each with a gauge and two texts, where one
// counter changes every frame (as the distance does in flight) and the rest stands still.
// Run: build/booster_bench --benchmark_filter=HudUi
// Arg: the number of panels (each three graphics). Counter: elements in the frame.
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/null/NullBackends.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace booster;

namespace {

RectTransform* element(Engine& e, const std::string& name, Transform* parent, Vec2 pos, Vec2 size) {
    GameObject* g = e.createGameObject(name, parent);
    auto* r = g->addComponent<RectTransform>();
    r->setSizeDelta(size);
    r->setAnchoredPosition(pos);
    return r;
}

} // namespace

static void HudUiFrame(benchmark::State& state) {
    EngineConfig cfg;
    cfg.screenWidth = 540;
    cfg.screenHeight = 960;
    Engine e(cfg);
    installNullBackends(e);
    GameObject* canvas = e.createGameObject("Canvas");
    canvas->addComponent<Canvas>();
    Text* counter = nullptr;
    for (int i = 0; i < state.range(0); ++i) {
        const std::string n = std::to_string(i);
        RectTransform* panel = element(e, "Panel" + n, &canvas->transform(),
                                       {0, 100.0f * static_cast<float>(i % 15)}, {400, 90});
        panel->gameObject().addComponent<Image>()->color = Color(0, 0, 0, 0.5f);
        auto* gauge = element(e, "Gauge" + n, &panel->transform(), {0, -30}, {300, 10})
                          ->gameObject()
                          .addComponent<Image>();
        gauge->type = ImageType::Filled;
        gauge->setFillAmount(0.5f);
        Text* t = element(e, "Label" + n, &panel->transform(), {0, 10}, {380, 50})
                      ->gameObject()
                      .addComponent<Text>();
        t->text = "LABEL " + n;
        t->fontSize = 40;
        if (!counter) counter = t;
    }
    RenderSystem rs;
    RenderFrame f;
    rs.build(e, f);
    int frame = 0;
    char buf[32];
    for (auto _ : state) {
        std::snprintf(buf, sizeof buf, "%d M.", frame++);
        counter->text = buf;
        rs.build(e, f);
        benchmark::DoNotOptimize(f.uiElements.data());
    }
    state.counters["elements"] = static_cast<double>(f.uiElements.size());
}
BENCHMARK(HudUiFrame)->Arg(13)->Arg(130)->Unit(benchmark::kMicrosecond);
