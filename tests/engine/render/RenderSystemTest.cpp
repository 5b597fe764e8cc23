/*
 * Builds small scenes, runs engine frames with the null backends and reads back the RenderFrame
 * the null renderer last received. That frame shows how scene objects become mesh batches, UI
 * elements, particles and world texts, and which of them are culled or drawn with a coarser mesh.
 * Other tests load scenes from the test data, run the built program for its report, or rasterise
 * sprites directly. Where allocations are counted, warm-up frames come first, because reused
 * storage has to reach its full size before a steady scene can be expected to allocate nothing.
 */
#include "engine/render/RenderSystem.h"
#include "TestDataFolder.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Volume.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/null/NullBackends.h"
#include "platform/null/NullRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

using namespace booster;

TEST(RenderSystem, BatchesByMeshAndMaterialAndSkipsWhatIsOff) {
    Engine e;
    installNullBackends(e);
    auto* red = e.assets().create<Material>("Red");
    auto* glass = e.assets().create<Material>("Glass");
    glass->color = Color(1, 1, 1, 0.5f);
    auto add = [&](const char* mesh, Material* m) {
        auto* r = e.createGameObject(mesh)->addComponent<MeshRenderer>();
        r->setMeshName(mesh);
        r->material = m;
        return r;
    };
    // Glass goes in first, so it can end up last only by sorting. Of the eight renderers the
    // disabled one, the inactive one and the unknown mesh drop out. The other five make four
    // batches: two red cubes together, the red sphere, the cube without a material and the glass
    // cube.
    add("Cube", glass);
    add("Cube", red);
    add("Cube", red);
    add("Sphere", red);
    add("Cube", nullptr);
    add("Cube", red)->setEnabled(false);
    add("Cube", red)->gameObject().setActive(false);
    add("Teapot", red); // unknown mesh: nothing to draw
    e.frame(1.0 / 60);
    const RenderFrame& f = nullRenderer(e)->lastFrame();
    ASSERT_EQ(f.meshBatches.size(), 4u);
    EXPECT_EQ(f.meshBatches[0].mesh, &builtinMesh(BuiltinMesh::Box));
    EXPECT_EQ(f.meshBatches[0].instances.size(), 2u);
    EXPECT_EQ(f.meshBatches[0].material.id, red->id());
    EXPECT_TRUE(f.meshBatches[3].material.transparent) << "transparent batches come last";
    EXPECT_EQ(nullRenderer(e)->last().instances, 5);
    EXPECT_EQ(nullRenderer(e)->last().draws, 4);
}

TEST(RenderSystem, AFadedTintDrawsAnOpaqueMaterialInATransparentBatchOfItsOwn) {
    Engine e;
    installNullBackends(e);
    auto* red = e.assets().create<Material>("Red");
    MeshRenderer* r[3];
    for (auto*& one : r) {
        one = e.createGameObject("Cube")->addComponent<MeshRenderer>();
        one->material = red;
    }
    // The material stays opaque and shared; the instance's own alpha moves it to the transparent
    // side. Material id alone therefore cannot be the batch key: both batches carry red's id.
    r[1]->color.a = 0.3f;
    e.frame(1.0 / 60);
    const RenderFrame& f = nullRenderer(e)->lastFrame();
    ASSERT_EQ(f.meshBatches.size(), 2u);
    EXPECT_FALSE(f.meshBatches[0].material.transparent);
    EXPECT_EQ(f.meshBatches[0].instances.size(), 2u);
    EXPECT_TRUE(f.meshBatches[1].material.transparent);
    ASSERT_EQ(f.meshBatches[1].instances.size(), 1u);
    EXPECT_FLOAT_EQ(f.meshBatches[1].instances[0].color.a, 0.3f);
    EXPECT_EQ(f.meshBatches[1].material.id, red->id());
    // Back to opaque: one batch again.
    r[1]->color.a = 1;
    e.frame(1.0 / 60);
    EXPECT_EQ(nullRenderer(e)->lastFrame().meshBatches.size(), 1u);
}

