// What keeps the booster in view: renderers between the main camera and the booster, or standing
// in its lane nearer than it, are drawn see-through and come back once clear; the hidden-frame
// count is what still covered the booster's centre.
#include "FlightFixture.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/flight/SightFade.h"

namespace booster::test {
namespace {

struct Sight : FlightFixture {
    SightFade* fade = nullptr;
    // The rocket is at (0, 50, 10); the camera 15 behind and 5 above it.
    Sight() {
        GameObject* cam = e.createGameObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition(Vec3(0, 55, -5));
        cam->addComponent<Camera>();
        fade = cam->addComponent<SightFade>();
        fade->fadeAlpha = 0.3f;
        fade->restoreRate = 2;
        frames(1);
    }
    MeshRenderer* cube(const Vec3& at, const Vec3& scale = Vec3(1)) {
        GameObject* g = e.createGameObject("Block");
        g->transform().setPosition(at);
        g->transform().setLocalScale(scale);
        return g->addComponent<MeshRenderer>();
    }
};

TEST(SightFadeMath, TheLineCrossesARendererByItsOwnTurnedAndScaledBox) {
    Engine e;
    struct Case {
        const char* what;
        Vec3 position, rotation, scale;
        bool crosses;
    };
    // The segment runs from (0, 0, -10) to (0, 0, 10) along z.
    const Case cases[] = {
        {"straddling it", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, true},
        {"beside it", {2, 0, 0}, {0, 0, 0}, {1, 1, 1}, false},
        {"beyond its end", {0, 0, 12}, {0, 0, 0}, {1, 1, 1}, false},
        {"a long bar across it, turned", {1.5f, 0, 0}, {0, 0, 0}, {4, 0.2f, 0.2f}, true},
        {"the same bar turned along x to point away", {1.5f, 0, 0}, {0, 90, 0}, {4, 0.2f, 0.2f}, false},
        {"flattened to nothing", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        GameObject* g = e.createGameObject(c.what);
        g->transform().setPosition(c.position);
        g->transform().setRotation(math::euler(c.rotation));
        g->transform().setLocalScale(c.scale);
        auto* r = g->addComponent<MeshRenderer>();
        EXPECT_EQ(SightFade::crosses(*r, Vec3(0, 0, -10), Vec3(0, 0, 10)), c.crosses) << c.what;
    }
}

TEST_F(Sight, ABlockOnTheLineOfSightFadesAtOnceAndComesBackWhenClear) {
    MeshRenderer* block = cube(Vec3(0, 52.5f, 2.5f), Vec3(3, 3, 1));
    MeshRenderer* aside = cube(Vec3(8, 52.5f, 2.5f));
    frames(1);
    EXPECT_FLOAT_EQ(block->color.a, 0.3f);
    EXPECT_FLOAT_EQ(aside->color.a, 1);
    EXPECT_EQ(fade->hiddenFrames(), 0);

    block->transform().setPosition(Vec3(8, 60, 2.5f));
    frames(1);
    EXPECT_GT(block->color.a, 0.3f);
    EXPECT_LT(block->color.a, 1) << "it comes back gradually";
    frames(30); // half a second at restoreRate 2
    EXPECT_FLOAT_EQ(block->color.a, 1);
}

TEST_F(Sight, WithoutFadingTheFramesInWhichTheRocketIsCoveredAreCounted) {
    fade->fadeAlpha = 1;
    MeshRenderer* block = cube(Vec3(0, 52.5f, 2.5f), Vec3(3, 3, 1));
    frames(5);
    EXPECT_EQ(fade->hiddenFrames(), 5);
    block->setEnabled(false);
    frames(3);
    EXPECT_EQ(fade->hiddenFrames(), 5);
    // The rocket's own parts never hide it.
    block->setEnabled(true);
    block->transform().setParent(&rocket()->transform());
    frames(2);
    EXPECT_EQ(fade->hiddenFrames(), 5);
}

TEST_F(Sight, TheLaneNearerThanTheRocketFadesButTheGroundAndWhatLiesBeyondDoNot) {
    fade->laneHalfWidth = 4;
    fade->groundTop = 44;
    MeshRenderer* passedCrate = cube(Vec3(0, 45, 2), Vec3(2, 2, 2)); // below the line, nearer than the rocket
    MeshRenderer* sideTower = cube(Vec3(12, 45, 2), Vec3(2, 2, 2));  // outside the lane
    MeshRenderer* ground = cube(Vec3(0, 43, 2), Vec3(10, 1, 10));    // under groundTop
    MeshRenderer* ahead = cube(Vec3(0, 45, 20), Vec3(2, 2, 2));      // beyond the rocket
    frames(1);
    EXPECT_FLOAT_EQ(passedCrate->color.a, 0.3f);
    EXPECT_FLOAT_EQ(sideTower->color.a, 1);
    EXPECT_FLOAT_EQ(ground->color.a, 1);
    EXPECT_FLOAT_EQ(ahead->color.a, 1);
    EXPECT_EQ(fade->hiddenFrames(), 0);
}

TEST_F(Sight, AFadedBoxAroundTheCameraVanishesInsteadOfVeilingTheScreen) {
    MeshRenderer* around = cube(Vec3(0, 55, -4), Vec3(4, 4, 4));
    frames(1);
    EXPECT_FLOAT_EQ(around->color.a, 0);
}

} // namespace
} // namespace booster::test
