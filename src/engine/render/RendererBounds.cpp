#include "engine/render/RendererBounds.h"

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace booster {

namespace {
void measure(RendererBounds::Entry& en, const MeshData& m) {
    const Mat4& world = en.transform->localToWorld();
    const Vec3 localCentre = (m.boundsMin + m.boundsMax) * 0.5f;
    const Vec3 localHalf = (m.boundsMax - m.boundsMin) * 0.5f;
    const Vec3 mid = Vec3(world * Vec4(localCentre, 1));
    en.centre = mid;
    const float s2 =
        std::max({glm::dot(Vec3(world[0]), Vec3(world[0])), glm::dot(Vec3(world[1]), Vec3(world[1])),
                  glm::dot(Vec3(world[2]), Vec3(world[2]))});
    en.radius = glm::length(m.boundsMax - m.boundsMin) * 0.5f * std::sqrt(s2);
    const Vec3 half = glm::abs(Vec3(world[0])) * localHalf.x + glm::abs(Vec3(world[1])) * localHalf.y +
                      glm::abs(Vec3(world[2])) * localHalf.z;
    en.lo = mid - half;
    en.hi = mid + half;
    en.mesh = &m;
    en.change = en.transform->changeCount();
}
} // namespace

RendererBounds& RendererBounds::of(Engine& e) {
    return e.runState<RendererBounds>();
}

const std::vector<RendererBounds::Entry>& RendererBounds::refresh(Engine& e) {
    const ComponentList& list = e.componentList(MeshRenderer::staticKind());
    // Nothing joined, left, moved or changed its mesh since the last call: the entries stand.
    if (list.version() == m_listVersion && MeshRenderer::meshChanges() == m_meshChanges &&
        Transform::watchedMoves() == m_moves)
        return m_entries;
    m_listVersion = list.version();
    m_moves = Transform::watchedMoves();
    const std::size_t n = list.size(), kept = m_entries.size();
    // Room for a park's worth up front, so that renderers coming and going allocate nothing.
    if (m_entries.capacity() == 0) m_entries.reserve(2048);
    if (n > kept) m_entries.resize(n);
    // A mesh set anywhere since the last call: every renderer's mesh is looked at again.
    const bool meshesMoved = MeshRenderer::meshChanges() != m_meshChanges;
    m_meshChanges = MeshRenderer::meshChanges();
    // The list keeps its joining order when it closes up its gaps and appends new joinings, and so
    // do the entries: each slot finds its entry by walking the old ones forward (an entry only ever
    // moves to a lower index, so the walk never reads one it already overwrote).
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t joined = list.joinedAt(i);
        while (k < kept && m_entries[k].joinedAt < joined)
            ++k;
        Entry& en = m_entries[i];
        auto* r = static_cast<MeshRenderer*>(list[i]);
        bool fresh = false;
        if (k < kept && m_entries[k].joinedAt == joined) {
            if (k != i) en = m_entries[k];
            ++k;
        } else {
            en = Entry{};
            en.joinedAt = joined;
            fresh = true;
        }
        if (!r) {
            en.renderer = nullptr;
            en.mesh = nullptr;
            continue;
        }
        if (fresh) {
            en.renderer = r;
            en.transform = &r->transform();
            en.watchSlot = en.transform->watch();
        }
        const MeshData* mesh = fresh || meshesMoved ? r->meshData() : en.mesh;
        if (!mesh) {
            en.mesh = nullptr;
        } else if (mesh != en.mesh || Transform::watchedChange(en.watchSlot) != en.change) {
            measure(en, *mesh);
        }
    }
    m_entries.resize(n);
    return m_entries;
}

} // namespace booster
