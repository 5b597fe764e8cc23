#include "engine/render/MeshRenderer.h"

#include "engine/core/KindDefine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace booster {

BOOSTER_DEFINE_KIND(MeshRenderer)

void MeshRenderer::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "mesh", mesh);
    field(v, "material", material);
    field(v, "color", color);
}

const MeshData* MeshRenderer::resolveMesh() const {
    if (!m_resolvedOnce || mesh != m_resolvedName) {
        m_resolvedName = mesh;
        m_resolved = builtinMesh(mesh);
        m_resolvedOnce = true;
    }
    if (mesh.size() <= 15) {
        m_rawSize = mesh.size();
        std::memcpy(m_rawName, mesh.data(), 16);
    } else {
        m_rawSize = ~std::size_t{0};
    }
    return m_resolved;
}

void MeshRenderer::updateBounds(const MeshData& m) const {
    const Mat4& world = transform().localToWorld();
    const Vec3 localCentre = (m.boundsMin + m.boundsMax) * 0.5f;
    m_boundsCentre = Vec3(world * Vec4(localCentre, 1));
    const float s2 = std::max({glm::dot(Vec3(world[0]), Vec3(world[0])), glm::dot(Vec3(world[1]), Vec3(world[1])),
                               glm::dot(Vec3(world[2]), Vec3(world[2]))});
    m_boundsRadius = glm::length(m.boundsMax - m.boundsMin) * 0.5f * std::sqrt(s2);
    m_boundsMesh = &m;
    m_boundsChange = transform().changeCount();
}

void MeshRenderer::updateBox(const MeshData& m) const {
    const Mat4& world = transform().localToWorld();
    const Vec3 localCentre = (m.boundsMin + m.boundsMax) * 0.5f;
    const Vec3 localHalf = (m.boundsMax - m.boundsMin) * 0.5f;
    const Vec3 mid = Vec3(world * Vec4(localCentre, 1));
    const Vec3 half = glm::abs(Vec3(world[0])) * localHalf.x + glm::abs(Vec3(world[1])) * localHalf.y +
                      glm::abs(Vec3(world[2])) * localHalf.z;
    m_boxLo = mid - half;
    m_boxHi = mid + half;
    m_boxMesh = &m;
    m_boxChange = transform().changeCount();
}

void MeshRenderer::updateInverse() const {
    const Mat4& world = transform().localToWorld();
    m_determinant = glm::determinant(glm::mat3(world));
    if (std::fabs(m_determinant) >= 1e-9f) m_inverse = glm::inverse(world);
    m_inverseKept = true;
    m_inverseChange = transform().changeCount();
}

} // namespace booster
