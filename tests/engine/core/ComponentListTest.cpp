/*
 * Puts an engine's per-kind component lists through adds, enabling, deactivation, destruction and
 * a scene change, and reads them back. Each test takes a list by reference from
 * engine.componentList and keeps it, so later changes show through that same reference. A
 * component that leaves turns its slot into a null, and engine.frame closes the gap afterwards.
 * Order and membership are therefore compared through members, which skips nulls, while size and
 * indexing are used where the slots themselves matter.
 */
#include "TestKinds.h"

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace booster;
using namespace booster::test;

namespace {
constexpr double kDt = 1.0 / 60.0;

class ComponentLists : public ::testing::Test {
  protected:
    // The components in the list, nulls of this frame's leavers skipped, in list order.
    static std::vector<Component*> members(const ComponentList& l) {
        std::vector<Component*> v;
        for (std::size_t i = 0; i < l.size(); ++i)
            if (l[i]) v.push_back(l[i]);
        return v;
    }
    static bool has(const ComponentList& l, const Component* c) {
        const auto m = members(l);
        return std::find(m.begin(), m.end(), c) != m.end();
    }
    Engine engine;
};
} // namespace

TEST_F(ComponentLists, AListMadeLateFindsTheEnabledOnesAndNoTemplate) {
    GameObject* a = engine.createGameObject("a");
    auto* on = a->addComponent<Recorder>();
    auto* off = a->addComponent<Recorder>();
    off->setEnabled(false);
    GameObject* hidden = engine.createGameObject("hidden");
    hidden->setActive(false);
    hidden->addComponent<Recorder>();
    GameObject* t =
        engine.assets().addTemplate("T", {{"name", "T"}, {"components", {{{"kind", "Recorder"}}}}}, "test");
    ASSERT_NE(t, nullptr);
    // The list is first asked for here, after the components exist, so it has to be filled from
    // what is live. Of the Recorders made above, `off` is disabled, one sits on an inactive object
    // and one belongs to a template, which leaves `on`.
    const ComponentList& l = engine.componentList(Recorder::staticKind());
    EXPECT_EQ(members(l), std::vector<Component*>{on});
    EXPECT_EQ(&engine.componentList(Recorder::staticKind()), &l) << "one list per kind";
}

// Every way a component comes and goes, for a kind with its own list and for a base-kind list
// that also holds it (a UI graphic added after the list exists).
TEST_F(ComponentLists, FollowEnableDisableDeactivateAndDestroy) {
    const ComponentList& images = engine.componentList(Image::staticKind());
    const ComponentList& graphics = engine.componentList(Graphic::staticKind());
    GameObject* panel = engine.createGameObject("Panel");
    GameObject* icon = engine.createGameObject("Icon", &panel->transform());
    auto* img = icon->addComponent<Image>();
    auto* label = engine.createGameObject("Title")->addComponent<Text>();
    // The actions are captureless lambdas kept as plain function pointers, so whatever they touch
    // has to come in as an argument.
    struct Step {
        const char* what;
        void (*act)(Engine&, GameObject* panel, Image* img);
        bool inImages;
    };
    // The steps build on each other and their order matters. The image is disabled while its
    // parent is inactive, so activating the parent again must not bring it back; it returns when
    // its own flag is set.
    const Step steps[] = {
        {"added to a live object", [](Engine&, GameObject*, Image*) {}, true},
        {"disabled", [](Engine&, GameObject*, Image* i) { i->setEnabled(false); }, false},
        {"enabled again", [](Engine&, GameObject*, Image* i) { i->setEnabled(true); }, true},
        {"parent deactivated", [](Engine&, GameObject* p, Image*) { p->setActive(false); }, false},
        {"disabled while inactive", [](Engine&, GameObject*, Image* i) { i->setEnabled(false); }, false},
        {"parent active, still disabled", [](Engine&, GameObject* p, Image*) { p->setActive(true); }, false},
        {"enabled on an active parent", [](Engine&, GameObject*, Image* i) { i->setEnabled(true); }, true},
    };
    for (const Step& s : steps) {
        s.act(engine, panel, img);
        // Read before the frame: joining and leaving take effect at once, and the frame below must
        // not change the answer.
        EXPECT_EQ(has(images, img), s.inImages) << s.what;
        EXPECT_EQ(has(graphics, img), s.inImages) << s.what << " (base kind)";
        EXPECT_TRUE(has(graphics, label)) << s.what << ": a graphic elsewhere stays";
        engine.frame(kDt); // compacts
        EXPECT_EQ(has(images, img), s.inImages) << s.what << " after the frame";
    }
    engine.frame(kDt);
    // size() counts null slots too, so it is read after a frame has compacted the list. The drop
    // of one is then the image's slot alone.
    const std::size_t before = graphics.size();
    engine.destroy(icon);
    engine.frame(kDt);
    EXPECT_FALSE(has(images, img));
    EXPECT_EQ(graphics.size(), before - 1) << "a destroyed component leaves and its slot goes";
}

TEST_F(ComponentLists, ALeaverDuringAWalkLeavesANullAndAJoinerIsAppended) {
    GameObject* g = engine.createGameObject("g");
    auto* a = g->addComponent<Counter>();
    auto* b = g->addComponent<Counter>();
    const ComponentList& l = engine.componentList(Counter::staticKind());
    ASSERT_EQ(l.size(), 2u);
    const auto v0 = l.version();
    // Slot 0 stays as a null, so a walk by index that is under way neither skips b nor meets it
    // twice, and c goes to the end where such a walk can still reach it.
    a->setEnabled(false);
    auto* c = g->addComponent<Counter>();
    EXPECT_NE(l.version(), v0);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], nullptr);
    EXPECT_EQ(l[1], b);
    EXPECT_EQ(l[2], c);
    engine.frame(kDt);
    EXPECT_EQ(members(l), (std::vector<Component*>{b, c}));
    EXPECT_EQ(l.size(), 2u);
    a->setEnabled(true);
    EXPECT_EQ(members(l), (std::vector<Component*>{b, c, a})) << "joining order, not scene order";
    // members skips nulls, so this holds whether b's slot is closed at once or at the next frame.
    engine.destroyImmediate(b);
    EXPECT_EQ(members(l), (std::vector<Component*>{c, a}));
}

TEST_F(ComponentLists, SceneObjectsLeaveWhenTheSceneGoesAndSurvivorsStay) {
    engine.assets().addScene(
        "Next",
        {{"objects", nlohmann::json::array({{{"name", "n"}, {"components", {{{"kind", "Counter"}}}}}})}});
    GameObject* old = engine.createGameObject("old");
    old->addComponent<Counter>();
    GameObject* keep = engine.createGameObject("keep");
    auto* kept = keep->addComponent<Counter>();
    engine.dontDestroyOnLoad(keep);
    const ComponentList& l = engine.componentList(Counter::staticKind());
    ASSERT_TRUE(engine.loadSceneNow("Next"));
    engine.frame(kDt);
    const auto m = members(l);
    ASSERT_EQ(m.size(), 2u);
    // The survivor joined before the new scene's Counter, so it stays first; the Counter of "old"
    // is gone.
    EXPECT_EQ(m[0], kept);
    EXPECT_EQ(m[1]->gameObject().name(), "n");
}
