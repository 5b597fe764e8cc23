#include "platform/null/NullRenderer.h"

#include <algorithm>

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
    c.draws += c.lines + c.worldTexts + c.uiElements;
    m_last = c;
    copyFrame(frame);
    ++m_frames;
}

namespace {
// Grows by doubling, so a list whose length wanders settles on a capacity and stops allocating.
template <class T>
void copyList(std::vector<T>& dst, const std::vector<T>& src) {
    if (dst.capacity() < src.size()) dst.reserve(std::max({src.size(), dst.capacity() * 2, std::size_t{256}}));
    dst.assign(src.begin(), src.end());
}
} // namespace

// The copy keeps its storage: batches dropped from the end wait in a spare list and come back in
// the same places, so each place's instance list only ever grows to the largest it has held.
void NullRenderer::copyFrame(const RenderFrame& f) {
    if (m_frames == 0) {
        // Room for a flight's batches and texts up front (see RenderSystem::build).
        m_frame.meshBatches.reserve(kStockBatches);
        m_spareBatches.reserve(kStockBatches);
        stockBatches(m_spareBatches, kStockBatches, kStockInstances);
        m_frame.worldTexts.reserve(kStockTexts);
        stockTexts(m_spareTexts, kStockTexts);
        m_frame.uiElements.reserve(kStockUi);
        stockTexts(m_spareUi, kStockUi);
        m_frame.reserveForFlight();
    }
    m_frame.screenWidth = f.screenWidth;
    m_frame.screenHeight = f.screenHeight;
    m_frame.frameCount = f.frameCount;
    m_frame.camera = f.camera;
    m_frame.light = f.light;
    m_frame.fog = f.fog;
    m_frame.sky = f.sky;
    m_frame.lensDistortion = f.lensDistortion;
    auto& dst = m_frame.meshBatches;
    resizeKeeping(dst, f.meshBatches.size(), m_spareBatches);
    for (std::size_t i = 0; i < dst.size(); ++i) {
        dst[i].mesh = f.meshBatches[i].mesh;
        dst[i].material = f.meshBatches[i].material;
        copyList(dst[i].instances, f.meshBatches[i].instances);
    }
    copyList(m_frame.particles, f.particles);
    copyList(m_frame.particleBatches, f.particleBatches);
    copyList(m_frame.linePoints, f.linePoints);
    copyList(m_frame.lines, f.lines);
    resizeKeeping(m_frame.worldTexts, f.worldTexts.size(), m_spareTexts);
    for (std::size_t i = 0; i < f.worldTexts.size(); ++i) {
        roomForText(m_frame.worldTexts[i].text);
        m_frame.worldTexts[i] = f.worldTexts[i];
    }
    resizeKeeping(m_frame.uiElements, f.uiElements.size(), m_spareUi);
    for (std::size_t i = 0; i < f.uiElements.size(); ++i) {
        roomForText(m_frame.uiElements[i].text);
        m_frame.uiElements[i] = f.uiElements[i];
    }
}

} // namespace booster
