/*
 * Tallies what a frame holds instead of drawing it, replacing the previous counts on each render.
 */
#include "platform/null/NullRenderer.h"

namespace booster {

void NullRenderer::render(const RenderFrame& frame) {
    Counts c;
    for (const MeshBatch& b : frame.meshBatches)
        if (!b.instances.empty()) {
            ++c.draws;
            c.instances += static_cast<long>(b.instances.size());
        }
    for (const ParticleBatch& b : frame.particleBatches)
        if (b.count > 0) ++c.draws;
    c.particles = static_cast<long>(frame.particles.size());
    c.lines = static_cast<long>(frame.lines.size());
    c.worldTexts = static_cast<long>(frame.worldTexts.size());
    c.uiElements = static_cast<long>(frame.uiElements.size());
    // Two filled mesh batches, one filled particle batch and four UI elements give 2 + 1 + 4 = 7
    // draws.
    c.draws += c.lines + c.worldTexts + c.uiElements;
    m_last = c;
    m_shown = &frame;
    ++m_frames;
}

} // namespace booster