TEST(RenderSystem, MainCameraByTagAndLensFromTheVolumeProfile) {
    Engine e;
    installNullBackends(e);
    // Created before the tagged camera, so picking simply the first camera would give 30 instead
    // of 70.
    auto* other = e.createGameObject("Other")->addComponent<Camera>();
    other->fieldOfView = 30;
    GameObject* main = e.createGameObject("Main");
    main->setTag("MainCamera");
    main->transform().setPosition({1, 2, 3});
    main->addComponent<Camera>()->fieldOfView = 70;
    auto* lens = e.assets().create<LensDistortion>("Lens");
    auto* profile = e.assets().create<VolumeProfile>("Post");
    profile->effects.push_back(lens);
    main->addComponent<Volume>()->profile = profile;
    // The field is set directly rather than through setIntensity, so the bound has to hold when
    // the frame is built: -3 arrives as -1.
    lens->intensity = -3; // written past the range: the image bends at most fully
    e.frame(1.0 / 60);
    const RenderFrame& f = nullRenderer(e)->lastFrame();
    EXPECT_TRUE(f.camera.enabled);
    EXPECT_EQ(f.camera.fieldOfView, 70);
    EXPECT_EQ(f.camera.position, Vec3(1, 2, 3));
    EXPECT_EQ(f.lensDistortion, -1.0f);
    lens->setIntensity(0.4f);
    e.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(nullRenderer(e)->lastFrame().lensDistortion, 0.4f);
    // Camera and volume sit on the same object and go together: the view falls back to the other
    // camera and the distortion to 0. Camera::main() does not share that fallback and returns
    // null.
    main->setActive(false);
    e.frame(1.0 / 60);
    EXPECT_EQ(nullRenderer(e)->lastFrame().camera.fieldOfView, 30)
        << "without a main camera, the first camera";
    EXPECT_EQ(nullRenderer(e)->lastFrame().lensDistortion, 0.0f);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(UiImage, FillAmountClampsToZeroOne) {
    Engine e;
    auto* img = e.createGameObject("Gauge")->addComponent<Image>();
    // NaN fails every ordered comparison, so a plain pair of range checks would let it through;
    // here it must come out as 0.
    const struct {
        float in, out;
    } cases[] = {{0.25f, 0.25f}, {0, 0}, {1, 1}, {-0.5f, 0}, {1.5f, 1}, {std::nanf(""), 0}, {1e30f, 1}};
    for (const auto& c : cases) {
        img->setFillAmount(c.in);
        EXPECT_EQ(img->fillAmount(), c.out) << c.in;
    }
}

TEST(Sprite, ProceduralPictureRasterisesTopRowFirst) {
    Engine e;
    auto* s = e.assets().create<Sprite>("Flag");
    s->width = 8;
    s->height = 4;
    SpriteShape top;
    // The shape's y runs upwards from the bottom while the pixel rows run down from the top, so y
    // 0.5 to 1 fills rows 0 and 1 of the four.
    top.rect = {0, 0.5f, 1, 0.5f}; // upper half red
    top.color = Color(1, 0, 0, 1);
    s->shapes = {top};
    const TextureData* t = s->texture();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->rgba.size(), 8u * 4 * 4);
    EXPECT_EQ(t->rgba[0], 255) << "row 0 is the top: red";
    EXPECT_EQ(t->rgba[3], 255);
    // Row 3 starts at texel 3 × 8 = 24; four bytes a texel plus 3 for alpha gives byte 99.
    EXPECT_EQ(t->rgba[(3 * 8) * 4 + 3], 0) << "bottom row: transparent";
    EXPECT_EQ(s->texture(), t) << "made once";

    auto* piece = e.assets().create<Sprite>("Piece");
    piece->atlas = s;
    piece->region = {2, 0, 4, 2};
    EXPECT_EQ(piece->texture(), t) << "a region shows its atlas";
    // The region is in atlas texels and the result in fractions of the 8 × 4 atlas: 2/8, 0/4, 4/8,
    // 2/4.
    EXPECT_EQ(piece->uvRect(), Vec4(0.25f, 0, 0.5f, 0.5f));

    // A triangle without points points up inside its box.
    auto* arrow = e.assets().create<Sprite>("Arrow");
    arrow->width = arrow->height = 16;
    SpriteShape tri;
    tri.type = SpriteShapeType::Triangle;
    tri.rect = {0.25f, 0, 0.5f, 1};
    arrow->shapes = {tri};
    const TextureData* at = arrow->texture();
    auto alpha = [&](int x, int yFromTop) {
        return at->rgba[(static_cast<std::size_t>(yFromTop) * 16 + x) * 4 + 3];
    };
    // The box spans columns 4 to 12 with the tip at 8. Halfway down row 1 the triangle is 8 ×
    // 1.5/16 = 0.75 texels wide, from 7.625 to 8.375, so it covers texel 7 only in part and the
    // check asks for more than 0, not 255.
    EXPECT_GT(alpha(7, 1), 0) << "the tip";
    EXPECT_EQ(alpha(4, 1), 0) << "beside the tip";
    EXPECT_GT(alpha(4, 15), 0) << "the base";
    EXPECT_EQ(alpha(1, 15), 0) << "outside the box";

    // A round frame is the rim only: its middle stays clear.
    auto* frame = e.assets().create<Sprite>("Frame");
    frame->width = frame->height = 32;
    SpriteShape rim;
    rim.type = SpriteShapeType::RoundFrame;
    rim.cornerRadius = 0.25f;
    rim.thickness = 0.125f; // 4 texels
    frame->shapes = {rim};
    const TextureData* ft = frame->texture();
    auto frameAlpha = [&](int x, int yFromTop) {
        return ft->rgba[(static_cast<std::size_t>(yFromTop) * 32 + x) * 4 + 3];
    };
    EXPECT_EQ(frameAlpha(16, 1), 255) << "the rim at the top edge";
    EXPECT_EQ(frameAlpha(16, 16), 0) << "the middle";
    // The corner radius is 0.25 × 32 = 8 texels. This texel's centre is about 10.6 from the arc's
    // centre at (8, 8), so it lies outside the curve.
    EXPECT_EQ(frameAlpha(0, 0), 0) << "outside the round corner";

    auto* huge = e.assets().create<Sprite>("Huge");
    // At four bytes a texel this width would take 4 GiB for a single row, so the clamp has to come
    // before the buffer is made.
    huge->width = 1 << 30;
    huge->height = -4;
    EXPECT_LE(huge->texture()->width, 2048) << "bad sizes are clamped";
    EXPECT_EQ(huge->texture()->height, 1);
}

