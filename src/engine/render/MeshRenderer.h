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
// Its mesh is a built-in shape named by `meshName` ("Cube", "Sphere", ...; the field "mesh" of its
// data), or any shared MeshData code gives it.
class MeshRenderer : public Component {
    BOOSTER_KIND(MeshRenderer, Component)

    Ref<Material> material;
    Color color = Color::white(); // this renderer's tint over the material colour

    void visitFields(FieldVisitor& v) override;

    // The mesh drawn: the one set in code, else the built-in named by meshName(), else none. Asked for
    // every renderer each frame: an unchanged short name is recognised inline by its size and the
    // sixteen bytes of its storage (bytes past its end only ever send it the slow way).
    const MeshData* meshData() const {
        if (m_custom) return m_custom;
        if (m_mesh.size() == m_rawSize) {
            std::uint64_t w[2];
            std::memcpy(w, m_mesh.data(), 16);
            if (((w[0] ^ m_rawName[0]) | (w[1] ^ m_rawName[1])) == 0) return m_resolved;
        }
        return resolveMesh();
    }
    const std::string& meshName() const { return m_mesh; }
    void setMeshName(std::string name) {
        m_mesh = std::move(name);
        ++s_meshChanges;
    }
    void setMesh(const MeshData* m) {
        m_custom = m;
        ++s_meshChanges;
    }
    // Moves on whenever any renderer's mesh may have changed (set in code or written as data), so
    // that whoever keeps renderers' meshes looks at them again only then.
    static std::uint64_t meshChanges() { return s_meshChanges; }
    // The inverse of the world matrix and the determinant of its rotation-scale part (0 for a
    // renderer squashed flat, whose inverse is then not to be used); worked out again only when
    // the transform changed. (The world bounds of every renderer are kept in RendererBounds.)
    const Mat4& worldToLocal(float& determinant) const {
        if (!m_inverseKept || m_inverseChange != transform().changeCount()) updateInverse();
        determinant = m_determinant;
        return m_inverse;
    }
    // The render system's note of the batch this renderer went to last frame (it checks it).
    std::uint32_t batchHint = ~std::uint32_t{0};

  private:
    inline static std::uint64_t s_meshChanges = 0;
    std::string m_mesh = "Cube";
    const MeshData* m_custom = nullptr;
    // The built-in mesh the name named when last asked: looked up again only when the name changes.
    mutable std::string m_resolvedName;
    mutable const MeshData* m_resolved = nullptr;
    mutable bool m_resolvedOnce = false;
    // The size and storage bytes of a short mesh name (up to 15 characters) when last resolved; a size
    // no string has otherwise. Sixteen bytes can always be read from such a string's data: its own
    // buffer holds 16, and a heap buffer it kept holds more.
    mutable std::size_t m_rawSize = ~std::size_t{0};
    mutable std::uint64_t m_rawName[2] = {0, 0};
    const MeshData* resolveMesh() const;
    void updateInverse() const;
    mutable bool m_inverseKept = false;
    mutable std::uint32_t m_inverseChange = 0;
    mutable float m_determinant = 0;
    mutable Mat4 m_inverse{1.0f};
};

} // namespace booster
