// A scene made of the engine's own components, run through the engine's frame and drawn by the
// GL platform: what a player sees, end to end.
#include "GlTestSupport.h"

#include "engine/core/Report.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextLabel.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

using namespace booster;
using booster::testing::meanColor;
using booster::testing::OffscreenGl;

namespace {

// Builds one scene of boxes, a line, particles, a world label and canvas elements, runs it through
// the engine for a few frames, then checks the finished picture by colour. The two helpers create
// the boxes and the UI elements. World points are turned into picture pixels through the scene's
// own camera, while the UI bar is checked at fixed pixel positions, so changing the picture size
// or a component's place means changing the matching check.
constexpr int kW = 360, kH = 640;

GameObject* box(Engine& e, const char* name, Vec3 at, Color c) {
    auto* m = e.assets().create<Material>(std::string(name) + "Material");
    m->color = c;
    GameObject* g = e.createGameObject(name);
    g->transform().setLocalPosition(at);
    g->transform().setLocalScale(Vec3(1.5f));
    g->addComponent<MeshRenderer>()->material = Ref<Material>(m);
    return g;
}

// Both anchors sit on the canvas's lower-left corner, so the size delta is the full size and the
// anchored position is measured from that corner. The middle pivot makes that position the
// element's centre.
RectTransform* uiElement(Engine& e, Transform* canvas, const char* name, Vec2 centre, Vec2 size) {
    GameObject* g = e.createGameObject(name, canvas);
    auto* r = g->addComponent<RectTransform>();
    r->setAnchorMin({0, 0});
    r->setAnchorMax({0, 0});
    r->setPivot({0.5f, 0.5f});
    r->setSizeDelta(size);
    r->setAnchoredPosition(centre);
    return r;
}

} // namespace

