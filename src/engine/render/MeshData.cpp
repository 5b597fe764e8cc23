/*
 * Generates the built-in shapes on first request and hands out ids for meshes and textures made at
 * run time. builtinMesh() looks in a static table and, on a miss, has make() fill a new MeshData
 * through a Builder: round shapes come from revolving a profile and capping it with disks, flat
 * ones from quads. Some round shapes are then linked to a coarser mesh, which is built in the same
 * call.
 */
#include "engine/render/MeshData.h"

#include <array>
#include <cmath>
#include <memory>

namespace booster {

namespace {

// Run-time ids start above the built-in ones.
std::uint32_t g_nextMeshId = 1000;
// Counted apart from mesh ids, so a mesh and a texture may share a number; starting at 1 leaves
// out the 0 a TextureData holds by default.
std::uint32_t g_nextTextureId = 1;

// Appends vertices and triangles to the mesh it refers to. Vertices must be added before a
// triangle names them, as tri() reads their positions and normals back.
struct Builder {
    MeshData& m;
    std::uint32_t add(const Vec3& p, const Vec3& n, const Vec2& uv) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back(uv);
        return static_cast<std::uint32_t>(m.positions.size() - 1);
    }
    // Adds a triangle, turned so that its face normal agrees with the vertex normals.
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        // The squared length of the cross product is four times the squared area, so this drops
        // slivers whose corners practically coincide.
        if (glm::dot(face, face) < 1e-14f) return; // degenerate (a pole of a lathe)
        const Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
        // Callers need not care about winding. The Plane's first triangle has a cross product of y
        // = -100 against normals pointing up, so b and c are swapped to make it counter-clockwise
        // from above.
        if (glm::dot(face, n) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    // Corners must go round the outline in either direction; the split runs from a to c.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
};

// One point of the outline that lathe() revolves. The normal is given rather than derived, so it
// decides whether the surface shades as round or straight.
struct ProfilePoint {
    float radius, y;
    Vec2 normal; // (radial, y)
    float v;     // texture v
};

// Revolves a profile about the y axis; the seam is duplicated so uvs wrap cleanly.
void lathe(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
    // Vertices already in the mesh shift the indices, so a lathe can follow other parts.
    const std::uint32_t base = static_cast<std::uint32_t>(b.m.positions.size());
    const int rows = static_cast<int>(profile.size());
    // One column more than there are segments: the last lies on the first but has u = 1 instead of
    // 0.
    for (int i = 0; i <= segments; ++i) {
        const float u = static_cast<float>(i) / segments;
        const float a = u * 2 * math::kPi;
        const float cs = std::cos(a), sn = std::sin(a);
        for (const ProfilePoint& p : profile) {
            const Vec3 n = glm::normalize(Vec3(p.normal.x * cs, p.normal.y, p.normal.x * sn));
            b.add(Vec3(p.radius * cs, p.y, p.radius * sn), n, Vec2(u, p.v));
        }
    }
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j + 1 < rows; ++j) {
            // Columns are stored one after another, so vertex (i, j) is base + i * rows + j and
            // its neighbour in the next column is rows further on. A Sphere has 17 rows and 25
            // columns, 425 vertices.
            const std::uint32_t a0 = base + static_cast<std::uint32_t>(i * rows + j);
            const std::uint32_t a1 = a0 + static_cast<std::uint32_t>(rows);
            // Where a profile touches the axis, one triangle of this quad collapses and tri()
            // drops it.
            b.quad(a0, a1, a1 + 1, a0 + 1);
        }
}

void disk(Builder& b, float y, float radius, bool up, int segments) {
    const Vec3 n(0, up ? 1.0f : -1.0f, 0);
    // The disk has its own rim vertices instead of sharing those of the side, because their
    // normals differ; this keeps the edge sharp.
    const std::uint32_t centre = b.add(Vec3(0, y, 0), n, Vec2(0.5f, 0.5f));
    std::uint32_t first = 0, prev = 0;
    for (int i = 0; i <= segments; ++i) {
        const float a = static_cast<float>(i) / segments * 2 * math::kPi;
        const std::uint32_t v = b.add(Vec3(radius * std::cos(a), y, radius * std::sin(a)), n,
                                      Vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
        // The first rim vertex has no predecessor, so triangles begin with the second; the last
        // rim vertex repeats the first position and closes the circle.
        if (i == 0)
            first = v;
        else
            b.tri(centre, prev, v);
        prev = v;
    }
    (void)first;
}

void makeBox(Builder& b) {
    // Each face: normal, and two axes spanning it.
    const std::array<std::array<Vec3, 3>, 6> faces = {{
        {Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},
        {Vec3(-1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0)},
        {Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
        {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, -1)},
        {Vec3(0, 0, 1), Vec3(-1, 0, 0), Vec3(0, 1, 0)},
        {Vec3(0, 0, -1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
    }};
    // Four vertices per face, 24 in all, since each corner needs a different normal on each of its
    // three faces.
    for (const auto& f : faces) {
        const Vec3 c = f[0] * 0.5f, s = f[1] * 0.5f, t = f[2] * 0.5f;
        const auto a0 = b.add(c - s - t, f[0], Vec2(0, 0));
        const auto a1 = b.add(c + s - t, f[0], Vec2(1, 0));
        const auto a2 = b.add(c + s + t, f[0], Vec2(1, 1));
        const auto a3 = b.add(c - s + t, f[0], Vec2(0, 1));
        b.quad(a0, a1, a2, a3);
    }
}

// Profile of half a sphere of radius 0.5, listed from bottom to top for both halves so that they
// can be joined end to end. It returns rings + 1 points, with v running from v0 to v1.
std::vector<ProfilePoint> hemisphere(float centreY, bool top, int rings, float v0, float v1) {
    std::vector<ProfilePoint> p;
    for (int i = 0; i <= rings; ++i) {
        const float t = static_cast<float>(i) / rings; // 0 at the pole (bottom) / equator (top)
        const float phi = top ? t * math::kPi / 2 : -math::kPi / 2 + t * math::kPi / 2;
        const float r = std::cos(phi), y = std::sin(phi);
        p.push_back({0.5f * r, centreY + 0.5f * y, Vec2(r, y), v0 + (v1 - v0) * t});
    }
    return p;
}

constexpr int kSegments = 24;

std::unique_ptr<MeshData> make(BuiltinMesh which) {
    auto m = std::make_unique<MeshData>();
    m->id = static_cast<std::uint32_t>(which);
    Builder b{*m};
    switch (which) {
    case BuiltinMesh::Box:
        m->name = "Cube";
        makeBox(b);
        break;
    case BuiltinMesh::Sphere: {
        m->name = "Sphere";
        auto p = hemisphere(0, false, 8, 0, 0.5f);
        auto q = hemisphere(0, true, 8, 0.5f, 1);
        // The upper half starts on the equator where the lower one ended, so its first point is
        // skipped; keeping it would add a row of empty quads.
        p.insert(p.end(), q.begin() + 1, q.end());
        lathe(b, p, kSegments);
        break;
    }
    case BuiltinMesh::Cylinder:
        m->name = "Cylinder";
        lathe(b, {{0.5f, -1, Vec2(1, 0), 0}, {0.5f, 1, Vec2(1, 0), 1}}, kSegments);
        disk(b, 1, 0.5f, true, kSegments);
        disk(b, -1, 0.5f, false, kSegments);
        break;
    case BuiltinMesh::SphereLow: {
        m->name = "SphereLow";
        auto p = hemisphere(0, false, 4, 0, 0.5f);
        auto q = hemisphere(0, true, 4, 0.5f, 1);
        p.insert(p.end(), q.begin() + 1, q.end());
        lathe(b, p, kSegments / 2);
        break;
    }
    case BuiltinMesh::SphereTiny: {
        m->name = "SphereTiny";
        auto p = hemisphere(0, false, 2, 0, 0.5f);
        auto q = hemisphere(0, true, 2, 0.5f, 1);
        p.insert(p.end(), q.begin() + 1, q.end());
        // 6 segments and 2 rings per half: 5 rows by 7 columns, 35 vertices.
        lathe(b, p, kSegments / 4);
        break;
    }
    case BuiltinMesh::CylinderLow:
        m->name = "CylinderLow";
        lathe(b, {{0.5f, -1, Vec2(1, 0), 0}, {0.5f, 1, Vec2(1, 0), 1}}, kSegments / 2);
        disk(b, 1, 0.5f, true, kSegments / 2);
        disk(b, -1, 0.5f, false, kSegments / 2);
        break;
    case BuiltinMesh::Cone: {
        m->name = "Cone";
        // The side runs along (-0.5, 1), and (1, 0.5) is perpendicular to it: -0.5 + 0.5 = 0.
        const Vec2 n = glm::normalize(Vec2(1, 0.5f)); // slope: radius 0.5 over height 1
        lathe(b, {{0.5f, -0.5f, n, 0}, {0.0f, 0.5f, n, 1}}, kSegments);
        disk(b, -0.5f, 0.5f, false, kSegments);
        break;
    }
    case BuiltinMesh::Capsule: {
        m->name = "Capsule";
        auto p = hemisphere(-0.5f, false, 8, 0, 0.25f);
        auto q = hemisphere(0.5f, true, 8, 0.75f, 1);
        // Both equators are kept here, as they lie at y = -0.5 and 0.5; the quads between them
        // form the straight wall, with v from 0.25 to 0.75.
        p.insert(p.end(), q.begin(), q.end());
        lathe(b, p, kSegments);
        break;
    }
    case BuiltinMesh::Plane: {
        m->name = "Plane";
        const Vec3 n(0, 1, 0);
        const auto a0 = b.add(Vec3(-5, 0, -5), n, Vec2(0, 0));
        const auto a1 = b.add(Vec3(5, 0, -5), n, Vec2(1, 0));
        const auto a2 = b.add(Vec3(5, 0, 5), n, Vec2(1, 1));
        const auto a3 = b.add(Vec3(-5, 0, 5), n, Vec2(0, 1));
        b.quad(a0, a1, a2, a3);
        break;
    }
    case BuiltinMesh::Quad: {
        m->name = "Quad";
        const Vec3 n(0, 0, -1);
        const auto a0 = b.add(Vec3(-0.5f, -0.5f, 0), n, Vec2(0, 0));
        const auto a1 = b.add(Vec3(0.5f, -0.5f, 0), n, Vec2(1, 0));
        const auto a2 = b.add(Vec3(0.5f, 0.5f, 0), n, Vec2(1, 1));
        const auto a3 = b.add(Vec3(-0.5f, 0.5f, 0), n, Vec2(0, 1));
        b.quad(a0, a1, a2, a3);
        break;
    }
    }
    // Needs the finished positions, so it comes after every shape.
    m->computeBounds();
    return m;
}

} // namespace

void MeshData::computeBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = Vec3(0);
        return;
    }
    // Starting from a real point rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    boundsMin = boundsMax = positions[0];
    for (const Vec3& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

std::uint32_t MeshData::nextId() {
    return g_nextMeshId++;
}
std::uint32_t TextureData::nextId() {
    return g_nextTextureId++;
}

// Half the segments shift a silhouette point by up to 1 - cos(15 deg), 3.4 % of the radius: under a
// pixel while the radius on screen stays under 28 pixels.
constexpr float kCoarserBelowPixels = 28;
// A quarter of the segments (30 degrees apart) shifts it by up to 1 - cos(30 deg), 13.4 %: under a
// pixel below 7 pixels.
constexpr float kTinyBelowPixels = 7;

const MeshData& builtinMesh(BuiltinMesh which) {
    // Indexed directly by enum value, 1 to 10, so slot 0 stays empty; a new shape needs a larger
    // array. Holding pointers keeps each mesh at a fixed address for the references and coarser
    // links given out.
    static std::array<std::unique_ptr<MeshData>, 11> meshes;
    auto& slot = meshes[static_cast<std::size_t>(which)];
    if (!slot) {
        slot = make(which);
        if (which == BuiltinMesh::Sphere || which == BuiltinMesh::Cylinder) {
            // The nested call fills another slot of the same fixed array, so `slot` stays valid.
            // Asking for Sphere builds SphereLow, which in turn builds SphereTiny.
            slot->coarser = &builtinMesh(which == BuiltinMesh::Sphere ? BuiltinMesh::SphereLow
                                                                      : BuiltinMesh::CylinderLow);
            slot->coarserBelowPixels = kCoarserBelowPixels;
        } else if (which == BuiltinMesh::SphereLow) {
            slot->coarser = &builtinMesh(BuiltinMesh::SphereTiny);
            slot->coarserBelowPixels = kTinyBelowPixels;
        }
    }
    return *slot;
}

const MeshData* builtinMesh(const std::string& name) {
    struct Entry {
        const char* name;
        BuiltinMesh mesh;
    };
    // Matching is exact and case-sensitive. Both "Cube" and "Box" lead to the same mesh.
    static const Entry entries[] = {{"Cube", BuiltinMesh::Box},      {"Box", BuiltinMesh::Box},
                                    {"Sphere", BuiltinMesh::Sphere}, {"Cylinder", BuiltinMesh::Cylinder},
                                    {"Cone", BuiltinMesh::Cone},     {"Capsule", BuiltinMesh::Capsule},
                                    {"Plane", BuiltinMesh::Plane},   {"Quad", BuiltinMesh::Quad}};
    for (const Entry& e : entries)
        if (name == e.name) return &builtinMesh(e.mesh);
    return nullptr;
}

} // namespace booster
