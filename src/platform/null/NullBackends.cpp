/*
 * Gives an engine a renderer and a sound backend that produce no output, both owned by the
 * engine's run state while the services and the report section merely point at them, so the rest
 * of the engine runs as usual and a report can show what the latest frame would have drawn.
 */
#include "platform/null/NullBackends.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Report.h"
#include "engine/render/RenderSystem.h"
#include "platform/null/NullAudio.h"
#include "platform/null/NullRenderer.h"

#include <memory>

namespace booster {

namespace {
// The engine's null backends, kept in its run state so they outlive every scene object.
struct NullBackends {
    std::unique_ptr<NullRenderer> renderer;
    std::unique_ptr<NullAudio> audio;
};
} // namespace

void installNullBackends(Engine& engine) {
    NullBackends& b = engine.runState<NullBackends>();
    b.renderer = std::make_unique<NullRenderer>();
    b.audio = std::make_unique<NullAudio>();
    engine.setService<RenderBackend>(b.renderer.get());
    engine.setService<AudioBackend>(b.audio.get());
    installRenderSystem(engine);
    installAudioSystem(engine);
    // The counts are read when the section is called, not here, so they describe the latest frame.
    // The lambda keeps a reference into the run state, so that entry must stay in place as long as
    // the section can be called.
    ReportSections::of(engine).add("renderer", [&b] {
        nlohmann::json j = nlohmann::json::object();
        const NullRenderer* r = b.renderer.get();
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

NullRenderer* nullRenderer(Engine& engine) {
    return engine.runState<NullBackends>().renderer.get();
}
NullAudio* nullAudio(Engine& engine) {
    return engine.runState<NullBackends>().audio.get();
}

} // namespace booster
