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

// A name of up to 15 characters as two words, zero past its end. Sixteen bytes can always be read
// from such a string's data: its own buffer holds 16, and a heap buffer it kept holds more.
bool MeshRenderer::packName(const std::string& s, std::uint64_t (&w)[2]) {
    const std::size_t n = s.size();
    if (n > 15) return false;
    std::uint64_t bytes[2];
    std::memcpy(bytes, s.data(), 16);
    // Masks keeping the first n bytes in memory order (n = 0..15, so no shift reaches 64 bits).
    const std::uint64_t all = ~std::uint64_t{0};
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    const std::uint64_t m0 = n >= 8 ? all : n == 0 ? 0 : all << (8 * (8 - n));
    const std::uint64_t m1 = n <= 8 ? 0 : all << (8 * (16 - n));
#else
    const std::uint64_t m0 = n >= 8 ? all : (std::uint64_t{1} << (8 * n)) - 1;
    const std::uint64_t m1 = n <= 8 ? 0 : (std::uint64_t{1} << (8 * (n - 8))) - 1;
#endif
    w[0] = bytes[0] & m0;
    w[1] = bytes[1] & m1;
    return true;
}

const MeshData* MeshRenderer::meshData() const {
    if (m_custom) return m_custom;
    // Runs for every renderer each frame: short names are compared as two words.
    std::uint64_t w[2];
    if (m_packed && mesh.size() == m_resolvedName.size() && packName(mesh, w) && w[0] == m_packedName[0] &&
        w[1] == m_packedName[1])
        return m_resolved;
    if (!m_packed && mesh == m_resolvedName && (m_resolved || !m_resolvedName.empty())) return m_resolved;
    m_resolvedName = mesh;
    m_resolved = builtinMesh(mesh);
    m_packed = packName(mesh, m_packedName);
    return m_resolved;
}

void MeshRenderer::worldBounds(const MeshData& m, Vec3& centre, float& radius) const {
    const std::uint32_t change = transform().changeCount();
    if (m_boundsMesh != &m || m_boundsChange != change) {
        const Mat4& world = transform().localToWorld();
        const Vec3 localCentre = (m.boundsMin + m.boundsMax) * 0.5f;
        m_boundsCentre = Vec3(world * Vec4(localCentre, 1));
        const float s2 = std::max({glm::dot(Vec3(world[0]), Vec3(world[0])), glm::dot(Vec3(world[1]), Vec3(world[1])),
                                   glm::dot(Vec3(world[2]), Vec3(world[2]))});
        m_boundsRadius = glm::length(m.boundsMax - m.boundsMin) * 0.5f * std::sqrt(s2);
        m_boundsMesh = &m;
        m_boundsChange = change;
    }
    centre = m_boundsCentre;
    radius = m_boundsRadius;
}

} // namespace booster

namespace booster {

void MeshRenderer::worldBox(const MeshData& m, Vec3& lo, Vec3& hi) const {
    const std::uint32_t change = transform().changeCount();
    if (m_boxMesh != &m || m_boxChange != change) {
        const Mat4& world = transform().localToWorld();
        const Vec3 localCentre = (m.boundsMin + m.boundsMax) * 0.5f;
        const Vec3 localHalf = (m.boundsMax - m.boundsMin) * 0.5f;
        const Vec3 mid = Vec3(world * Vec4(localCentre, 1));
        const Vec3 half = glm::abs(Vec3(world[0])) * localHalf.x + glm::abs(Vec3(world[1])) * localHalf.y +
                          glm::abs(Vec3(world[2])) * localHalf.z;
        m_boxLo = mid - half;
        m_boxHi = mid + half;
        m_boxMesh = &m;
        m_boxChange = change;
    }
    lo = m_boxLo;
    hi = m_boxHi;
}

} // namespace booster
