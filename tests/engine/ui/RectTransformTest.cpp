#include "UiFixture.h"

using namespace booster;
using booster::test::UiFixture;

namespace {

struct AnchorSetup {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot;
};

// The set-ups the game's windows use: centred, top-left corner anchors, stretch in both axes,
// stretch along one edge (the list windows' content: top edge when scrolling rows, left edge when
// scrolling columns), and unusual pivots.
const AnchorSetup kSetups[] = {
    {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
    {"top-left corner", {0, 1}, {0, 1}, {0, 1}},
    {"bottom-left corner, centre pivot", {0, 0}, {0, 0}, {0.5f, 0.5f}},
    {"stretch both", {0, 0}, {1, 1}, {0.5f, 0.5f}},
    {"stretch top edge", {0, 1}, {1, 1}, {0.5f, 1}},
    {"stretch left edge", {0, 0}, {0, 1}, {0, 0.5f}},
    {"stretch, pivot top-right", {0, 0}, {1, 1}, {1, 1}},
    {"partial anchors, odd pivot", {0.2f, 0.1f}, {0.7f, 0.4f}, {0.3f, 0.8f}},
};

void expectNear(Vec2 a, Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

} // namespace

class RectTransformTest : public UiFixture {
  protected:
    void SetUp() override {
        // An 800x600 parent centred on the screen, pivot at its lower-left, so a child's corners
        // can be checked in world pixels independently of the child's own arithmetic.
        parent = element("Parent", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-400, -300}, {800, 600});
    }
    // Corner positions measured from the parent's lower-left corner, from the world corners.
    void corners(RectTransform* r, Vec2& lowerLeft, Vec2& upperRight) {
        Vec3 pc[4], c[4];
        parent->getWorldCorners(pc);
        r->getWorldCorners(c);
        lowerLeft = Vec2(c[0] - pc[0]);
        upperRight = Vec2(c[2] - pc[0]);
    }
    void checkConsistent(RectTransform* r, const AnchorSetup& s) {
        const Vec2 ps(800, 600);
        const Vec2 aMin = s.anchorMin * ps, aMax = s.anchorMax * ps;
        Vec2 ll, ur;
        corners(r, ll, ur);
        expectNear(ll - aMin, r->offsetMin(),
                   "offsetMin is the lower-left corner minus the lower-left anchor");
        expectNear(ur - aMax, r->offsetMax(),
                   "offsetMax is the upper-right corner minus the upper-right anchor");
        expectNear(ur - ll, r->rect().size(), "rect size is the drawn size");
        expectNear(r->rect().size() - (aMax - aMin), r->sizeDelta(),
                   "sizeDelta is size minus the anchor span");
        const Vec2 pivotPos = ll + (ur - ll) * s.pivot;
        const Vec2 reference = aMin + (aMax - aMin) * s.pivot;
        expectNear(pivotPos - reference, r->anchoredPosition(),
                   "anchoredPosition is the pivot from the reference");
    }
    RectTransform* parent = nullptr;
};

TEST_F(RectTransformTest, OffsetsAnchoredPositionAndSizeStayConsistentUnderEachOthersChanges) {
    for (const AnchorSetup& s : kSetups) {
        SCOPED_TRACE(s.name);
        RectTransform* r =
            element(s.name, &parent->transform(), s.anchorMin, s.anchorMax, s.pivot, {30, -20}, {120, 80});
        checkConsistent(r, s);

        // Moving the lower-left corner keeps the upper-right one.
        const Vec2 keptMax = r->offsetMax();
        r->setOffsetMin({-15, 25});
        expectNear(r->offsetMin(), {-15, 25}, "offsetMin as set");
        expectNear(r->offsetMax(), keptMax, "offsetMax kept");
        checkConsistent(r, s);

        // And the other way round.
        const Vec2 keptMin = r->offsetMin();
        r->setOffsetMax({40, 90});
        expectNear(r->offsetMax(), {40, 90}, "offsetMax as set");
        expectNear(r->offsetMin(), keptMin, "offsetMin kept");
        checkConsistent(r, s);

        // Moving by the anchored position moves both corners alike and keeps the size.
        const Vec2 size = r->rect().size();
        const Vec2 before = r->offsetMin();
        r->setAnchoredPosition(r->anchoredPosition() + Vec2(7, -3));
        expectNear(r->offsetMin(), before + Vec2(7, -3), "both corners follow the anchored position");
        expectNear(r->rect().size(), size, "size kept");
        checkConsistent(r, s);

        // Resizing by size delta grows about the pivot.
        r->setSizeDelta(r->sizeDelta() + Vec2(10, 20));
        checkConsistent(r, s);
    }
}

TEST_F(RectTransformTest, ListWindowPlacementByCornerOffsets) {
    // The vertical list: content stretched along the top edge of an 800x600 view, placed with
    // anchored position (-0.5 W, 0) and corner offsets (x, 0) / (x, rows * height).
    RectTransform* content =
        element("Content", &parent->transform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    content->setAnchoredPosition({-0.5f * 800, 0});
    content->setOffsetMin({content->offsetMin().x, 0});
    content->setOffsetMax({content->offsetMax().x, 150.0f * 7});
    EXPECT_NEAR(content->rect().height, 1050, 1e-3f);
    EXPECT_NEAR(content->offsetMin().y, 0, 1e-3f);
    checkConsistent(content, {"content", {0, 1}, {1, 1}, {0.5f, 1}});
}

TEST_F(RectTransformTest, StretchedChildFollowsItsParentsResize) {
    RectTransform* r =
        element("Fill", &parent->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    EXPECT_NEAR(r->rect().width, 780, 1e-3f);
    parent->setSizeDelta({1000, 600});
    canvas->layout();
    EXPECT_NEAR(r->rect().width, 980, 1e-3f);
    Vec3 c[4];
    r->getWorldCorners(c);
    Vec3 pc[4];
    parent->getWorldCorners(pc);
    EXPECT_NEAR(c[0].x - pc[0].x, 10, 1e-3f) << "still inset by 10 after the resize";
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    // Effects move UI objects through their Transform (world position in pixels).
    RectTransform* r = element("Icon", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50});
    EXPECT_NEAR(r->transform().position().x, 540, 1e-3f);
    EXPECT_NEAR(r->transform().position().y, 960, 1e-3f);
    r->transform().setPosition({600, 1000, 0});
    expectNear(r->anchoredPosition(), {60, 40}, "pulled from the transform");
    canvas->layout();
    EXPECT_NEAR(r->transform().position().x, 600, 1e-3f) << "layout keeps the moved position";
}

TEST(CanvasScale, ReferenceResolutionScalesToTheScreen) {
    const struct {
        Vec2 screen;
        float match;
        float scale;
    } cases[] = {
        {{1080, 1920}, 0.5f, 1.0f},
        {{540, 960}, 0.5f, 0.5f},
        {{720, 1280}, 0.0f, 720.0f / 1080},
        {{720, 1920}, 0.0f, 720.0f / 1080},
        {{720, 1920}, 1.0f, 1.0f},
        // Between the two ratios in log space: sqrt(0.5 * 1) for a half-width screen.
        {{540, 1920}, 0.5f, std::sqrt(0.5f)},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Canvas::scaleFor(c.screen, {1080, 1920}, c.match), c.scale, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    EXPECT_EQ(Canvas::scaleFor({0, 0}, {1080, 1920}, 0.5f), 1.0f)
        << "degenerate screens do not divide by zero";
}

TEST(CanvasScale, ExpandFitsTheWholeReferenceOnAnyScreenShapeAndShrinkCoversIt) {
    const struct {
        Vec2 screen;
        float expand, shrink;
    } cases[] = {
        {{540, 960}, 0.5f, 0.5f},                       // the reference's own shape
        {{1071, 2379}, 1071.0f / 1080, 2379.0f / 1920}, // a tall phone: the width binds
        {{1920, 1080}, 1080.0f / 1920, 1920.0f / 1080}, // a landscape monitor: the height binds
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Canvas::scaleFor(c.screen, {1080, 1920}, 0.5f, CanvasScreenMatch::Expand), c.expand,
                    1e-5f)
            << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(Canvas::scaleFor(c.screen, {1080, 1920}, 0.5f, CanvasScreenMatch::Shrink), c.shrink,
                    1e-5f)
            << c.screen.x << "x" << c.screen.y;
    }
}

TEST(CanvasScale, CanvasRectIsTheScreenInUiUnits) {
    EngineConfig cfg;
    cfg.screenWidth = 720;
    cfg.screenHeight = 1280;
    Engine e(cfg);
    GameObject* g = e.createGameObject("Canvas");
    auto* c = g->addComponent<Canvas>();
    c->matchWidthOrHeight = 0;
    c->layout();
    EXPECT_NEAR(c->size().x, 1080, 1e-2f);
    EXPECT_NEAR(c->size().y, 1920, 1e-2f);
    // A full-screen child covers the screen's pixels exactly.
    auto* child = e.createGameObject("Full", &g->transform())->addComponent<RectTransform>();
    child->setAnchorMin({0, 0});
    child->setAnchorMax({1, 1});
    child->setSizeDelta({0, 0});
    Vec2 mn, mx;
    child->screenRect(mn, mx);
    EXPECT_NEAR(mn.x, 0, 1e-2f);
    EXPECT_NEAR(mn.y, 0, 1e-2f);
    EXPECT_NEAR(mx.x, 720, 1e-2f);
    EXPECT_NEAR(mx.y, 1280, 1e-2f);
}

TEST_F(RectTransformTest, ACloneKeepsItsAnchorsOrTheWorldPositionItWasGiven) {
    const nlohmann::json tree = {
        {"name", "Icon"},
        {"position", {5, 5, 0}}, // meaningless for a UI element: the rectangle decides
        {"components",
         {{{"kind", "RectTransform"}, {"anchoredPosition", {10, 20}}, {"sizeDelta", {40, 40}}}}}};
    GameObject* t = e.assets().addTemplate("Icon", tree, "test");
    ASSERT_NE(t, nullptr);
    GameObject* a = e.instantiate(*t, &canvasObject->transform());
    expectNear(a->getComponent<RectTransform>()->anchoredPosition(), {10, 20},
               "the authored anchored position");
    EXPECT_NEAR(a->transform().position().x, 550, 1e-3f);
    GameObject* b = e.instantiate(*t, Vec3(100, 200, 0), math::identity(), &canvasObject->transform());
    EXPECT_NEAR(b->transform().position().x, 100, 1e-3f) << "placed where it was cloned to";
    EXPECT_NEAR(b->transform().position().y, 200, 1e-3f);
    expectNear(b->getComponent<RectTransform>()->anchoredPosition(), {100 - 540, 200 - 960},
               "follows the placement");
    canvas->layout();
    EXPECT_NEAR(b->transform().position().x, 100, 1e-3f);
}

// The frame's walk hands each rectangle down from its parent; it must place every element and
// measure every rectangle exactly as an element asking its parents does, for every set-up nested
// in every other, a nested canvas, an element moved by code, and a hidden branch (laid out, not
// drawn).
TEST_F(RectTransformTest, TheFramesWalkPlacesAndMeasuresAsEachElementAskingUpwards) {
    std::vector<RectTransform*> chain;
    Transform* at = &parent->transform();
    for (const AnchorSetup& s : kSetups) {
        RectTransform* r = element(s.name, at, s.anchorMin, s.anchorMax, s.pivot, {7, -3}, {-20, 30});
        r->gameObject().addComponent<Image>();
        chain.push_back(r);
        at = &r->transform();
    }
    GameObject* nested = e.createGameObject("Nested canvas", &chain[2]->transform());
    nested->addComponent<RectTransform>()->setSizeDelta({300, 200});
    nested->addComponent<Canvas>();
    RectTransform* inNested =
        element("In nested", &nested->transform(), {0, 0}, {1, 1}, {0.25f, 0.75f}, {5, 5}, {-10, -10});
    inNested->gameObject().addComponent<Image>();
    RectTransform* hidden =
        element("Hidden", &chain[4]->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {1, 2}, {3, 4});
    hidden->gameObject().setActive(false);
    chain[5]->transform().setLocalPosition({123, 45, 0}); // moved by code: its anchored position follows
    parent->setSizeDelta({640, 480});                     // every stretched descendant resizes

    std::vector<UiDrawItem> walked, collected;
    canvas->layoutAndCollect(walked);
    canvas->collect(collected);
    ASSERT_EQ(walked.size(), collected.size());
    ASSERT_EQ(walked.size(), chain.size() + 1) << "every image but the hidden branch's";
    for (std::size_t i = 0; i < walked.size(); ++i) {
        ASSERT_EQ(walked[i].graphic, collected[i].graphic) << "draw order";
        ASSERT_TRUE(walked[i].hasRect);
        const RectTransform* r = walked[i].graphic->rectTransform();
        const std::string name = r->gameObject().name();
        Vec3 fromWalk[4], upwards[4];
        r->getWorldCorners(walked[i].rect, fromWalk);
        r->getWorldCorners(upwards); // lays itself out again from its parents: nothing may move
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(fromWalk[k].x, upwards[k].x) << name << " corner " << k;
            EXPECT_EQ(fromWalk[k].y, upwards[k].y) << name << " corner " << k;
        }
    }
    expectNear(Vec2(chain[5]->transform().localPosition()), {123, 45}, "a Transform moved by code stays");
    parent->setSizeDelta({500, 400}); // the hidden branch's place moves with it
    walked.clear();
    canvas->layoutAndCollect(walked);
    const Vec3 walkedTo = hidden->transform().position();
    hidden->applyToTransform();
    EXPECT_EQ(hidden->transform().position(), walkedTo) << "the hidden branch is laid out by the walk too";
}
