#pragma once
#include "engine/render/RenderFrame.h"

namespace booster {

// Draws nothing; counts what each frame would draw and keeps a copy of the last frame.
// draws: the draw calls a GPU backend would make: one per mesh batch, particle batch, line,
// world text and UI element. instances: mesh instances over all batches.
class NullRenderer : public RenderBackend {
public:
    struct Counts {
        long draws = 0;
        long instances = 0;
        long uiElements = 0;
        long particles = 0;
        long lines = 0;
        long worldTexts = 0;
    };

    void render(const RenderFrame& frame) override;

    const Counts& last() const { return m_last; }
    const RenderFrame& lastFrame() const { return m_frame; }
    long frames() const { return m_frames; }

private:
    void copyFrame(const RenderFrame& f);
    static constexpr std::size_t kStockBatches = 64, kStockInstances = 256, kStockTexts = 32, kStockUi = 256;
    Counts m_last;
    RenderFrame m_frame;
    std::vector<MeshBatch> m_spareBatches;
    std::vector<WorldText> m_spareTexts;
    std::vector<UiElement> m_spareUi;
    long m_frames = 0;
};

} // namespace booster
