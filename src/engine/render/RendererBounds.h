#pragma once
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace booster {

class Engine;
class MeshRenderer;
class Transform;
struct MeshData;

// The world bounds of every enabled mesh renderer, in one array in the order of the engine's
// renderer list. Culling and the line-of-sight fade test every renderer each frame; here they read
// its sphere and box one slot after another. Keeping them touches no renderer or transform that
// did not change: moves are seen in the watched transforms' change counts (Transform::watch) and
// new meshes by MeshRenderer::meshChanges, so a renderer's bounds are worked out again only when
// its transform or its mesh changed.
class RendererBounds {
  public:
    struct Entry {
        MeshRenderer* renderer = nullptr; // null: the slot's renderer left this frame
        const MeshData* mesh = nullptr;   // the renderer's mesh, which the bounds are of; null: none
        const Transform* transform = nullptr;
        std::uint64_t joinedAt = 0;  // the list slot's joining (see ComponentList::joinedAt)
        std::uint32_t watchSlot = 0; // the transform's (Transform::watch)
        std::uint32_t change = 0;    // the transform's change count the bounds are for
        Vec3 centre{0, 0, 0};        // world bounding sphere
        float radius = 0;
        Vec3 lo{0, 0, 0}, hi{0, 0, 0}; // world axis-aligned box: the local box's centre moved, its
                                       // half-extents spread by the matrix
    };

    // The engine's table (made on first use, gone with the engine).
    static RendererBounds& of(Engine& e);
    // Brings the entries up to date with the renderer list and returns them, parallel to it; an
    // entry without a mesh is to be skipped. A second call in the same frame finds nothing to do
    // but the checks.
    const std::vector<Entry>& refresh(Engine& e);

  private:
    std::vector<Entry> m_entries;
    // What was seen when last refreshed: the list's version, MeshRenderer::meshChanges() and
    // Transform::watchedMoves().
    std::uint64_t m_listVersion = ~std::uint64_t{0};
    std::uint64_t m_meshChanges = 0;
    std::uint64_t m_moves = 0;
};

} // namespace booster
