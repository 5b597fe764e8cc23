#include "engine/render/MeshRenderer.h"

#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(MeshRenderer)

void MeshRenderer::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "mesh", mesh);
    field(v, "material", material);
    field(v, "color", color);
}

const MeshData* MeshRenderer::meshData() const {
    if (m_custom) return m_custom;
    if (mesh != m_resolvedName || (!m_resolved && m_resolvedName.empty())) {
        m_resolvedName = mesh;
        m_resolved = builtinMesh(mesh);
    }
    return m_resolved;
}

} // namespace booster
