// A sliced image keeps its sprite's borders at their size, scaled with the canvas, whatever the
// shape of its rectangle.
#include "UiFixture.h"
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

namespace booster::test {
namespace {

TEST_F(UiFixture, SlicedBordersFollowTheCanvasScaleAndShrinkAlikeWhenTheyDoNotFit) {
    auto* sprite = e.assets().create<Sprite>("Panel");
    sprite->width = sprite->height = 128;
    sprite->border = {40, 40, 40, 40};
    struct Case {
        const char* what;
        Vec2 screen; // the canvas's reference is 1080 x 1920
        Vec2 size;   // the image's, in UI units
        float slice; // each border on screen, pixels
    } cases[] = {
        {"at the reference size, a texel to a pixel", {1080, 1920}, {600, 150}, 40},
        {"a half-size screen halves the borders", {540, 960}, {600, 150}, 20},
        {"a pill lower than its two borders: all four shrink alike", {1080, 1920}, {600, 60}, 30},
    };
    for (const Case& c : cases) {
        e.setScreenSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        Image* img = image(c.what, nullptr, {300, 300}, c.size);
        img->sprite = sprite;
        img->type = ImageType::Sliced;
        e.frame(1.0 / 60);
        const UiElement* el = nullptr;
        for (const UiElement& u : nullRenderer(e)->lastFrame().uiElements)
            if (u.texture == sprite->texture()) el = &u;
        ASSERT_NE(el, nullptr) << c.what;
        EXPECT_TRUE(el->sliced) << c.what;
        EXPECT_FLOAT_EQ(el->slice.x, c.slice) << c.what;
        EXPECT_FLOAT_EQ(el->slice.y, c.slice) << c.what;
        EXPECT_FLOAT_EQ(el->sliceUv.x, 40.0f / 128) << c.what;
        e.destroyImmediate(&img->gameObject());
    }
}

} // namespace
} // namespace booster::test
