// Where the UI atlas puts pictures and the border each one gets.
#include "platform/gl/UiAtlas.h"

#include <gtest/gtest.h>

using namespace booster;
using booster::gl::UiAtlas;

namespace {

// Each rectangle is grown by its border before the test, so two pictures must be at least 2 *
// kPadding apart. The comparisons are strict: borders that just touch do not overlap.
bool overlap(const UiAtlas::Region& a, const UiAtlas::Region& b) {
    const int p = UiAtlas::kPadding;
    return a.x - p < b.x + b.width + p && b.x - p < a.x + a.width + p && a.y - p < b.y + b.height + p &&
           b.y - p < a.y + a.height + p;
}

} // namespace

TEST(UiAtlas, PicturesAndTheirBordersNeitherOverlapNorLeaveTheAtlas) {
    UiAtlas atlas(256, 256);
    std::vector<UiAtlas::Region> placed;
    // A tall picture opens the first shelf; smaller ones fill it and the shelves below.
    const int sizes[][2] = {{100, 120}, {64, 64}, {64, 64}, {30, 120},
                            {64, 64},   {64, 64}, {64, 64}, {16, 16}};
    for (const auto& s : sizes) {
        // The region is the picture alone. Its border lies outside, which is why the bounds checks
        // below add the padding on each side.
        const UiAtlas::Region r = atlas.place(s[0], s[1]);
        ASSERT_TRUE(r.valid()) << s[0] << "x" << s[1];
        EXPECT_EQ(r.width, s[0]);
        EXPECT_EQ(r.height, s[1]);
        EXPECT_GE(r.x - UiAtlas::kPadding, 0);
        EXPECT_GE(r.y - UiAtlas::kPadding, 0);
        EXPECT_LE(r.x + r.width + UiAtlas::kPadding, 256);
        EXPECT_LE(r.y + r.height + UiAtlas::kPadding, 256);
        for (const UiAtlas::Region& o : placed)
            EXPECT_FALSE(overlap(r, o)) << s[0] << "x" << s[1];
        placed.push_back(r);
    }
}

TEST(UiAtlas, APictureThatDoesNotFitGetsNoPlaceAndSpoilsNothing) {
    UiAtlas atlas(64, 64);
    EXPECT_FALSE(atlas.place(64, 8).valid()) << "no room for its border";
    EXPECT_FALSE(atlas.place(0, 8).valid());
    ASSERT_TRUE(atlas.place(40, 40).valid());
    // About 24 texels are left beside the 40 x 40 picture and as many below it, too few for 30.
    // The refused request must not use up that space, or the 20 x 20 one after it would fail.
    EXPECT_FALSE(atlas.place(30, 30).valid()) << "neither beside nor below";
    EXPECT_TRUE(atlas.place(20, 20).valid()) << "a smaller one still fits beside";
}

TEST(UiAtlas, CoordinatesMapOntoThePictureAndAPointOntoItsCentre) {
    UiAtlas atlas(200, 100);
    // Takes the first place, so the picture under test lies away from the atlas's corner and a
    // mapping that forgot the offset would fail.
    atlas.place(18, 8);
    const UiAtlas::Region r = atlas.place(40, 20);
    ASSERT_TRUE(r.valid());
    const UiAtlas::Mapping m = atlas.mapping(r);
    // The mapping yields fractions of the whole atlas; multiplying by its 200 x 100 size turns
    // them back into texels.
    const Vec2 lo = m.apply({0, 0}), hi = m.apply({1, 1});
    EXPECT_FLOAT_EQ(lo.x * 200, static_cast<float>(r.x));
    EXPECT_FLOAT_EQ(lo.y * 100, static_cast<float>(r.y));
    EXPECT_FLOAT_EQ(hi.x * 200, static_cast<float>(r.x + 40));
    EXPECT_FLOAT_EQ(hi.y * 100, static_cast<float>(r.y + 20));

    std::vector<gl::SpriteVertex> v(3, gl::SpriteVertex{0, 0, 0, 0, 0, 1, 1, 1, 1});
    v[1].u = 1, v[1].v = 1;
    v[2].u = 0.5f, v[2].v = 0.25f;
    // Vertices 1 and 2 start with different coordinates, yet both must end at the picture's
    // centre, 20 texels across and 10 down from its corner.
    UiAtlas::remap(v, 1, atlas.pointAt(r));
    EXPECT_EQ(v[0].u, 0) << "vertices before `first` stay";
    for (int i : {1, 2}) {
        EXPECT_FLOAT_EQ(v[i].u * 200, static_cast<float>(r.x) + 20);
        EXPECT_FLOAT_EQ(v[i].v * 100, static_cast<float>(r.y) + 10);
    }
}

TEST(UiAtlas, TheBorderRepeatsTheEdgeTexels) {
    // 2 x 2 texels: a b / c d, one byte each standing for the texel's red.
    const std::uint8_t px[] = {1, 0, 0, 255, 2, 0, 0, 255, 3, 0, 0, 255, 4, 0, 0, 255};
    std::vector<std::uint8_t> out;
    UiAtlas::padded(px, 2, 2, out);
    ASSERT_EQ(out.size(), 4u * 4u * 4u);
    // The red values of the 4 x 4 result, row by row. Each corner texel of the border repeats the
    // nearest picture texel, so a 2 x 2 picture turns into four blocks of 2 x 2.
    const int expected[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Four bytes a texel: the index is the texel's red, and 3 further on is its alpha.
            EXPECT_EQ(out[static_cast<std::size_t>((y * 4 + x) * 4)], expected[y][x]) << x << "," << y;
            EXPECT_EQ(out[static_cast<std::size_t>((y * 4 + x) * 4 + 3)], 255);
        }
}