namespace {
// The macro must expand to a string literal, since it is joined to the path at compile time.
const char* kCompData = BOOSTER_SOURCE_DIR "/tests/data/comp";
}

TEST(CompScene, LoadsCleanlyAndTheRendererCountsTheLastFrame) {
    EngineConfig cfg;
    cfg.dataRoot = kCompData;
    Engine e(cfg);
    installNullBackends(e);
    // Starts before the data is loaded, so errors from loading count as well as those from the
    // frames.
    LogCapture log;
    ASSERT_TRUE(e.loadData());
    e.enableAssets("CompScene");
    ASSERT_TRUE(e.loadSceneNow("CompScene"));
    for (int i = 0; i < 30; ++i)
        e.frame(1.0 / 60);
    EXPECT_EQ(log.count(LogLevel::Error), 0) << (log.lines().empty() ? "" : log.lines()[0].text);
    const nlohmann::json r = ReportSections::of(e).collect()["renderer"];
    // Ground, three blocks and a crate with the block material, the booster: 4 batches, 6 instances;
    // one emitter, one line, one label; ten UI graphics.
    EXPECT_EQ(r["instances"], 6);
    EXPECT_EQ(r["uiElements"], 10);
    EXPECT_EQ(r["draws"], 4 + 1 + 1 + 1 + 10);
    const RenderFrame& f = nullRenderer(e)->lastFrame();
    EXPECT_FLOAT_EQ(f.lensDistortion, -0.3f);
    EXPECT_TRUE(f.fog.enabled);
    EXPECT_GT(f.particles.size(), 5u);
    // The gauge was authored over-full; the image clamps it.
    bool sawGauge = false;
    for (const UiElement& u : f.uiElements)
        if (u.filled) {
            sawGauge = true;
            EXPECT_EQ(u.fillAmount, 1.0f);
        }
    // Without this the loop would pass even if no filled element reached the frame.
    EXPECT_TRUE(sawGauge);
}

