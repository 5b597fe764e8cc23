#pragma once
#include "engine/core/Engine.h"
#include "engine/render/RenderFrame.h"
#include "engine/ui/Canvas.h"

#include <memory>

namespace booster {
class Graphic;
class Material;
} // namespace booster

namespace booster {

// Builds the RenderFrame from the scene in the engine's render step and hands it to the
// RenderBackend service (when there is one):
//   camera: the main camera (tag "MainCamera"), else the first enabled camera;
//   (every list below is the engine's list of enabled components of that kind, in enabling order)
//   light, fog and sky: the first active Light and RenderSettings;
//   mesh batches: enabled MeshRenderers with a mesh whose bounds are in view and not wholly past
//       the fog's end, grouped by mesh and material (a renderer whose tint has alpha below 1 goes
//       to a transparent batch of its own); a round built-in mesh small on screen is drawn with
//       its coarser level;
//   particles, lines and world texts: enabled emitters (outside canvases), line renderers and labels;
//   UI: every root canvas by sorting order, its graphics in hierarchy order, then the particles of
//       emitters inside a canvas (one image each: they live in the canvas's pixels);
//   lens distortion: the first enabled Volume whose profile has the effect.
class RenderSystem : public EngineSystem {
  public:
    RenderSystem() = default;
    // Draws the frames of `engine` (a system made without one draws the current engine's).
    explicit RenderSystem(Engine& engine) : m_engine(&engine) {}
    void render() override;
    // Builds the frame without drawing it.
    void build(Engine& e, RenderFrame& out);
    const RenderFrame& lastFrame() const { return m_frame; }

  private:
    // The camera's view for culling and the choice of detail.
    struct View {
        bool enabled = false;
        // The six planes as four lanes of x, y, z and w each, twice (the last two lanes repeat the
        // first plane), so that all six are tested at once without a branch per plane.
        typedef float Lanes __attribute__((vector_size(16)));
        typedef std::int32_t Mask __attribute__((vector_size(16)));
        Lanes px[2], py[2], pz[2], pw[2];
        Vec3 eye{0, 0, 0};
        float fogEnd = -1; // world units; negative: no fog
        bool orthographic = false;
        float pixelsPerUnit = 1;
        void set(const RenderFrame& f);
        // Inlined into the renderer loop: it runs for every renderer each frame.
        [[gnu::always_inline]] inline const MeshData* pick(const MeshData* mesh, const Vec3& centre,
                                                           float radius) const;
    };
    // A mesh, material and fade (see-through by its tint) and their batch, kept for the run.
    struct BatchKey {
        const MeshData* mesh = nullptr;
        const Material* material = nullptr;
        bool faded = false;
        std::uint32_t stamp = 0; // the frame the batch was last filled in
        MeshBatch batch;         // in the frame while lent to it
    };
    Engine* m_engine = nullptr;
    static constexpr std::uint32_t kNoKey = ~std::uint32_t{0};
    static constexpr std::size_t kStockBatches = 64, kStockInstances = 256, kStockTexts = 32, kStockUi = 256;
    void attach(Engine& e);
    // build's steps, in order: the frame's lists taken back for reuse, the view, the meshes culled
    // into batches, the effects, the batches lent to the frame in drawing order, the UI.
    void startFrame(Engine& e, RenderFrame& out);
    void fillView(RenderFrame& out);
    void fillMeshes(Engine& e, RenderFrame& out);
    void fillEffects(RenderFrame& out);
    void lendBatches(RenderFrame& out);
    void buildUi(Engine& e, RenderFrame& out);
    // The batch of the pair; `hint` is the caller's note of the pair it went to last (checked, then
    // updated).
    MeshBatch& batchFor(RenderFrame& out, const MeshData* mesh, const Material* mat, bool faded,
                        std::uint32_t& hint);
    // The pair's batch, added to this frame's batches on its first instance of the frame.
    MeshBatch& lend(std::uint32_t slot) {
        BatchKey& key = m_keys[slot];
        return key.stamp == m_stamp ? key.batch : startBatch(key, slot);
    }
    MeshBatch& startBatch(BatchKey& key, std::uint32_t slot);
    std::uint32_t& probe(const MeshData* mesh, const Material* mat, bool faded);

    RenderFrame m_frame;
    const ComponentList* m_particleSystems = nullptr;
    const ComponentList* m_lineRenderers = nullptr;
    const ComponentList* m_textLabels = nullptr;
    const ComponentList* m_cameras = nullptr;
    const ComponentList* m_lights = nullptr;
    const ComponentList* m_settings = nullptr;
    const ComponentList* m_volumes = nullptr;
    View m_view;
    // Batches by mesh and material, found in constant time through an open-addressing table of
    // indices into m_keys; kept between frames.
    std::vector<BatchKey> m_keys;
    std::vector<std::uint32_t> m_batchTable;
    std::vector<std::uint32_t> m_frameKeys; // the pairs of this frame's batches, in frame order
    std::vector<MeshBatch> m_stock;         // batches with room, for pairs still to come
    const RenderFrame* m_lentTo = nullptr;
    std::uint32_t m_stamp = 0;
    // Scratch lists kept between frames so a steady scene builds its frames without allocating.
    std::vector<UiDrawItem> m_ui;
    // What each of the frame's UI elements was made from, place by place, so that an element whose
    // graphic, rectangle and pose are as they were is kept as it stands instead of made again.
    struct UiKey {
        const Graphic* graphic = nullptr; // none: the place is made afresh
        std::uint64_t id = 0;
        std::uint32_t pose = 0; // the transform's change count
        UiRect rect;
        int fontSize = 0;
        bool bestFit = false;
        Vec2 aspect{-1, -1};
        bool shows(const UiElement& el, const Graphic& g, const UiDrawItem& item, std::uint32_t pose) const;
    };
    std::vector<UiKey> m_uiKeys;
    const RenderFrame* m_uiKeysFor = nullptr;
    const RenderBackend* m_uiKeysBackend = nullptr;
    std::vector<class ParticleSystem*> m_uiParticles;
    std::vector<UiElement> m_spareUi;    // elements the frame did not need, kept with their strings
    std::vector<WorldText> m_spareTexts; // likewise world texts
    RenderFrame m_scratch;
};

// Adds the render system to the engine, which owns it (a second call replaces it). The backend is
// a service set separately (installNullBackends, or the platform's).
void installRenderSystem(Engine& e);

} // namespace booster
