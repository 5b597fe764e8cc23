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

const MeshData* MeshRenderer::meshData() const { return m_custom ? m_custom : builtinMesh(mesh); }

} // namespace booster