TEST(CompScene, HeadlessRunReportsTheRendererSection) {
    const std::string report = booster::test::testDataHome().string() + "/comp_report.json";
    // A report left by an earlier run would otherwise be read as this run's result if the program
    // wrote none.
    std::remove(report.c_str());
    const std::string cmd = std::string(BOOSTER_BINARY) + " --headless --data-root " + kCompData +
                            " --frames 20 --report " + report + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(report);
    ASSERT_TRUE(in) << report;
    const nlohmann::json j = nlohmann::json::parse(in);
    ASSERT_TRUE(j.contains("renderer"));
    EXPECT_EQ(j["renderer"]["instances"], 6);
    EXPECT_EQ(j["renderer"]["uiElements"], 10);
    // The same 17 as after 30 frames in the test above, though this run lasts 20: the section
    // holds one frame's counts, not a running sum.
    EXPECT_EQ(j["renderer"]["draws"], 17);
    EXPECT_EQ(j["logErrors"], 0);
}

TEST(CompScene, ASteadySceneBuildsItsFramesWithoutAllocating) {
    EngineConfig cfg;
    cfg.dataRoot = kCompData;
    Engine e(cfg);
    installNullBackends(e);
    ASSERT_TRUE(e.loadData());
    e.enableAssets("CompScene");
    ASSERT_TRUE(e.loadSceneNow("CompScene"));
    for (int i = 0; i < 10; ++i)
        e.frame(1.0 / 60);
    // A local builder and frame start with no storage, so one build runs before the scope to size
    // them. The engine does not advance between the later builds: the scene stands still and any
    // allocation counted comes from packing it.
    RenderSystem rs;
    RenderFrame f;
    rs.build(e, f);
    alloc::Scope scope;
    for (int i = 0; i < 20; ++i)
        rs.build(e, f);
    EXPECT_EQ(scope.allocations(), 0u);
    EXPECT_EQ(f.uiElements.size(), 10u);
}

TEST(CompScene, HostileValuesNeitherCrashNorHang) {
    EngineConfig cfg;
    cfg.dataRoot = kCompData;
    Engine e(cfg);
    installNullBackends(e);
    ASSERT_TRUE(e.loadData());
    e.enableAssets("Hostile");
    ASSERT_TRUE(e.loadSceneNow("Hostile"));
    for (int i = 0; i < 5; ++i) {
        InputEvent press{InputEvent::Type::Press, {540, 960}, 0},
            release{InputEvent::Type::Release, {560, 1500}, 0};
        // Even frames press and odd ones release elsewhere, so the input code sees drags, and the
        // fifth frame leaves a press open.
        e.input().queue(i % 2 ? release : press);
        e.frame(0.5);
    }
    auto* storm = e.find("Storm")->getComponent<ParticleSystem>();
    EXPECT_LE(storm->capacity(), 100000) << "the pool is capped";
    EXPECT_TRUE(e.assets().find<Sprite>("Broken")->texture() != nullptr);
    SUCCEED();
}

TEST(RenderSystem, EmittersInsideACanvasDrawAsUiImagesInPixels) {
    EngineConfig cfg;
    cfg.screenWidth = 540;
    cfg.screenHeight = 960; // half the reference: canvas scale 0.5
    Engine e(cfg);
    installNullBackends(e);
    GameObject* ui = e.createGameObject("Ui");
    ui->addComponent<Canvas>();
    GameObject* fx = e.createGameObject("Confetti", &ui->transform());
    fx->addComponent<RectTransform>()->setAnchoredPosition({100, 0});
    auto* ps = fx->addComponent<ParticleSystem>();
    // The rate is left at its default here, so the emitter must be stopped or the frame could add
    // to the three particles emitted by hand.
    ps->stop();
    ps->shape.shape = ParticleShape::Point;
    ps->main.startSpeed = {0, 0};
    ps->main.startSize = {40, 40};
    ps->emit(3);
    e.frame(1.0 / 60);
    const RenderFrame& f = nullRenderer(e)->lastFrame();
    EXPECT_TRUE(f.particleBatches.empty()) << "not drawn in the world";
    ASSERT_EQ(f.uiElements.size(), 3u);
    const UiElement& p = f.uiElements[0];
    // The screen centre is 540 / 2 = 270, and the canvas scale halves both the offset, 100 to 50,
    // and the particle size, 40 to 20. Zero speed and a point shape keep the particles on the
    // emitter during the frame.
    EXPECT_NEAR((p.min.x + p.max.x) / 2, 270 + 50, 1e-3f) << "100 UI units right of the centre is 50 pixels";
    EXPECT_NEAR(p.max.x - p.min.x, 20, 1e-3f);
}

