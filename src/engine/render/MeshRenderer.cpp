/*
 * Holds the slow paths behind the header's inline checks: resolveMesh runs when the quick name
 * comparison misses, updateInverse when the transform has changed.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/KindDefine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace booster {

BOOSTER_DEFINE_KIND(MeshRenderer)

void MeshRenderer::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "mesh", m_mesh);
    ++s_meshChanges; // perhaps written just now
    field(v, "material", material);
    field(v, "color", color);
}

const MeshData* MeshRenderer::resolveMesh() const {
    if (!m_resolvedOnce || m_mesh != m_resolvedName) {
        m_resolvedName = m_mesh;
        m_resolved = builtinMesh(m_mesh);
        m_resolvedOnce = true;
    }
    if (m_mesh.size() <= 15) {
        m_rawSize = m_mesh.size();
        std::memcpy(m_rawName, m_mesh.data(), 16);
    } else {
        // Longer names come through here on every call, at the cost of a string comparison but no
        // new lookup.
        m_rawSize = ~std::size_t{0};
    }
    return m_resolved;
}

void MeshRenderer::updateInverse() const {
    const Mat4& world = transform().localToWorld();
    m_determinant = glm::determinant(glm::mat3(world));
    // Below this limit m_inverse keeps its earlier value, so callers must look at the determinant
    // first.
    if (std::fabs(m_determinant) >= 1e-9f) m_inverse = glm::inverse(world);
    m_inverseKept = true;
    m_inverseChange = transform().changeCount();
}

} // namespace booster
