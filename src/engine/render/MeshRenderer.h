#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"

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

    // The mesh drawn: the one set in code, else the built-in named by `mesh`, else none.
    const MeshData* meshData() const;
    void setMesh(const MeshData* m) { m_custom = m; }
    // The world bounding sphere of `mesh` at this renderer's transform (world units); worked out
    // again only when the transform or the mesh changed.
    void worldBounds(const MeshData& mesh, Vec3& centre, float& radius) const;
    // The world axis-aligned box of `mesh`'s bounds at this renderer's transform (the local box's
    // centre moved, its half-extents spread by the matrix); kept like worldBounds.
    void worldBox(const MeshData& mesh, Vec3& lo, Vec3& hi) const;

private:
    const MeshData* m_custom = nullptr;
    // The built-in mesh `mesh` named when last asked: looked up again only when the name changes.
    mutable std::string m_resolvedName;
    mutable const MeshData* m_resolved = nullptr;
    mutable bool m_packed = false; // m_packedName holds m_resolvedName (short enough to pack)
    mutable std::uint64_t m_packedName[2] = {0, 0};
    static bool packName(const std::string& s, std::uint64_t (&w)[2]);
    mutable const MeshData* m_boundsMesh = nullptr;
    mutable std::uint32_t m_boundsChange = 0;
    mutable Vec3 m_boundsCentre{0, 0, 0};
    mutable float m_boundsRadius = 0;
    mutable const MeshData* m_boxMesh = nullptr;
    mutable std::uint32_t m_boxChange = 0;
    mutable Vec3 m_boxLo{0, 0, 0}, m_boxHi{0, 0, 0};
};

} // namespace booster
