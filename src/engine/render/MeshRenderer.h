#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"

#include <cstdint>
#include <cstring>

namespace booster {

using Mesh = MeshData;

// Draws a mesh with a material at its object's transform. Switched off with setEnabled(false).
// `mesh` names a built-in shape ("Cube", "Sphere", ...); code may give any shared MeshData instead.
class MeshRenderer : public Component {
    BOOSTER_KIND(MeshRenderer, Component)

    std::string mesh = "Cube";
    Ref<Material> material;
    Color color = Color::white(); // this renderer's tint over the material colour

    void visitFields(FieldVisitor& v) override;

    // The mesh drawn: the one set in code, else the built-in named by `mesh`, else none. Asked for
    // every renderer each frame: an unchanged short name is recognised inline by its size and the
    // sixteen bytes of its storage (bytes past its end only ever send it the slow way).
    const MeshData* meshData() const {
        if (m_custom) return m_custom;
        if (mesh.size() == m_rawSize) {
            std::uint64_t w[2];
            std::memcpy(w, mesh.data(), 16);
            if (((w[0] ^ m_rawName[0]) | (w[1] ^ m_rawName[1])) == 0) return m_resolved;
        }
        return resolveMesh();
    }
    void setMesh(const MeshData* m) { m_custom = m; }
    // The world bounding sphere of `mesh` at this renderer's transform (world units); worked out
    // again only when the transform or the mesh changed.
    void worldBounds(const MeshData& mesh, Vec3& centre, float& radius) const {
        if (m_boundsMesh != &mesh || m_boundsChange != transform().changeCount()) updateBounds(mesh);
        centre = m_boundsCentre;
        radius = m_boundsRadius;
    }
    // The world axis-aligned box of `mesh`'s bounds at this renderer's transform (the local box's
    // centre moved, its half-extents spread by the matrix); kept like worldBounds.
    void worldBox(const MeshData& mesh, Vec3& lo, Vec3& hi) const {
        if (m_boxMesh != &mesh || m_boxChange != transform().changeCount()) updateBox(mesh);
        lo = m_boxLo;
        hi = m_boxHi;
    }
    // The inverse of the world matrix and the determinant of its rotation-scale part (0 for a
    // renderer squashed flat, whose inverse is then not to be used); kept like worldBounds.
    const Mat4& worldToLocal(float& determinant) const {
        if (!m_inverseKept || m_inverseChange != transform().changeCount()) updateInverse();
        determinant = m_determinant;
        return m_inverse;
    }
    // The render system's note of the batch this renderer went to last frame (it checks it).
    std::uint32_t batchHint = ~std::uint32_t{0};

private:
    const MeshData* m_custom = nullptr;
    // The built-in mesh `mesh` named when last asked: looked up again only when the name changes.
    mutable std::string m_resolvedName;
    mutable const MeshData* m_resolved = nullptr;
    mutable bool m_resolvedOnce = false;
    // The size and storage bytes of a short `mesh` (up to 15 characters) when last resolved; a size
    // no string has otherwise. Sixteen bytes can always be read from such a string's data: its own
    // buffer holds 16, and a heap buffer it kept holds more.
    mutable std::size_t m_rawSize = ~std::size_t{0};
    mutable std::uint64_t m_rawName[2] = {0, 0};
    const MeshData* resolveMesh() const;
    void updateBounds(const MeshData& mesh) const;
    void updateBox(const MeshData& mesh) const;
    void updateInverse() const;
    mutable const MeshData* m_boundsMesh = nullptr;
    mutable std::uint32_t m_boundsChange = 0;
    mutable Vec3 m_boundsCentre{0, 0, 0};
    mutable float m_boundsRadius = 0;
    mutable const MeshData* m_boxMesh = nullptr;
    mutable std::uint32_t m_boxChange = 0;
    mutable Vec3 m_boxLo{0, 0, 0}, m_boxHi{0, 0, 0};
    mutable bool m_inverseKept = false;
    mutable std::uint32_t m_inverseChange = 0;
    mutable float m_determinant = 0;
    mutable Mat4 m_inverse{1.0f};
};

} // namespace booster
