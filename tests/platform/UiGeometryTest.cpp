// UI image geometry (fills, rotation) and text layout, without GL.
#include "platform/gl/UiGeometry.h"
#include "engine/core/AllocCounter.h"
#include "platform/gl/FontAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace booster;
using namespace booster::gl;

namespace {

// With sides of 100 the coordinates read as percentages, and a fill amount times 10000 is the area
// to expect.
UiElement rect100() {
    UiElement e;
    e.min = {0, 0};
    e.max = {100, 100};
    return e;
}

// Whether point (x, y) lies inside any triangle.
bool covered(const std::vector<SpriteVertex>& v, float x, float y) {
    // The list is plain triangles, three vertices each with no sharing; leftover vertices that
    // make no whole triangle are ignored.
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        // The cross product's sign tells on which side of the edge from a to b the point lies; 0
        // means on its line.
        auto side = [&](const SpriteVertex& a, const SpriteVertex& b) {
            return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        };
        const float d1 = side(v[i], v[i + 1]), d2 = side(v[i + 1], v[i + 2]), d3 = side(v[i + 2], v[i]);
        // A point inside has the same sign for all three edges, whichever way the triangle winds.
        // Only mixed signs put it outside, so a point exactly on an edge counts as covered.
        const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

} // namespace

// The area alone would accept a fill of the right size in the wrong place, so most cases also name
// a point on either side of the fill's edge. Flipping only the origin or the direction swaps which
// side must be covered.
TEST(UiGeometry, FillAreasFollowTheFillAmount) {
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float area;   // of the 100 x 100 rectangle
        Vec2 inside;  // a point that must be filled
        Vec2 outside; // and one that must not
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, true, 0.3f, 3000, {10, 50}, {50, 50}},
        {FillMethod::Horizontal, 1, true, 0.3f, 3000, {90, 50}, {50, 50}},
        {FillMethod::Vertical, 0, true, 0.25f, 2500, {50, 10}, {50, 50}},
        {FillMethod::Vertical, 1, true, 0.25f, 2500, {50, 90}, {50, 50}},
        // Radial 360 from the bottom, clockwise: the first quarter sweeps over the lower-left.
        {FillMethod::Radial360, 0, true, 0.25f, 2500, {20, 20}, {80, 20}},
        {FillMethod::Radial360, 0, false, 0.25f, 2500, {80, 20}, {20, 20}},
        {FillMethod::Radial360, 2, true, 0.5f, 5000, {80, 50}, {20, 50}},
        {FillMethod::Radial360, 0, true, 1.0f, 10000, {50, 99}, {-1, -1}},
        // Radial 90 about the lower-left corner: half of it is the triangle below the diagonal
        // when clockwise (starting from the top edge it sweeps towards the bottom edge).
        {FillMethod::Radial90, 0, true, 0.5f, 5000, {60, 90}, {90, 10}},
        {FillMethod::Radial90, 0, false, 0.5f, 5000, {90, 10}, {60, 90}},
        {FillMethod::Radial180, 0, true, 0.5f, 5000, {20, 50}, {80, 50}},
        {FillMethod::Radial180, 0, true, 0.0f, 0, {-1, -1}, {50, 50}},
    };
    for (const Case& c : cases) {
        UiElement e = rect100();
        e.filled = true;
        e.fillMethod = c.method;
        e.fillOrigin = c.origin;
        e.fillClockwise = c.clockwise;
        e.fillAmount = c.amount;
        std::vector<SpriteVertex> v;
        imageTriangles(e, v);
        const std::string what = "method " + std::to_string(static_cast<int>(c.method)) + " origin " +
                                 std::to_string(c.origin) + (c.clockwise ? " cw " : " ccw ") +
                                 std::to_string(c.amount);
        // The tolerance of 1 is a ten-thousandth of the rectangle and leaves room for float
        // rounding in the cut corners.
        EXPECT_NEAR(trianglesArea(v), c.area, 1.0f) << what;
        // A negative x marks a point that does not exist for the case: a full fill has no
        // uncovered point, an empty one no covered point.
        if (c.inside.x >= 0) {
            EXPECT_TRUE(covered(v, c.inside.x, c.inside.y)) << what;
        }
        if (c.outside.x >= 0) {
            EXPECT_FALSE(covered(v, c.outside.x, c.outside.y)) << what;
        }
    }
}

