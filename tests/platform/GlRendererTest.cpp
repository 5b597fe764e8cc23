// The GL renderer drawn offscreen and checked by regions of the picture.
#include "GlTestSupport.h"

#include "engine/core/AllocCounter.h"
#include "engine/render/MeshData.h"

#include <cmath>
#include <cstring>
#include <fstream>

using namespace booster;
using booster::testing::meanColor;
using booster::testing::OffscreenGl;

namespace {

// The sample areas in the tests below are worked out for this portrait size; a change here moves
// the interface elements and the projected points.
constexpr int kW = 360, kH = 640;

// One batch holds all the positions, each as an instance of the same mesh and material. The scale
// is applied before the translation, so a box grows about its own centre. At 1.5 a unit cube has
// its front at z = -0.75, which is why the tests look at z = -0.76.
MeshBatch boxBatch(std::uint32_t materialId, Color color, std::vector<Vec3> positions, float scale = 1.5f) {
    MeshBatch b;
    b.mesh = &builtinMesh(BuiltinMesh::Box);
    b.material.id = materialId;
    b.material.color = color;
    for (const Vec3& p : positions) {
        MeshInstance in;
        in.world = glm::scale(glm::translate(Mat4(1.0f), p), Vec3(scale));
        b.instances.push_back(in);
    }
    return b;
}

// Coloured boxes on a ground plane, a particle burst, a line with a colour gradient, a UI label
// and a half-filled UI bar.
RenderFrame testScene() {
    RenderFrame f;
    f.screenWidth = kW;
    f.screenHeight = kH;
    f.camera.enabled = true;
    f.camera.position = {0, 2, -10};
    f.camera.fieldOfView = 60;
    f.sky.enabled = true;
    f.fog.enabled = true;
    f.fog.start = 40;
    f.fog.end = 100;
    // Each box has its own material id and its own batch. With the ground, the scene has four mesh
    // instances, a number the draw call test adds to its own.
    f.meshBatches.push_back(boxBatch(1, Color(0.9f, 0.1f, 0.1f), {{-2.5f, 1, 0}}));
    f.meshBatches.push_back(boxBatch(2, Color(0.1f, 0.9f, 0.1f), {{0, 1, 0}}));
    f.meshBatches.push_back(boxBatch(3, Color(0.1f, 0.2f, 0.95f), {{2.5f, 1, 0}}));
    MeshBatch ground;
    ground.mesh = &builtinMesh(BuiltinMesh::Plane);
    ground.material.id = 4;
    ground.material.color = Color(0.45f, 0.45f, 0.45f);
    ground.instances.push_back({glm::scale(Mat4(1.0f), Vec3(4)), Color::white()});
    f.meshBatches.push_back(ground);

    ParticleBatch burst;
    burst.first = 0;
    for (int i = 0; i < 40; ++i) {
        // A spiral about (0, 6.5, 0): each particle turns 0.7 radians further and the radius grows
        // from 0.2 to 0.98, so the burst fills a disc instead of a ring.
        const float a = static_cast<float>(i) * 0.7f, r = 0.2f + 0.02f * static_cast<float>(i);
        RenderParticle p;
        p.position = {std::cos(a) * r, 6.5f + std::sin(a) * r, 0};
        p.size = 0.6f;
        p.color = Color(1, 0.95f, 0.1f, 1);
        f.particles.push_back(p);
    }
    burst.count = static_cast<std::uint32_t>(f.particles.size());
    f.particleBatches.push_back(burst);

    f.linePoints.push_back({{-3, 4, 0}, 0.3f, Color(1, 0, 1, 1)});
    f.linePoints.push_back({{0, 4, 0}, 0.3f, Color(0.5f, 0.5f, 1, 1)});
    f.linePoints.push_back({{3, 4, 0}, 0.3f, Color(0, 1, 1, 1)});
    // The line takes the three points just added, starting at point 0.
    f.lines.push_back({0, 3, false});

    UiElement label;
    label.type = UiElementType::Text;
    label.text = "BOOSTER 42";
    label.fontSize = 44;
    label.alignment = TextAlignment::MiddleCenter;
    // UI y runs up from the bottom edge, so 550 to 620 here are rows 20 to 90 of the picture.
    label.min = {20, kH - 90.0f};
    label.max = {kW - 20.0f, kH - 20.0f};
    label.color = Color::white();
    f.uiElements.push_back(label);

    UiElement bar;
    // The bar covers columns 40 to 320 and, from the top, rows 540 to 600. Filled to one half, its
    // orange should end at column 180.
    bar.min = {40, 40};
    bar.max = {kW - 40.0f, 100};
    bar.color = Color(1, 0.5f, 0, 1);
    bar.filled = true;
    bar.fillMethod = FillMethod::Horizontal;
    bar.fillAmount = 0.5f;
    f.uiElements.push_back(bar);
    return f;
}

// A world point to top-row-first picture coordinates.
Vec2 toPicture(const RenderFrame& f, Vec3 world) {
    const Mat4 vp =
        f.camera.projection(static_cast<float>(f.screenWidth) / static_cast<float>(f.screenHeight)) *
        f.camera.view();
    const Vec4 c = vp * Vec4(world, 1);
    const float x = (c.x / c.w * 0.5f + 0.5f) * static_cast<float>(f.screenWidth);
    const float y = (1 - (c.y / c.w * 0.5f + 0.5f)) * static_cast<float>(f.screenHeight);
    return {x, y};
}

Color around(const gl::Picture& p, Vec2 at, int half = 3) {
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    // The far bounds are exclusive, and the + 1 keeps the square centred on the pixel: 7 by 7 for
    // half = 3.
    return meanColor(p, x - half, y - half, x + half + 1, y + half + 1);
}

int countPixels(const gl::Picture& p, int x0, int y0, int x1, int y1, bool (*test)(const std::uint8_t*)) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, p.width); ++x)
            n += test(p.pixel(x, y)) ? 1 : 0;
    return n;
}