namespace {
// A camera at the origin looking along +z (60 degrees, 720x1280) and fog ending at 100.
struct CullScene {
    Engine e;
    CullScene() {
        installNullBackends(e);
        GameObject* cam = e.createGameObject("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        auto* settings = e.createGameObject("Env")->addComponent<RenderSettings>();
        settings->fog = true;
        settings->fogStartDistance = 50;
        settings->fogEndDistance = 100;
    }
    MeshRenderer* add(const char* mesh, Vec3 at, float scale = 1) {
        GameObject* g = e.createGameObject(mesh);
        g->transform().setPosition(at);
        g->transform().setLocalScale(Vec3(scale));
        auto* r = g->addComponent<MeshRenderer>();
        r->setMeshName(mesh);
        return r;
    }
    // The mesh the renderer was drawn with, or none when it was not packed.
    const MeshData* drawnAs(const MeshRenderer* r) {
        // An instance is recognised by its translation, the fourth column of its world matrix,
        // compared exactly. Objects in one scene therefore need different positions, or the first
        // match may belong to another renderer.
        const Vec3 at = r->transform().position();
        for (const MeshBatch& b : nullRenderer(e)->lastFrame().meshBatches)
            for (const MeshInstance& in : b.instances)
                if (Vec3(in.world[3]) == at) return b.mesh;
        return nullptr;
    }
};
} // namespace

TEST(RenderSystem, CullsOutOfViewAndFoggedBelowTheEyeAndCoarsensSmallRoundShapes) {
    CullScene s;
    const MeshData* sphere = &builtinMesh(BuiltinMesh::Sphere);
    const MeshData* low = &builtinMesh(BuiltinMesh::SphereLow);
    const MeshData* tiny = &builtinMesh(BuiltinMesh::SphereTiny);
    const MeshData* cube = &builtinMesh(BuiltinMesh::Box);
    // A null expected mesh means the object must not be in the frame at all.
    struct Case {
        const char* what;
        const char* mesh;
        Vec3 at;
        float scale;
        const MeshData* expected;
    };
    // With 60 degrees as the vertical angle and 720/1280 as the aspect, the view at depth 20
    // reaches about 11.5 up and 6.5 sideways: x -6 is in, -60 and y 40 are out. Coarseness follows
    // size over distance: 4/10 keeps the full sphere, 1/80 gets the low one, 0.2/80 and 1/153 the
    // tiny one. Fog hides an object only when it is below the eye and wholly past 100; the cube of
    // 20 at z 105 starts at 95 and stays.
    const Case cases[] = {
        {"near sphere in view", "Sphere", {0, 0, 10}, 4, sphere},
        {"far small sphere: coarser", "Sphere", {0, 0, 80}, 1, low},
        {"a speck of a sphere: the coarsest", "Sphere", {1, 0, 80}, 0.2f, tiny},
        {"far small cylinder: coarser", "Cylinder", {3, 0, 80}, 1, &builtinMesh(BuiltinMesh::CylinderLow)},
        {"a cube has no coarser level", "Cube", {-3, 0, 80}, 1, cube},
        {"behind the camera", "Cube", {0, 0, -10}, 1, nullptr},
        {"far off to the side", "Cube", {200, 0, 50}, 1, nullptr},
        // One case outside each of the other planes alone (inside the fog end, or above the eye).
        {"off to the left", "Cube", {-60, 0, 20}, 1, nullptr},
        {"over the view", "Cube", {0, 40, 20}, 1, nullptr},
        {"under the view", "Cube", {0, -40, 20}, 1, nullptr},
        {"past the far plane, above the eye", "Cube", {0, 30, 1200}, 1, nullptr},
        {"just inside the left edge", "Cube", {-6, 0, 20}, 1, cube},
        {"straddling the view's edge", "Cube", {0, 0, 12}, 20, cube},
        {"past the fog end, below the eye", "Cube", {0, -30, 150}, 1, nullptr},
        {"past the fog end, above the eye: shows against the sky", "Sphere", {0, 30, 150}, 1, tiny},
        {"reaching back inside the fog end", "Cube", {0, -30, 105}, 20, cube},
    };
    std::vector<MeshRenderer*> rs;
    // Pushed in table order, so one index finds both the renderer and its case below.
    for (const Case& c : cases)
        rs.push_back(s.add(c.mesh, c.at, c.scale));
    s.e.frame(1.0 / 60);
    for (std::size_t i = 0; i < rs.size(); ++i)
        EXPECT_EQ(s.drawnAs(rs[i]), cases[i].expected) << cases[i].what;
}

TEST(RenderSystem, WithoutACameraNothingIsCulled) {
    Engine e;
    installNullBackends(e);
    // Behind the origin, on it and far away: with no eye to measure from, the distant sphere must
    // also keep its full mesh, or it would leave the common batch.
    for (float z : {-100.0f, 0.0f, 5000.0f}) {
        GameObject* g = e.createGameObject("Ball");
        g->transform().setPosition({0, 0, z});
        g->addComponent<MeshRenderer>()->setMeshName("Sphere");
    }
    e.frame(1.0 / 60);
    ASSERT_EQ(nullRenderer(e)->lastFrame().meshBatches.size(), 1u);
    EXPECT_EQ(nullRenderer(e)->lastFrame().meshBatches[0].instances.size(), 3u);
    EXPECT_EQ(nullRenderer(e)->lastFrame().meshBatches[0].mesh, &builtinMesh(BuiltinMesh::Sphere));
}

// Batches come and go as things leave and enter the view; each batch must still hold exactly its
// own instances, with the right material, and a steady scene must stop allocating.
TEST(RenderSystem, BatchesStayTrueAsTheVisibleSetChanges) {
    CullScene s;
    Material* mats[3];
    for (int m = 0; m < 3; ++m) {
        mats[m] = s.e.assets().create<Material>("M" + std::to_string(m));
        mats[m]->color = Color(0.1f * static_cast<float>(m + 1), 0, 0, m == 2 ? 0.5f : 1.0f);
    }
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 60; ++i) {
        // The index picks the mesh by parity and the material by remainder of 3, which gives six
        // combinations of ten objects. It is also stored in z as 5 + i, so an instance in the
        // frame can be traced back to its renderer.
        MeshRenderer* r = s.add(i % 2 ? "Cube" : "Sphere",
                                {static_cast<float>(i % 5) - 2, 0, 5.0f + static_cast<float>(i)});
        r->material = mats[i % 3];
        rs.push_back(r);
    }
    GameObject* cam = &Camera::main()->gameObject();
    std::uint64_t steadyAllocations = 0;
    for (int frame = 0; frame < 40; ++frame) {
        // Swing the camera so that whole batches drop out of view and come back.
        const float yaw[4] = {0, 12, -12, 180};
        cam->transform().setRotation(math::euler(0, yaw[frame % 4], 0));
        const alloc::Scope scope;
        s.e.frame(1.0 / 60);
        // Eight frames are two full rounds of the four directions, enough for every visible set to
        // have come up twice. The count is read before the checks below, which may allocate
        // themselves.
        if (frame >= 8) steadyAllocations += scope.allocations();
        std::size_t instances = 0;
        bool seenTransparent = false;
        for (const MeshBatch& b : nullRenderer(s.e)->lastFrame().meshBatches) {
            ASSERT_FALSE(b.instances.empty());
            if (b.material.transparent)
                seenTransparent = true;
            else
                EXPECT_FALSE(seenTransparent) << "opaque batches first";
            for (const MeshInstance& in : b.instances) {
                // Undoes z = 5 + i; rounding absorbs float error, since a plain cast would cut
                // 6.9999 down to 6.
                const int i = static_cast<int>(std::lround(in.world[3].z - 5));
                ASSERT_GE(i, 0);
                ASSERT_LT(i, 60);
                EXPECT_EQ(b.material.id, mats[i % 3]->id());
                // Compares only box or not box, because a distant sphere may be drawn with one of
                // its coarser meshes.
                EXPECT_EQ(b.mesh == &builtinMesh(BuiltinMesh::Box), i % 2 == 1);
                ++instances;
            }
        }
        // The fourth direction is 180 degrees, which puts every object behind the camera.
        if (frame % 4 == 3)
            EXPECT_EQ(instances, 0u) << "looking away";
        else
            EXPECT_GT(instances, 0u);
    }
    EXPECT_EQ(steadyAllocations, 0u);
}