TEST(UiGeometry, TextureCoordinatesFollowTheFillAndRotationKeepsTheArea) {
    UiElement e = rect100();
    // uvRect is x, y, width and height, so the sprite takes u from 0.5 to 1. Half of that range
    // ends at 0.5 + 0.5 * 0.5 = 0.75; a fill that squeezed the whole sprite into half the width
    // would reach 1.
    e.uvRect = {0.5f, 0, 0.5f, 1};
    e.filled = true;
    e.fillAmount = 0.5f;
    std::vector<SpriteVertex> v;
    imageTriangles(e, v);
    float maxU = 0;
    for (const auto& p : v)
        maxU = std::max(maxU, p.u);
    EXPECT_FLOAT_EQ(maxU, 0.75f) << "half the width shows half the sprite region";

    UiElement r = rect100();
    r.rotation = 45;
    // imageTriangles appends to the list, so the earlier element's triangles have to go first.
    v.clear();
    imageTriangles(r, v);
    EXPECT_NEAR(trianglesArea(v), 10000, 1);
    float top = -1e9f;
    for (const auto& p : v)
        top = std::max(top, p.y);
    // The square turns about its centre at (50, 50). Half its diagonal is about 70.71, so the
    // highest corner lands at y = 120.71.
    EXPECT_NEAR(top, 50 + 50 * std::sqrt(2.0f), 0.01f) << "a corner points up";
}

TEST(UiGeometry, ASlicedImageKeepsItsCornersAndStretchesTheMiddle) {
    // A 300 x 100 button from a sprite whose outer quarter is border: 20 px corners on screen.
    UiElement e;
    e.min = {0, 0};
    e.max = {300, 100};
    e.uvRect = {0.5f, 0, 0.5f, 1}; // the sprite's part of the texture
    e.sliced = true;
    e.slice = {20, 20, 20, 20};
    // Borders are given twice: `slice` in screen pixels and `sliceUv` as fractions of the sprite's
    // part of the texture, not of the whole texture.
    e.sliceUv = {0.25f, 0.25f, 0.25f, 0.25f};
    std::vector<SpriteVertex> v;
    imageTriangles(e, v);
    EXPECT_NEAR(trianglesArea(v), 30000, 0.5f) << "the rectangle is covered once";
    // Three columns by three rows, each cell two triangles of three vertices: 54 in all.
    ASSERT_EQ(v.size(), 9u * 6u);
    // Texture coordinates at a few screen points: the corner is the sprite's corner texel for texel,
    // the middle spans the sprite's middle half.
    auto uvAt = [&](float x, float y) {
        // Exact comparison of floats works here because the cell edges are small whole numbers
        // such as 20 and 300 - 20.
        for (const SpriteVertex& p : v)
            if (p.x == x && p.y == y) return Vec2(p.u, p.v);
        // ADD_FAILURE does not stop the test, so a value no vertex should have is returned and the
        // caller's comparison fails too.
        ADD_FAILURE() << "no vertex at " << x << ", " << y;
        return Vec2(-1, -1);
    };
    EXPECT_EQ(uvAt(0, 0), Vec2(0.5f, 0));
    // The border's 0.25 is scaled by the sprite's width of 0.5 in u, giving 0.625. In v the sprite
    // spans the full texture, so 0.25 stays.
    EXPECT_EQ(uvAt(20, 20), Vec2(0.5f + 0.5f * 0.25f, 0.25f));
    EXPECT_EQ(uvAt(280, 80), Vec2(0.5f + 0.5f * 0.75f, 0.75f));
    EXPECT_EQ(uvAt(300, 100), Vec2(1, 1));

    // Borders that take the whole height leave no middle row: nothing is drawn twice.
    e.slice = {20, 50, 20, 50};
    v.clear();
    imageTriangles(e, v);
    EXPECT_NEAR(trianglesArea(v), 30000, 0.5f);
    // Top and bottom borders of 50 use up the height of 100. The middle row is left out and not
    // sent as flat triangles, so 3 columns by 2 rows give 36 vertices.
    EXPECT_EQ(v.size(), 6u * 6u);
}

