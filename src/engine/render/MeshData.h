#pragma once
// CPU-side geometry and pictures that render backends upload once and then refer to by id.
#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace booster {

// Triangle mesh, counter-clockwise front faces, one normal and one uv per vertex.
// `id` is stable for the life of the process; `version` moves on whenever the vertex data changes,
// so a backend re-uploads when (id, version) differs from what it holds.
struct MeshData {
    std::uint32_t id = 0;
    std::uint32_t version = 1;
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices; // three per triangle
    Vec3 boundsMin{0, 0, 0};
    Vec3 boundsMax{0, 0, 0};
    // Level of detail: a mesh of the same shape with fewer triangles that looks the same while the
    // shape's bounding sphere covers at most `coarserBelowPixels` pixels of radius on screen.
    const MeshData* coarser = nullptr;
    float coarserBelowPixels = 0;

    void computeBounds();
    // A fresh id for a mesh made at run time (built-in meshes keep theirs).
    static std::uint32_t nextId();
};

// The engine's built-in shapes, sized as the authored data expects them: box 1x1x1, sphere of
// diameter 1, cylinder and capsule 2 high and 1 across, cone 1 high, plane 10x10 on the xz plane
// facing up, quad 1x1 on the xy plane facing -z (towards a camera looking along +z).
// SphereLow and CylinderLow are their round shapes with half the segments, the coarser level of
// Sphere and Cylinder, and SphereTiny, a quarter of the segments and half the rings, the coarser
// level of SphereLow (none named in data).
enum class BuiltinMesh {
    Box = 1,
    Sphere,
    Cylinder,
    Cone,
    Capsule,
    Plane,
    Quad,
    SphereLow,
    CylinderLow,
    SphereTiny
};

// Made on first use and shared; the id equals the enum value.
const MeshData& builtinMesh(BuiltinMesh which);
// By name ("Cube" or "Box", "Sphere", "Cylinder", "Cone", "Capsule", "Plane", "Quad"); null if unknown.
const MeshData* builtinMesh(const std::string& name);

// An RGBA8 picture. Row 0 is the top row of the picture; texture coordinate (0, 0) is its lower-left
// corner, (1, 1) its upper-right (a GL backend uploads the rows reversed, or flips v).
// `id` and `version` work as for MeshData.
struct TextureData {
    std::uint32_t id = 0;
    std::uint32_t version = 1;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes
    bool linearFilter = true;

    static std::uint32_t nextId();
};

} // namespace booster