TEST(GlScene, ComponentsOfAPlayedSceneReachThePicture) {
    OffscreenGl gl(kW, kH);
    // Skips by returning from the test body, so it has to come before anything that needs the
    // platform or renderer.
    BOOSTER_REQUIRE_GL(gl);
    Engine& e = gl.engine;

    GameObject* camObject = e.createGameObject("Main Camera");
    camObject->setTag("MainCamera");
    camObject->transform().setLocalPosition({0, 2, -10});
    Camera* cam = camObject->addComponent<Camera>();
    GameObject* env = e.createGameObject("Environment");
    env->addComponent<Light>();
    env->addComponent<RenderSettings>()->sky = true;

    box(e, "Red", {-2.5f, 1, 0}, Color(0.9f, 0.1f, 0.1f));
    box(e, "Green", {0, 1, 0}, Color(0.1f, 0.9f, 0.1f));
    box(e, "Blue", {2.5f, 1, 0}, Color(0.1f, 0.2f, 0.95f));

    GameObject* line = e.createGameObject("Line");
    auto* lr = line->addComponent<LineRenderer>();
    lr->setPositions({{-3, 4, 0}, {3, 4, 0}});
    lr->startWidth = lr->endWidth = 0.3f;
    // The first list pairs colours with positions along the line, the second alphas with
    // positions; alpha stays 1 from end to end.
    lr->colorGradient.setKeys({{Color(1, 0, 1), 0}, {Color(0, 1, 1), 1}}, {{1, 0}, {1, 1}});

    GameObject* burst = e.createGameObject("Burst");
    burst->transform().setLocalPosition({0, 6.5f, 0});
    auto* ps = burst->addComponent<ParticleSystem>();
    ps->main.loop = false;
    ps->main.playOnAwake = false;
    ps->main.startSpeed = {0.5f, 1.0f};
    // Three frames of 1/60 s age the burst by 0.05 s, far below this lifetime, and at speed 1 a
    // particle drifts only about 0.05 units.
    ps->main.startLifetime = {10, 10};
    ps->main.startSize = {0.6f, 0.6f};
    ps->main.startColor = Color(1, 0.95f, 0.1f, 1);
    // With emission off and playOnAwake false, the particles come from the explicit emit(40).
    ps->emission.enabled = false;
    ps->emit(40);

    GameObject* label = e.createGameObject("Label");
    // Boxes are scaled to 1.5, so z -0.8 puts the text on the camera's side of the green box.
    label->transform().setLocalPosition({0, 1, -0.8f});
    auto* tl = label->addComponent<TextLabel>();
    tl->text = "GO";
    tl->color = Color::black();
    tl->fontSize = 0.8f;

    // A canvas of the portrait reference size: UI units are three screen pixels here.
    GameObject* canvasObject = e.createGameObject("Canvas");
    canvasObject->addComponent<Canvas>();
    RectTransform* title = uiElement(e, &canvasObject->transform(), "Title", {540, 1750}, {1000, 200});
    auto* text = title->gameObject().addComponent<Text>();
    text->text = "BOOSTER 42";
    text->fontSize = 130;
    text->alignment = TextAlignment::MiddleCenter;
    RectTransform* barRect = uiElement(e, &canvasObject->transform(), "Bar", {540, 210}, {840, 180});
    auto* bar = barRect->gameObject().addComponent<Image>();
    bar->color = Color(1, 0.5f, 0, 1);
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->setFillAmount(0.5f);

    for (int i = 0; i < 3; ++i)
        e.frame(1.0 / 60);
    const gl::Picture p = gl.renderer->lastFrame();
    ASSERT_EQ(p.width, kW);
    // Saved before the colour checks, so a picture exists even when one of them fails.
    ASSERT_TRUE(gl.platform->screenshot(booster::testing::testOutputDir() + "/gl-component-scene.png"));

    auto at = [&](Vec3 world) {
        const Vec3 s = cam->worldToScreenPoint(world); // pixels, origin lower-left
        // Screen y counts up from the bottom but picture rows count down from the top: y 0 becomes
        // row 639.
        const int x = static_cast<int>(s.x), y = kH - 1 - static_cast<int>(s.y);
        return meanColor(p, x - 2, y - 2, x + 3, y + 3);
    };
    // Green is sampled up and to the right of the box's centre, away from the label's letters at
    // (0, 1).
    const Color red = at({-2.5f, 1.5f, -0.76f}), green = at({0.5f, 1.6f, -0.76f}),
                blue = at({2.5f, 1.5f, -0.76f});
    // Comparing channels with each other, not with fixed values, tolerates shading by the light.
    EXPECT_GT(red.r, red.g + 0.3f);
    EXPECT_GT(green.g, green.r + 0.3f);
    EXPECT_GT(blue.b, blue.r + 0.3f);
    // x -2.8 is 0.2 of 6 units along the line, about 3%, so the colour is still nearly pure
    // magenta.
    const Color lineLeft = at({-2.8f, 4, 0}), lineRight = at({2.8f, 4, 0});
    EXPECT_GT(lineLeft.r, 0.7f);
    EXPECT_LT(lineLeft.g, 0.35f);
    EXPECT_GT(lineRight.g, 0.7f);
    EXPECT_LT(lineRight.r, 0.35f);
    // Pixels around a world point that pass a test.
    auto count = [&](Vec3 world, int half, auto test) {
        const Vec3 s = cam->worldToScreenPoint(world);
        const int cx = static_cast<int>(s.x), cy = kH - 1 - static_cast<int>(s.y);
        int n = 0;
        // The window is clipped to the picture; a half of 50 covers at most 100 by 100 pixels.
        for (int y = std::max(cy - half, 0); y < std::min(cy + half, kH); ++y)
            for (int x = std::max(cx - half, 0); x < std::min(cx + half, kW); ++x)
                n += test(p.pixel(x, y)) ? 1 : 0;
        return n;
    };
    EXPECT_GT(count(Vec3(0, 6.5f, 0), 50,
                    [](const std::uint8_t* c) { return c[0] > 200 && c[1] > 190 && c[2] < 120; }),
              300)
        << "the particle burst";
    EXPECT_GT(count(Vec3(0, 1, -0.8f), 25,
                    [](const std::uint8_t* c) { return c[0] < 60 && c[1] < 60 && c[2] < 60; }),
              100)
        << "the black world label over the green box";
    // The bar: 280 px wide at its centre (180, 70), filled over its left half.
    const Color barLeft = meanColor(p, 60, kH - 90, 160, kH - 50);
    const Color barRight = meanColor(p, 200, kH - 90, 300, kH - 50);
    EXPECT_NEAR(barLeft.r, 1, 0.05f);
    EXPECT_NEAR(barLeft.g, 0.5f, 0.05f);
    // The fill's orange has green 0.5 and blue 0, giving a sum near 0; a larger sum shows the
    // right half is not filled.
    EXPECT_GT(std::fabs(barRight.g - 0.5f) + std::fabs(barRight.b), 0.1f);
    const nlohmann::json report = ReportSections::of(e).collect();
    ASSERT_TRUE(report.contains("renderer"));
    // Matches the three boxes. The contains check must come first, as indexing a const json with a
    // missing key is undefined.
    EXPECT_EQ(report["renderer"]["instances"], 3);
}