TEST(RichText, TagsColourRunsAndBadInputStaysText) {
    const Color base = Color::white();
    // The result is a list of lines, each a list of runs with one colour. The two colour changes
    // split the first line into three runs; the line break starts a new list.
    auto lines = parseRichText("a<color=#FF0000>b</color>c\nd", base);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].size(), 3u);
    EXPECT_EQ(lines[0][1].text, U"b");
    EXPECT_EQ(lines[0][1].color, Color(1, 0, 0, 1));
    EXPECT_EQ(lines[0][2].color, base);
    EXPECT_EQ(lines[1][0].text, U"d");

    lines = parseRichText("<b>x</b> <size=20>y</size> <unknown> <color=#zz>", base);
    ASSERT_EQ(lines.size(), 1u);
    // Bold and size tags are dropped without a trace, while an unknown tag and a colour that does
    // not parse stay as typed. No colour changes, so all of it is in the first run.
    EXPECT_EQ(lines[0][0].text, U"x y <unknown> <color=#zz>");

    // C3 A9 is a valid two-byte sequence. FF can never occur in UTF-8, and the last C3 lacks its
    // second byte; each of the two becomes one replacement character.
    lines = parseRichText("caf\xC3\xA9 \xFF\xC3", base);
    EXPECT_EQ(lines[0][0].text, U"caf\u00E9 \uFFFD\uFFFD") << "bad UTF-8 becomes replacement characters";
    lines = parseRichText("</color>", base);
    EXPECT_EQ(lines[0][0].text, U"</color>") << "a close without an open is text";
}

// These tests measure a real font, so their expectations are ranges or comparisons with another
// layout and not exact glyph sizes.
class FontLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string path = FontAtlas::defaultFontPath();
        // Without the font there is nothing to measure, so the tests are skipped. A font that is
        // found but does not load is a failure.
        if (path.empty()) GTEST_SKIP() << "no DejaVu Sans on this system";
        std::string error;
        ASSERT_TRUE(font.load(path, error)) << error;
    }
    FontAtlas font;
};

TEST_F(FontLayout, AlignmentPlacesTheTextInsideItsRectangle) {
    const float w = font.textWidth("Hello", 20);
    EXPECT_GT(w, 30);
    EXPECT_LT(w, 80);
    // The width of a text with several lines is that of its widest line, not their sum.
    EXPECT_NEAR(font.textWidth("Hello\nHello world", 20), font.textWidth("Hello world", 20), 1e-3);
    EXPECT_NEAR(font.textWidth("<color=#00FF00>Hello</color>", 20), w, 1e-3) << "tags take no room";

    struct Case {
        TextAlignment a;
        float expectX0, expectX1; // where the glyphs' extent should start / end (approximately)
    };
    const Vec2 lo{0, 0}, hi{200, 100};
    for (TextAlignment a :
         {TextAlignment::UpperLeft, TextAlignment::MiddleCenter, TextAlignment::LowerRight}) {
        std::vector<SpriteVertex> v;
        font.layout("Hello", 20, a, lo, hi, Color::white(), v);
        // One quad of six vertices for each of the five letters.
        ASSERT_EQ(v.size(), 5u * 6u);
        // The extent starts inside out, so the first vertex replaces all four limits.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const auto& p : v)
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        // y runs up here, so upper text ends near y = 100 and lower text starts near 0. The
        // tolerances cover the space a font leaves around its glyphs.
        if (a == TextAlignment::UpperLeft) {
            EXPECT_NEAR(x0, 0, 3);
            EXPECT_LT(y1, 100.5f);
            EXPECT_GT(y1, 90);
        } else if (a == TextAlignment::MiddleCenter) {
            EXPECT_NEAR((x0 + x1) / 2, 100, 3);
            EXPECT_NEAR((y0 + y1) / 2, 50, 4);
        } else {
            EXPECT_NEAR(x1, 200, 3);
            EXPECT_GT(y0, -6);
            EXPECT_LT(y0, 6);
        }
    }
    std::vector<SpriteVertex> v;
    font.layout("  ", 20, TextAlignment::UpperLeft, lo, hi, Color::white(), v);
    EXPECT_TRUE(v.empty()) << "spaces draw nothing";
}

