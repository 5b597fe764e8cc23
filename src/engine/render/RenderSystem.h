#pragma once
#include "engine/core/Engine.h"
#include "engine/render/RenderFrame.h"
#include "engine/ui/Canvas.h"

#include <memory>

namespace booster {
class Material;
}

namespace booster {

// Builds the RenderFrame from the scene in the engine's render step and hands it to the
// RenderBackend service (when there is one):
//   camera: the main camera (tag "MainCamera"), else the first enabled camera;
//   light, fog and sky: the first active Light and RenderSettings;
//   mesh batches: enabled MeshRenderers with a mesh, grouped by mesh and material in scene order
//       (a renderer whose tint has alpha below 1 goes to a transparent batch of its own);
//   particles, lines and world texts: enabled emitters (outside canvases), line renderers and labels;
//   UI: every root canvas by sorting order, its graphics in hierarchy order, then the particles of
//       emitters inside a canvas (one image each: they live in the canvas's pixels);
//   lens distortion: the first enabled Volume whose profile has the effect.
class RenderSystem : public EngineSystem {
public:
    void render() override;
    // Builds the frame without drawing it.
    void build(Engine& e, RenderFrame& out);
    const RenderFrame& lastFrame() const { return m_frame; }

private:
    void buildUi(RenderFrame& out);
    RenderFrame m_frame;
    // Scratch lists kept between frames so a steady scene builds its frames without allocating.
    std::vector<Component*> m_components;
    std::vector<UiDrawItem> m_ui;
    std::vector<const Material*> m_batchMaterials;
    std::vector<char> m_batchFaded; // parallel to m_batchMaterials
    std::vector<MeshBatch> m_spareBatches;
    std::vector<class ParticleSystem*> m_uiParticles;
    RenderFrame m_scratch;
};

// Adds the render and audio systems to the engine (once per engine; a second call replaces them).
// Backends are services set separately (installNullBackends, or the platform's).
void installComponentSystems(Engine& e);

} // namespace booster