// A message that blinks (its element in the frame one frame, gone the next) must keep drawing its
// own text in its own place and, once warm, allocate nothing, long text included; on screen and
// in the world alike.
TEST(RenderSystem, ABlinkingTextKeepsItsStorage) {
    Engine e;
    installNullBackends(e);
    GameObject* ui = e.createGameObject("Ui");
    ui->addComponent<Canvas>();
    auto addText = [&](const char* name, const char* words) {
        GameObject* g = e.createGameObject(name, &ui->transform());
        g->addComponent<RectTransform>();
        auto* t = g->addComponent<Text>();
        t->text = words;
        return g;
    };
    auto addLabel = [&](const char* name, const char* words) {
        GameObject* g = e.createGameObject(name);
        g->addComponent<TextLabel>()->text = words;
        return g;
    };
    addText("Distance", "DISTANCE 1234 M");
    // Placed between two steady texts, so when it goes the Speed text moves from index 2 to 1.
    // Storage tied to the index alone would then hand the long string to a slot that held another
    // one.
    GameObject* blink = addText("Objective", "OBJECTIVE COMPLETE, WELL FLOWN");
    addText("Speed", "A SPEED LABEL LONGER THAN A SHORT STRING");
    addLabel("Sign", "+10");
    GameObject* blinkLabel = addLabel("Target", "TARGET: THE FAR END OF THE PARK");
    addLabel("Record", "THE BEST FLIGHT SO FAR ENDED HERE");
    std::uint64_t steady = 0;
    for (int frame = 0; frame < 12; ++frame) {
        // Switched outside the scope, so the cost of activating an object is not charged to
        // building the frame.
        blink->setActive(frame % 2 == 0);
        blinkLabel->setActive(frame % 2 == 0);
        {
            const alloc::Scope scope;
            e.frame(1.0 / 60);
            // Four frames let both the shown and the hidden state occur twice before counting
            // starts.
            if (frame >= 4) steady += scope.allocations();
        }
        const auto& els = nullRenderer(e)->lastFrame().uiElements;
        ASSERT_EQ(els.size(), frame % 2 == 0 ? 3u : 2u);
        EXPECT_EQ(els.back().text, "A SPEED LABEL LONGER THAN A SHORT STRING");
        if (frame % 2 == 0) {
            EXPECT_EQ(els[1].text, "OBJECTIVE COMPLETE, WELL FLOWN");
        }
        // World labels come in the order they were enabled: compare them as a set.
        std::vector<std::string> labels;
        for (const WorldText& t : nullRenderer(e)->lastFrame().worldTexts)
            labels.push_back(t.text);
        std::sort(labels.begin(), labels.end());
        std::vector<std::string> expected{"+10", "THE BEST FLIGHT SO FAR ENDED HERE"};
        // Index 1 keeps the list sorted, as the comparison needs: "+10", then "TARGET", then
        // "THE".
        if (frame % 2 == 0) expected.insert(expected.begin() + 1, "TARGET: THE FAR END OF THE PARK");
        EXPECT_EQ(labels, expected);
    }
    EXPECT_EQ(steady, 0u);
}