// The channel, 0 for red to 2 for blue, must beat both others by more than 0.25. This asks for a
// clear hue without fixing the shade that lighting and fog leave.
bool dominates(const Color& c, int channel) {
    const float v[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k)
        if (k != channel && !(v[channel] > v[k] + 0.25f)) return false;
    return true;
}

} // namespace

// Both context kinds run the one shader source.
class GlRendererScene : public ::testing::TestWithParam<bool> {};
// The parameter becomes preferGles: false asks for the desktop core context, true for the ES one.
INSTANTIATE_TEST_SUITE_P(Contexts, GlRendererScene, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Es30" : "Core33"; });

TEST_P(GlRendererScene, TestSceneShowsEveryKindOfElementWhereExpected) {
    PlatformOptions o = OffscreenGl::options(kW, kH);
    o.preferGles = GetParam();
    OffscreenGl gl(o);
    BOOSTER_REQUIRE_GL(gl);
    EXPECT_EQ(gl.platform->glDescription().rfind(GetParam() ? "OpenGL ES 3.0" : "OpenGL 3.3 core", 0), 0u)
        << gl.platform->glDescription();
    const RenderFrame f = testScene();
    gl.renderer->render(f);
    const gl::Picture p = gl.renderer->lastFrame();
    ASSERT_EQ(p.width, kW);
    ASSERT_EQ(p.height, kH);
    const std::string png =
        booster::testing::testOutputDir() + (GetParam() ? "/gl-test-scene-es.png" : "/gl-test-scene.png");
    ASSERT_TRUE(gl.platform->screenshot(png)) << png;
    std::ifstream in(png, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG") << png;

    // Not a blank or black frame: the picture spreads over many colours.
    const Color whole = meanColor(p, 0, 0, kW, kH);
    EXPECT_GT(whole.r + whole.g + whole.b, 0.3f);

    // Boxes: red on the left, green in the middle, blue on the right (+x is screen right).
    EXPECT_TRUE(dominates(around(p, toPicture(f, {-2.5f, 1, -0.76f})), 0)) << "red box";
    EXPECT_TRUE(dominates(around(p, toPicture(f, {0, 1, -0.76f})), 1)) << "green box";
    EXPECT_TRUE(dominates(around(p, toPicture(f, {2.5f, 1, -0.76f})), 2)) << "blue box";

    // The sky gradient: lighter at the horizon than at the top.
    const Color top = meanColor(p, 0, 100, 20, 110);
    const Color horizon = around(p, toPicture(f, {0, 2.5f, 500}));
    EXPECT_GT(horizon.r + horizon.g, top.r + top.g) << "sky gradient";
    EXPECT_GT(top.b, top.r) << "sky top is blue";

    // The line runs from magenta to cyan.
    const Color left = around(p, toPicture(f, {-2.7f, 4, 0}), 1);
    const Color right = around(p, toPicture(f, {2.7f, 4, 0}), 1);
    EXPECT_GT(left.r, 0.7f);
    EXPECT_GT(left.b, 0.7f);
    EXPECT_LT(left.g, 0.35f);
    EXPECT_LT(right.r, 0.35f);
    EXPECT_GT(right.g, 0.7f);
    EXPECT_GT(right.b, 0.7f);

    // The particle burst: yellow dots about its centre.
    const Vec2 burst = toPicture(f, {0, 6.5f, 0});
    const int yellow =
        countPixels(p, static_cast<int>(burst.x) - 40, static_cast<int>(burst.y) - 40,
                    static_cast<int>(burst.x) + 40, static_cast<int>(burst.y) + 40,
                    [](const std::uint8_t* c) { return c[0] > 200 && c[1] > 190 && c[2] < 120; });
    EXPECT_GT(yellow, 200) << "particle burst";

    // The label: white glyph pixels, but far from a filled block.
    const int labelPixels = (kW - 40) * 70;
    const int white = countPixels(
        p, 20, 20, kW - 20, 90, [](const std::uint8_t* c) { return c[0] > 230 && c[1] > 230 && c[2] > 230; });
    EXPECT_GT(white, labelPixels / 40) << "label";
    EXPECT_LT(white, labelPixels / 2) << "label";

    // The bar is filled over its left half only.
    const Color barLeft = meanColor(p, 50, kH - 95, kW / 2 - 10, kH - 45);
    const Color barRight = meanColor(p, kW / 2 + 10, kH - 95, kW - 50, kH - 45);
    EXPECT_NEAR(barLeft.r, 1.0f, 0.05f);
    EXPECT_NEAR(barLeft.g, 0.5f, 0.05f);
    EXPECT_NEAR(barLeft.b, 0.0f, 0.05f);
    EXPECT_FALSE(std::fabs(barRight.r - 1) < 0.1f && std::fabs(barRight.g - 0.5f) < 0.1f)
        << "right half unfilled";
}

// A window composes the frame in its own back buffer (no copy at the end): the same picture as
// composed offscreen, with and without the lens pass under the UI. Alpha aside (the window keeps
// none of its own), and to the last bit of a few lens pixels: the driver converts the lens
// shader's colours for the window's pixel format with another rounding here and there.
TEST(GlRenderer, AFrameComposedInTheWindowIsTheOneComposedOffscreen) {
    RenderFrame f = testScene();
    auto rgb = [](const gl::Picture& p) {
        std::vector<std::uint8_t> out;
        for (std::size_t i = 0; i < p.rgba.size(); i += 4)
            out.insert(out.end(), p.rgba.begin() + i, p.rgba.begin() + i + 3);
        return out;
    };
    for (float lens : {0.0f, -0.5f}) {
        f.lensDistortion = lens;
        std::vector<std::uint8_t> pictures[2];
        for (bool keep : {true, false}) {
            PlatformOptions o = OffscreenGl::options(kW, kH);
            o.keepFrames = keep;
            OffscreenGl gl(o);
            BOOSTER_REQUIRE_GL(gl);
            gl.renderer->render(f);
            const gl::Picture p = gl.renderer->lastFrame();
            ASSERT_EQ(p.width, kW);
            ASSERT_EQ(p.height, kH);
            pictures[keep ? 0 : 1] = rgb(p);
        }
        ASSERT_EQ(pictures[0].size(), pictures[1].size());
        std::size_t differ = 0;
        int most = 0;
        for (std::size_t i = 0; i < pictures[0].size(); ++i) {
            const int d = std::abs(pictures[0][i] - pictures[1][i]);
            differ += d != 0;
            most = std::max(most, d);
        }
        if (lens == 0) {
            EXPECT_EQ(differ, 0u) << "a copy under the UI";
        }
        EXPECT_LE(most, 1) << "lens " << lens;
        EXPECT_LT(differ, pictures[0].size() / 1000) << "lens " << lens;
    }
}

// A box's faces each have one normal, so the renderer lights it once a corner instead of once a
// fragment: the same picture as the box lit per fragment (the same box with one corner's normal
// nudged, which makes it smooth to the renderer), turned so that three faces show.
TEST(GlRenderer, AFacetedMeshIsLitAsOnePerFragment) {
    OffscreenGl gl(kW, kH);
    BOOSTER_REQUIRE_GL(gl);
    MeshData smoothBox = builtinMesh(BuiltinMesh::Box);
    smoothBox.id = MeshData::nextId();
    // A corner of the +z face, which looks away from the camera: nothing in view changes.
    smoothBox.normals[16] = glm::normalize(smoothBox.normals[16] + Vec3(0, 1e-3f, 0));
    auto picture = [&](const MeshData* box) {
        RenderFrame f;
        f.screenWidth = kW;
        f.screenHeight = kH;
        f.camera.enabled = true;
        f.camera.position = {0, 2, -6};
        f.camera.rotation = math::euler(15, 0, 0);
        f.fog.enabled = true;
        f.fog.start = 2, f.fog.end = 30;
        MeshBatch b;
        b.mesh = box;
        b.material.color = Color(0.8f, 0.6f, 0.3f);
        b.instances.push_back(
            {glm::rotate(glm::scale(Mat4(1.0f), Vec3(3, 2, 2.5f)), 0.6f, Vec3(0.3f, 1, 0.1f)),
             Color(1, 0.9f, 0.8f)});
        f.meshBatches.push_back(b);
        gl.renderer->render(f);
        return gl.renderer->lastFrame();
    };
    const gl::Picture faceted = picture(&builtinMesh(BuiltinMesh::Box));
    const gl::Picture smooth = picture(&smoothBox);
    ASSERT_EQ(faceted.rgba.size(), smooth.rgba.size());
    int most = 0;
    std::size_t lit = 0;
    for (std::size_t i = 0; i < faceted.rgba.size(); ++i) {
        most = std::max(most, std::abs(faceted.rgba[i] - smooth.rgba[i]));
        lit += faceted.rgba[i] != 0;
    }
    EXPECT_LE(most, 1);
    EXPECT_GT(lit, faceted.rgba.size() / 20) << "the box is in the picture";
}

// A sphere's scene: a lit sphere with a box pushed halfway into it, seen from above and to the side,
// in fog. The sphere is `sphere` (the built-in one, or a copy the renderer draws as its mesh).
RenderFrame sphereScene(const MeshData* sphere, Mat4 world) {
    RenderFrame f;
    f.screenWidth = kW;
    f.screenHeight = kH;
    f.camera.enabled = true;
    f.camera.position = {-2, 3, -9};
    f.camera.rotation = math::euler(15, 12, 0);
    f.fog.enabled = true;
    f.fog.start = 4, f.fog.end = 30;
    MeshBatch b;
    b.mesh = sphere;
    b.material.color = Color(0.3f, 0.7f, 0.25f);
    b.material.emission = Color(0.05f, 0, 0.05f);
    b.instances.push_back({world, Color(1, 0.9f, 0.8f)});
    f.meshBatches.push_back(b);
    f.meshBatches.push_back(boxBatch(1, Color(0.9f, 0.2f, 0.1f), {{1.6f, 0.5f, -0.3f}}, 1.4f));
    return f;
}

// The built-in sphere is drawn as one square whose fragments find the sphere by casting
// rays: the picture of its mesh, up to the mesh's facets along the outline, and it meets the box
// where the mesh does.
TEST(GlRenderer, ASphereDrawnByRaysLooksAsItsMesh) {
    OffscreenGl gl(kW, kH);
    BOOSTER_REQUIRE_GL(gl);
    MeshData mesh = builtinMesh(BuiltinMesh::Sphere);
    mesh.id = MeshData::nextId(); // not the built-in one: drawn as triangles
    const Mat4 world = glm::rotate(glm::scale(glm::translate(Mat4(1.0f), Vec3(0.5f, 1, 0)), Vec3(3)), 0.4f,
                                   Vec3(0.2f, 1, 0.3f));
    gl.renderer->render(sphereScene(&mesh, world));
    EXPECT_EQ(gl.renderer->stats().meshTriangles, mesh.indices.size() / 3 + 12);
    const gl::Picture triangles = gl.renderer->lastFrame();
    gl.renderer->render(sphereScene(&builtinMesh(BuiltinMesh::Sphere), world));
    EXPECT_EQ(gl.renderer->stats().meshTriangles, 2 + 12);
    const gl::Picture rays = gl.renderer->lastFrame();
    ASSERT_EQ(triangles.rgba.size(), rays.rgba.size());
    std::size_t drawn = 0, apart = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::uint8_t *a = triangles.pixel(x, y), *b = rays.pixel(x, y);
            int d = 0;
            for (int k = 0; k < 3; ++k)
                d = std::max(d, std::abs(a[k] - b[k]));
            drawn += std::memcmp(a, triangles.pixel(0, 0), 3) != 0; // not the background
            // Beside the outline a facet and the true sphere cover a pixel differently; inside, the
            // mesh's normals are the sphere's up to its interpolation.
            apart += d > 3;
        }

    EXPECT_GT(drawn, static_cast<std::size_t>(kW * kH / 10)) << "the sphere and the box are in view";
    // About the outline's length: the pixels its facets and the true sphere share out differently.
    EXPECT_LT(apart, drawn / 25) << "pixels that differ by more than a rounding";
}

// Spheres the rays cannot stand for are drawn as their meshes: stretched ones, textured ones, and
// ones beside the eye, whose square would reach behind it.
TEST(GlRenderer, OnlySpheresScaledAlikeAndAwayFromTheEyeAreDrawnByRays) {
    OffscreenGl gl(kW, kH);
    BOOSTER_REQUIRE_GL(gl);
    const MeshData& sphere = builtinMesh(BuiltinMesh::Sphere);
    TextureData texture;
    texture.id = TextureData::nextId();
    texture.width = texture.height = 1;
    texture.rgba = {255, 255, 255, 255};
    struct Case {
        const char* what;
        Mat4 world;
        const TextureData* texture;
        bool rays;
    } cases[] = {
        {"scaled alike and turned", glm::rotate(glm::scale(Mat4(1.0f), Vec3(2)), 1.0f, Vec3(0, 1, 0)),
         nullptr, true},
        {"stretched", glm::scale(Mat4(1.0f), Vec3(2, 1, 2)), nullptr, false},
        {"textured", glm::scale(Mat4(1.0f), Vec3(2)), &texture, false},
        {"beside the eye", glm::translate(Mat4(1.0f), Vec3(-2, 2.5f, -8)), nullptr, false},
    };
    for (const Case& c : cases) {
        RenderFrame f = sphereScene(&sphere, c.world);
        f.meshBatches[0].material.texture = c.texture;
        gl.renderer->render(f);
        EXPECT_EQ(gl.renderer->stats().meshTriangles, (c.rays ? 2 : sphere.indices.size() / 3) + 12)
            << c.what;
    }
}

TEST(GlRenderer, LensDistortionBendsThePictureAboutItsCentre) {
    OffscreenGl gl(kW, kH);
    BOOSTER_REQUIRE_GL(gl);
    RenderFrame f = testScene();
    f.uiElements.clear(); // UI is drawn after the lens pass and stays straight
    gl.renderer->render(f);
    const gl::Picture plain = gl.renderer->lastFrame();
    f.lensDistortion = -0.8f;
    gl.renderer->render(f);
    const gl::Picture barrel = gl.renderer->lastFrame();
    gl.platform->screenshot(booster::testing::testOutputDir() + "/gl-lens-barrel.png");

    // Compares mean colours and not single pixels, so a small shift of an edge inside the area
    // hardly counts.
    auto diff = [](const gl::Picture& a, const gl::Picture& b, int x0, int y0, int x1, int y1) {
        const Color ca = meanColor(a, x0, y0, x1, y1), cb = meanColor(b, x0, y0, x1, y1);
        return std::fabs(ca.r - cb.r) + std::fabs(ca.g - cb.g) + std::fabs(ca.b - cb.b);
    };
    EXPECT_LT(diff(plain, barrel, kW / 2 - 2, kH / 2 - 2, kW / 2 + 3, kH / 2 + 3), 0.05f) << "centre stays";
    // A barrel magnifies the middle: the inner edge of the red box's lit front moves out, away from
    // the centre.
    const int row = static_cast<int>(toPicture(f, {-2.5f, 1, -0.76f}).y);
    // Walks left from the centre column to the first clearly red pixel, passing over the green box
    // on the way. It returns -1 when there is none.
    auto innerEdge = [&](const gl::Picture& p) {
        for (int x = kW / 2; x >= 0; --x) {
            const std::uint8_t* c = p.pixel(x, row);
            if (c[0] > 150 && c[1] < 50 && c[2] < 50) return x;
        }
        return -1;
    };
    const int plainEdge = innerEdge(plain), barrelEdge = innerEdge(barrel);
    EXPECT_GT(plainEdge, 40);
    // Without this check, a picture that lost its red box would give -1 and pass the comparison
    // below.
    EXPECT_GT(barrelEdge, 0);
    EXPECT_LT(barrelEdge, plainEdge - 4) << "inner edge of the red box moved out";
}

// At a scene scale below 1 the world is drawn into a smaller target and stretched onto the
// picture, plain or through the lens, composed in the window or offscreen; the picture and the UI
// keep the full size.
TEST(GlRenderer, AScaledSceneIsDrawnSmallerAndTheUiStaysAtFullSize) {
    OffscreenGl gl(kW, kH);
    BOOSTER_REQUIRE_GL(gl);
    for (const bool inWindow : {true, false})
        for (const float lens : {0.0f, -0.5f}) {
            SCOPED_TRACE(std::string(inWindow ? "in the window" : "offscreen") + ", lens " +
                         std::to_string(lens));
            gl.renderer->composeInWindow(inWindow);
            RenderFrame f = testScene();
            f.lensDistortion = lens;
            gl.renderer->setSceneScale(1);
            gl.renderer->render(f);
            EXPECT_EQ(gl.renderer->stats().sceneWidth, kW);
            const gl::Picture full = gl.renderer->lastFrame();
            gl.renderer->setSceneScale(0.5f);
            gl.renderer->render(f);
            EXPECT_EQ(gl.renderer->stats().sceneWidth, kW / 2);
            EXPECT_EQ(gl.renderer->stats().sceneHeight, kH / 2);
            const gl::Picture half = gl.renderer->lastFrame();
            gl.platform->screenshot(booster::testing::testOutputDir() + "/gl-scene-half" +
                                    (lens != 0 ? "-lens" : "") + ".png");
            ASSERT_EQ(half.width, kW);
            ASSERT_EQ(half.height, kH);
            // The boxes are where they were, in their colours.
            const int channel[] = {0, 1, 2};
            const Vec3 boxes[] = {{-2.5f, 1, -0.76f}, {0, 1, -0.76f}, {2.5f, 1, -0.76f}};
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(dominates(around(half, toPicture(f, boxes[i])), channel[i])) << i;
            // The opaque half of the UI bar (picture rows from the top) is the same to the pixel.
            int uiDiffers = 0, worldDiffers = 0;
            for (int y = kH - 95; y < kH - 45; ++y)
                for (int x = 45; x < kW / 2 - 5; ++x)
                    uiDiffers += std::memcmp(full.pixel(x, y), half.pixel(x, y), 3) != 0;
            for (int y = 100; y < kH / 2; ++y)
                for (int x = 0; x < kW; ++x)
                    worldDiffers += std::memcmp(full.pixel(x, y), half.pixel(x, y), 3) != 0;
            EXPECT_EQ(uiDiffers, 0);
            EXPECT_GT(worldDiffers, 100) << "the world was drawn with fewer pixels";
        }
    gl.renderer->setSceneScale(1);
}

TEST(GlRenderer, DrawCallsStayFlatAsBoxesMultiply) {
    OffscreenGl gl(kW, kH);
    BOOSTER_REQUIRE_GL(gl);
    int draws[2] = {0, 0};
    const int counts[2] = {100, 1000};
    for (int k = 0; k < 2; ++k) {
        RenderFrame f = testScene();
        std::vector<Vec3> grid;
        for (int i = 0; i < counts[k]; ++i)
            grid.push_back({static_cast<float>(i % 20) - 10, 0.5f, 5.0f + static_cast<float>(i / 20)});
        f.meshBatches.push_back(boxBatch(7, Color(0.8f, 0.8f, 0.2f), grid, 0.4f));
        gl.renderer->render(f);
        draws[k] = gl.renderer->stats().drawCalls;
        EXPECT_EQ(gl.renderer->stats().meshInstances, counts[k] + 4);
    }
    EXPECT_EQ(draws[0], draws[1]);
}

TEST(GlRenderer, AlikeEmittersInARowShareADrawAndLookTheSame) {
    OffscreenGl gl(kW, kH);
    BOOSTER_REQUIRE_GL(gl);
    RenderFrame one = testScene();
    ASSERT_EQ(one.particleBatches.size(), 1u);
    gl.renderer->render(one);
    const gl::Picture whole = gl.renderer->lastFrame();
    EXPECT_EQ(gl.renderer->stats().particleDraws, 1);

    // The burst as three emitters, an empty one between the halves.
    RenderFrame split = testScene();
    // All three start as copies of the one emitter, so they agree in everything but their ranges:
    // 0 to 14, nothing, and 15 to 39.
    ParticleBatch first = split.particleBatches[0], empty = first, second = first;
    first.count = 15;
    empty.first = 15, empty.count = 0;
    second.first = 15, second.count = 25;
    split.particleBatches = {first, empty, second};
    gl.renderer->render(split);
    EXPECT_EQ(gl.renderer->stats().particleDraws, 1);
    EXPECT_EQ(gl.renderer->stats().particles, 40);
    // The bytes can be compared exactly because the same 40 particles are drawn in the same order.
    EXPECT_TRUE(gl.renderer->lastFrame().rgba == whole.rgba) << "the same picture as one emitter";

    // Blended otherwise, the second half is a draw of its own.
    split.particleBatches[2].additive = true;
    gl.renderer->render(split);
    EXPECT_EQ(gl.renderer->stats().particleDraws, 2);
    EXPECT_EQ(gl.renderer->stats().particles, 40);
}

TEST(GlRenderer, MeshIndicesOutsideTheVerticesAreDropped) {
    OffscreenGl gl(64, 64);
    BOOSTER_REQUIRE_GL(gl);
    MeshData bad;
    bad.id = MeshData::nextId();
    bad.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The first triangle is valid; the second names vertices 7 and 900000 of a mesh that has
    // three.
    bad.indices = {0, 1, 2, 0, 7, 900000};
    RenderFrame f;
    f.screenWidth = 64;
    f.screenHeight = 64;
    f.camera.enabled = true;
    f.camera.position = {0, 0, -3};
    MeshBatch b;
    b.mesh = &bad;
    b.instances.push_back({});
    f.meshBatches.push_back(b);
    gl.renderer->render(f);
    // The instance still counts as drawn, so one bad triangle does not cost the whole mesh.
    EXPECT_EQ(gl.renderer->stats().meshInstances, 1);
}

TEST(GlRenderer, OverlayDrawsIntoTheWindowButNotIntoScreenshots) {
    OffscreenGl gl(kW, kH);
    BOOSTER_REQUIRE_GL(gl);
    const RenderFrame f = testScene();
    gl.renderer->render(f);
    gl.renderer->drawOverlay({"frame 16.67 ms median, 20.00 ms worst", "draws 9  instances 4",
                              "CurrentDistance 12.50  CurrentVelocity 3.00"});
    gl::api.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const gl::Picture window = gl::readFramebuffer(kW, kH);
    std::string error;
    gl::writePng(booster::testing::testOutputDir() + "/gl-overlay.png", window, error);
    const gl::Picture shot = gl.renderer->lastFrame();
    auto pale = [](const std::uint8_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 100 && c[2] < 190; };
    EXPECT_GT(countPixels(window, 0, 0, 110, 45, pale), 100)
        << "overlay text in the window's top-left corner";
    EXPECT_EQ(countPixels(shot, 0, 0, 110, 45, pale), 0) << "no overlay in the screenshot";
}

TEST(GlRenderer, PicturesKeepTheirTopRowUpAndClippingHidesOverflow) {
    OffscreenGl gl(100, 100);
    BOOSTER_REQUIRE_GL(gl);
    TextureData tex;
    tex.id = TextureData::nextId();
    tex.width = 1;
    tex.height = 2;
    // With filtering on, the two texels would blend over the sprite's height, and the exact colour
    // checks below would fail.
    tex.linearFilter = false;
    tex.rgba = {255, 0, 0, 255, /* row 0: the top */ 0, 0, 255, 255};
    RenderFrame f;
    f.screenWidth = 100;
    f.screenHeight = 100;
    f.camera.background = Color(0, 0, 0, 1);
    UiElement sprite;
    sprite.min = {0, 0};
    sprite.max = {50, 100};
    sprite.texture = &tex;
    f.uiElements.push_back(sprite);
    // A white rectangle that sticks out of its scroll view's clip on the right.
    UiElement clipped;
    clipped.min = {50, 0};
    clipped.max = {100, 100};
    clipped.clipped = true;
    clipped.clipMin = {50, 0};
    // The rectangle is 50 wide, but the clip lets only its left half through, columns 50 to 75.
    // The checks stay 5 pixels away from that edge.
    clipped.clipMax = {75, 100};
    f.uiElements.push_back(clipped);
    gl.renderer->render(f);
    const gl::Picture p = gl.renderer->lastFrame();
    EXPECT_EQ(meanColor(p, 10, 10, 40, 40), Color(1, 0, 0, 1)) << "the picture's top row at the top";
    EXPECT_EQ(meanColor(p, 10, 60, 40, 90), Color(0, 0, 1, 1));
    EXPECT_EQ(meanColor(p, 55, 10, 70, 90), Color(1, 1, 1, 1)) << "inside the clip";
    EXPECT_EQ(meanColor(p, 80, 10, 95, 90), Color(0, 0, 0, 1)) << "outside the clip";
}

TEST(GlRenderer, UiTextsImagesAndRectanglesShareADrawInTheirOrder) {
    OffscreenGl gl(100, 100);
    BOOSTER_REQUIRE_GL(gl);
    auto solid = [](std::uint8_t r, std::uint8_t g, std::uint8_t b, bool linear) {
        TextureData t;
        t.id = TextureData::nextId();
        t.width = t.height = 4;
        t.linearFilter = linear;
        for (int i = 0; i < 16; ++i)
            t.rgba.insert(t.rgba.end(), {r, g, b, 255});
        return t;
    };
    const TextureData red = solid(255, 0, 0, true), blue = solid(0, 0, 255, true),
                      green = solid(0, 255, 0, false);
    RenderFrame f;
    f.screenWidth = f.screenHeight = 100;
    f.camera.background = Color(0, 0, 0, 1);
    auto image = [&f](Vec2 min, Vec2 max, const TextureData* t) {
        UiElement e;
        e.min = min, e.max = max, e.texture = t;
        f.uiElements.push_back(e);
    };
    // UI y runs up: the picture's rows 0..49 are the upper half.
    image({0, 0}, {60, 100}, &red);
    image({40, 0}, {100, 50}, nullptr); // plain white, over the red's lower right
    UiElement label;
    label.type = UiElementType::Text;
    label.text = "HI";
    label.fontSize = 30;
    label.min = {0, 60};
    label.max = {40, 100};
    label.color = Color(1, 1, 0, 1);
    f.uiElements.push_back(label);
    image({70, 60}, {100, 100}, &blue);
    gl.renderer->render(f);
    EXPECT_EQ(gl.renderer->stats().uiDraws, 1);
    gl::Picture p = gl.renderer->lastFrame();
    EXPECT_EQ(meanColor(p, 5, 55, 35, 95), Color(1, 0, 0, 1));
    EXPECT_EQ(meanColor(p, 45, 55, 55, 95), Color(1, 1, 1, 1)) << "the later rectangle on top";
    EXPECT_EQ(meanColor(p, 75, 5, 95, 35), Color(0, 0, 1, 1));
    auto yellow = [](const std::uint8_t* c) { return c[0] > 200 && c[1] > 200 && c[2] < 80; };
    EXPECT_GT(countPixels(p, 0, 0, 40, 40, yellow), 30) << "the text";

    // An unfiltered picture keeps its own texture: the run breaks around it, the order holds.
    image({0, 0}, {20, 20}, &green);
    image({10, 0}, {20, 20}, nullptr);
    gl.renderer->render(f);
    EXPECT_EQ(gl.renderer->stats().uiDraws, 3);
    p = gl.renderer->lastFrame();
    EXPECT_EQ(meanColor(p, 2, 82, 8, 98), Color(0, 1, 0, 1));
    EXPECT_EQ(meanColor(p, 12, 82, 18, 98), Color(1, 1, 1, 1));
}

TEST(GlRenderer, AGlowMaterialAddsItsEmissionInsideTheImageOnly) {
    OffscreenGl gl(100, 100);
    BOOSTER_REQUIRE_GL(gl);
    RenderFrame f;
    f.screenWidth = 100;
    f.screenHeight = 100;
    // The time is set by hand, so the flames are the same on every run.
    f.unscaledTime = 1.25f;
    f.camera.background = Color(0, 0, 0, 1);
    UiElement plain;
    plain.min = {0, 20};
    plain.max = {40, 80};
    plain.color = Color(0.2f, 0.2f, 0.2f, 1);
    f.uiElements.push_back(plain);
    // Copied from the plain image, so size and base colour match and any difference in the means
    // comes from the glow material.
    UiElement glowing = plain;
    glowing.min = {50, 20};
    glowing.max = {90, 80};
    glowing.materialId = 7;
    glowing.emission = Color(1, 0, 0, 1);
    glowing.materialFloats = {{"_RandomIteration", 1234}};
    f.uiElements.push_back(glowing);
    gl.renderer->render(f);
    const gl::Picture p = gl.renderer->lastFrame();
    // Means over the whole inside, 2 pixels in from the edges, because the flames need not be even
    // across the image.
    const Color a = meanColor(p, 2, 22, 38, 78), b = meanColor(p, 52, 22, 88, 78);
    EXPECT_NEAR(a.r, 0.2f, 0.01f) << "a plain image is untouched";
    EXPECT_GT(b.r, a.r + 0.05f) << "the flames add red";
    EXPECT_NEAR(b.g, a.g, 0.01f) << "only the emission's colour";
    EXPECT_EQ(meanColor(p, 92, 22, 99, 78), Color(0, 0, 0, 1)) << "nothing outside the image";
}

// --- the warm-up while opening ---------------------------------------------------------------------

namespace {

// testScene with a label over the park, its burst split in two emitters with the blends given.
RenderFrame withBurst(bool firstAdditive, bool secondAdditive) {
    RenderFrame f = testScene();
    // b copies the burst's other settings. The 40 particles are then split 20 and 20, so the
    // second emitter starts in the middle of the buffer.
    ParticleBatch a = f.particleBatches[0], b = a;
    a.count = 20, a.additive = firstAdditive;
    b.first = 20, b.count = 20, b.additive = secondAdditive;
    f.particleBatches = {a, b};
    WorldText label;
    label.text = "+10";
    label.position = {0, 3, 0};
    label.shadow = Color(0, 0, 0, 0.6f);
    f.worldTexts.push_back(label);
    return f;
}

} // namespace

TEST(GlRendererWarmUp, TheFirstFrameAfterItLooksAsWithoutIt) {
    gl::Picture cold;
    {
        PlatformOptions o = OffscreenGl::options(kW, kH);
        // The reference picture comes from a renderer that did no warm-up. The braces close that
        // context before the second one is opened.
        o.warmUp = false;
        OffscreenGl gl(o);
        BOOSTER_REQUIRE_GL(gl);
        gl.renderer->render(withBurst(true, false));
        cold = gl.renderer->lastFrame();
    }
    OffscreenGl gl(kW, kH);
    BOOSTER_REQUIRE_GL(gl);
    // The warm-up must leave no trace: neither a picture that could pass for the first frame nor
    // draws in the statistics.
    EXPECT_TRUE(gl.renderer->lastFrame().rgba.empty()) << "no frame before the first render";
    EXPECT_EQ(gl.renderer->stats().drawCalls, 0);
    gl.renderer->render(withBurst(true, false));
    EXPECT_TRUE(gl.renderer->lastFrame().rgba == cold.rgba);
}

// The flight's first seconds show one additive flame at the start of the particle buffer; the
// finish line then brings an alpha-blended burst and the flame further into the buffer. A driver
// that builds a shader variant for each (the software rasterizer does, with LLVM) must have built
// them during the warm-up, not in this frame.
TEST(GlRendererWarmUp, StatesFirstDrawnInPlayAllocateNothing) {
    OffscreenGl gl(kW, kH);
    BOOSTER_REQUIRE_GL(gl);
    RenderFrame early = withBurst(true, true);
    // Its texture uploaded on an opaque box, to come back on a see-through one.
    TextureData cloud;
    cloud.id = TextureData::nextId();
    cloud.width = cloud.height = 8;
    cloud.rgba.assign(8 * 8 * 4, 200);
    early.meshBatches[0].material.texture = &cloud;
    for (int i = 0; i < 3; ++i)
        gl.renderer->render(early); // every upload done

    RenderFrame later = withBurst(false, true);
    later.meshBatches[0].material.texture = &cloud;
    later.meshBatches[0].material.transparent = true;
    later.lensDistortion = 0.2f;
    const alloc::Scope scope;
    gl.renderer->render(later);
    EXPECT_EQ(scope.allocations(), 0u);
    EXPECT_EQ(gl.renderer->stats().particleDraws, 2);
}
