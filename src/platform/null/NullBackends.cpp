#include "platform/null/NullBackends.h"

#include "engine/core/Engine.h"
#include "engine/core/Report.h"
#include "engine/render/RenderSystem.h"
#include "platform/null/NullAudio.h"
#include "platform/null/NullRenderer.h"

#include <memory>

namespace booster {

namespace {
struct Installed {
    NullRenderer renderer;
    NullAudio audio;
};
std::unique_ptr<Installed>& installed() {
    static std::unique_ptr<Installed> i;
    return i;
}
} // namespace

void installNullBackends(Engine& engine) {
    auto fresh = std::make_unique<Installed>();
    engine.setService<RenderBackend>(&fresh->renderer);
    engine.setService<AudioBackend>(&fresh->audio);
    installed() = std::move(fresh);
    installComponentSystems(engine);
    ReportSections::add("renderer", [] {
        nlohmann::json j = nlohmann::json::object();
        const NullRenderer* r = nullRenderer();
        const NullRenderer::Counts c = r ? r->last() : NullRenderer::Counts{};
        j["draws"] = c.draws;
        j["instances"] = c.instances;
        j["uiElements"] = c.uiElements;
        j["particles"] = c.particles;
        j["lines"] = c.lines;
        j["worldTexts"] = c.worldTexts;
        j["frames"] = r ? r->frames() : 0;
        return j;
    });
}

NullRenderer* nullRenderer() { return installed() ? &installed()->renderer : nullptr; }
NullAudio* nullAudio() { return installed() ? &installed()->audio : nullptr; }

} // namespace booster