// A cached layout must give exactly what a fresh layout gives at the box's place, and must follow
// every change of what it was laid out from.
TEST_F(FontLayout, CachedLayoutMatchesAFreshOneThroughEachChange) {
    struct Step {
        const char* what;
        std::string text;
        float size;
        TextAlignment alignment;
        Vec2 min, max;
        Color color;
    };
    const Color white = Color::white(), red(1, 0, 0, 1);
    const Step steps[] = {
        {"first", "98 M", 20, TextAlignment::MiddleLeft, {10, 10}, {200, 40}, white},
        {"moved box", "98 M", 20, TextAlignment::MiddleLeft, {30, 50}, {220, 80}, white},
        {"text", "99 M", 20, TextAlignment::MiddleLeft, {30, 50}, {220, 80}, white},
        {"size", "99 M", 24, TextAlignment::MiddleLeft, {30, 50}, {220, 80}, white},
        {"alignment", "99 M", 24, TextAlignment::LowerRight, {30, 50}, {220, 80}, white},
        {"box size", "99 M", 24, TextAlignment::LowerRight, {30, 50}, {300, 90}, white},
        {"colour", "99 M", 24, TextAlignment::LowerRight, {30, 50}, {300, 90}, red},
        {"rich text",
         "a<color=#00FF00>b</color>\nc",
         24,
         TextAlignment::UpperCenter,
         {0, 0},
         {100, 100},
         red},
    };
    // One cache serves all the steps, and each of the first seven differs from the one before in a
    // single input. A change the cache failed to notice would return the previous step's layout.
    TextLayoutCache cache;
    for (const Step& s : steps) {
        std::vector<SpriteVertex> fresh, cached;
        font.layout(s.text, s.size, s.alignment, s.min, s.max, s.color, fresh);
        cache.layout(font, s.text, s.size, s.alignment, s.min, s.max, s.color, cached);
        // Fatal, because the loop below indexes both lists by the size of the fresh one.
        ASSERT_EQ(cached.size(), fresh.size()) << s.what;
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            // Positions get a small tolerance for float rounding, since the box's place enters
            // into them. Texture coordinates and colours do not depend on that place and must
            // match exactly.
            EXPECT_NEAR(cached[i].x, fresh[i].x, 1e-3f) << s.what;
            EXPECT_NEAR(cached[i].y, fresh[i].y, 1e-3f) << s.what;
            EXPECT_EQ(cached[i].u, fresh[i].u) << s.what;
            EXPECT_EQ(cached[i].r, fresh[i].r) << s.what;
            EXPECT_EQ(cached[i].g, fresh[i].g) << s.what;
        }
    }
}

TEST_F(FontLayout, SteadyTextLaysOutWithoutAllocating) {
    std::vector<SpriteVertex> out;
    TextLayoutCache cache;
    const std::string texts[] = {"<color=#FFD700>+10</color>", "111K M/H", "TANK 1"};
    // The warm-up lets the buffers grow to the size these texts need. clear() keeps a vector's
    // capacity, so the measured round can reuse it.
    for (int warm = 0; warm < 2; ++warm)
        for (const std::string& t : texts) {
            out.clear();
            font.layout(t, 20, TextAlignment::MiddleCenter, {0, 0}, {100, 30}, Color::white(), out);
            // Appends behind the layout just made, so `out` is warmed up for both results
            // together.
            cache.layout(font, t, 20, TextAlignment::MiddleCenter, {0, 0}, {100, 30}, Color::white(), out);
            font.textWidth(t, 20);
        }
    alloc::Scope scope;
    for (const std::string& t : texts) {
        out.clear();
        font.layout(t, 20, TextAlignment::MiddleCenter, {0, 0}, {100, 30}, Color::white(), out);
        // The box has moved by 5 in both axes but is still 100 x 30. The single cache also meets
        // another text on each pass, so it has to lay out again without allocating.
        cache.layout(font, t, 20, TextAlignment::MiddleCenter, {5, 5}, {105, 35}, Color::white(), out);
        font.textWidth(t, 20);
    }
    EXPECT_EQ(scope.allocations(), 0u);
}

TEST_F(FontLayout, AReservedSlotTakesNewTextsWithoutAllocating) {
    // What a renderer's slot meets in play: a label, then a tip of three lines in the same slot.
    TextLayoutCache cache;
    // This test has no warm-up round: the room comes from the two reserve calls, made before the
    // counting starts. The vertex list needs six entries for each character.
    cache.reserve(kTextRoom);
    std::vector<SpriteVertex> out;
    out.reserve(kTextRoom * 6);
    // Built before the scope opens, since constructing the longer strings may allocate by itself.
    const std::string texts[] = {
        "+10", "TAP TO LAUNCH THE ROCKET.\nHOLD TO AIM: THE NOSE SWINGS.\nLET GO TO BOOST THAT WAY.",
        "<color=#FFD700>OBJECTIVE COMPLETE</color>"};
    alloc::Scope scope;
    for (const std::string& t : texts) {
        out.clear();
        cache.layout(font, t, 20, TextAlignment::MiddleCenter, {0, 0}, {300, 90}, Color::white(), out);
        // Guards against a false pass: a layout that produced nothing would not allocate either.
        EXPECT_FALSE(out.empty()) << t;
    }
    EXPECT_EQ(scope.allocations(), 0u);
}
