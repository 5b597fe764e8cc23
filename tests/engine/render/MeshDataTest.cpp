#include "engine/render/MeshData.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderFrame.h"

#include <gtest/gtest.h>

using namespace booster;

// Every built-in shape is convex and centred on the origin (the plane and quad are flat), so each
// triangle's face normal must point away from the centre: this catches inverted winding, which
// would make a culling backend draw the inside of every shape.
TEST(MeshData, BuiltinsAreWellFormedAndFaceOutward) {
    const struct {
        BuiltinMesh mesh;
        const char* name;
        Vec3 extent;
    } cases[] = {
        {BuiltinMesh::Box, "Cube", {1, 1, 1}},          {BuiltinMesh::Sphere, "Sphere", {1, 1, 1}},
        {BuiltinMesh::Cylinder, "Cylinder", {1, 2, 1}}, {BuiltinMesh::Cone, "Cone", {1, 1, 1}},
        {BuiltinMesh::Capsule, "Capsule", {1, 2, 1}},   {BuiltinMesh::Plane, "Plane", {10, 0, 10}},
        {BuiltinMesh::Quad, "Quad", {1, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData& m = builtinMesh(c.mesh);
        EXPECT_EQ(m.id, static_cast<std::uint32_t>(c.mesh));
        EXPECT_EQ(&m, builtinMesh(c.name)) << "made once and shared";
        ASSERT_EQ(m.positions.size(), m.normals.size());
        ASSERT_EQ(m.positions.size(), m.uvs.size());
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (auto i : m.indices)
            ASSERT_LT(i, m.positions.size());
        const Vec3 size = m.boundsMax - m.boundsMin;
        EXPECT_NEAR(size.x, c.extent.x, 1e-4f);
        EXPECT_NEAR(size.y, c.extent.y, 1e-4f);
        EXPECT_NEAR(size.z, c.extent.z, 1e-4f);
        const Vec3 centre = (m.boundsMin + m.boundsMax) * 0.5f;
        int inward = 0;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                       cc = m.positions[m.indices[t + 2]];
            const Vec3 face = glm::cross(b - a, cc - a);
            const Vec3 out = size.y == 0   ? Vec3(0, 1, 0)
                             : size.z == 0 ? Vec3(0, 0, -1)
                                           : (a + b + cc) / 3.0f - centre;
            if (glm::dot(face, out) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
    EXPECT_EQ(builtinMesh("Teapot"), nullptr);
}

TEST(RenderCamera, ViewKeepsWorldRightOnScreenRight) {
    RenderCamera cam;
    cam.position = Vec3(0, 0, -10);
    const Mat4 vp = cam.projection(1.0f) * cam.view();
    auto ndc = [&](Vec3 p) {
        const Vec4 c = vp * Vec4(p, 1);
        return Vec3(c) / c.w;
    };
    EXPECT_GT(ndc(Vec3(1, 0, 0)).x, 0.0f);
    EXPECT_GT(ndc(Vec3(0, 1, 0)).y, 0.0f);
    EXPECT_LT(ndc(Vec3(0, 0, 0)).z, ndc(Vec3(0, 0, 50)).z) << "farther is deeper";
}

TEST(RenderCamera, NonsenseSettingsStillGiveAFiniteProjection) {
    RenderCamera cam;
    cam.fieldOfView = -40;
    cam.nearClip = 0;
    cam.farClip = -1;
    for (bool ortho : {false, true}) {
        cam.orthographic = ortho;
        cam.orthographicSize = 0;
        const Mat4 p = cam.projection(0);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_TRUE(std::isfinite(p[i][j])) << ortho << " " << i << j;
    }
}

// A renderer keeps the mesh its name resolved to and recognises an unchanged name quickly; every
// change of the name must still reach the new mesh: one of the same length, a name past the short
// form (16+ characters), back again, an unknown one, and an edit in place.
TEST(MeshData, ARenamedRendererDrawsTheMeshItsNewNameSays) {
    Engine e;
    auto* r = e.createGameObject("r")->addComponent<MeshRenderer>();
    const struct {
        std::string name;
        const MeshData* expected;
    } steps[] = {
        {"Cube", &builtinMesh(BuiltinMesh::Box)},
        {"Quad", &builtinMesh(BuiltinMesh::Quad)}, // same length
        {"Cone", &builtinMesh(BuiltinMesh::Cone)}, // same length, same first letters
        {"Capsule", &builtinMesh(BuiltinMesh::Capsule)},
        {"NoSuchMeshWithALongName", nullptr},          // past the short form
        {"NoSuchMeshWithALongNamf", nullptr},          // long, same length
        {"Sphere", &builtinMesh(BuiltinMesh::Sphere)}, // short again, in a string that kept its heap buffer
        {"", nullptr},
        {"Plane", &builtinMesh(BuiltinMesh::Plane)},
    };
    for (const auto& s : steps) {
        r->setMeshName(s.name);
        EXPECT_EQ(r->meshData(), s.expected) << '"' << s.name << '"';
        EXPECT_EQ(r->meshData(), s.expected) << '"' << s.name << "\" asked again";
    }
    r->setMeshName("Cube");
    ASSERT_EQ(r->meshData(), &builtinMesh(BuiltinMesh::Box));
    std::string edited = r->meshName();
    edited[1] = 'o', edited[2] = 'n', edited[3] = 'e';
    r->setMeshName(edited);
    EXPECT_EQ(r->meshData(), &builtinMesh(BuiltinMesh::Cone)) << "\"Cube\" edited into \"Cone\"";
}
