#include "engine/render/RendererBounds.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "platform/null/NullBackends.h"

#include <gtest/gtest.h>

#include <functional>

using namespace booster;

namespace {

// The box of the mesh's eight corners at the renderer's world matrix, the slow way.
void expectBoxOf(const RendererBounds::Entry& en, const char* what) {
    ASSERT_NE(en.renderer, nullptr) << what;
    const MeshData* mesh = en.renderer->meshData();
    ASSERT_EQ(en.mesh, mesh) << what;
    const Mat4& world = en.renderer->transform().localToWorld();
    Vec3 lo(1e30f), hi(-1e30f);
    for (int c = 0; c < 8; ++c) {
        const Vec3 local((c & 1) ? mesh->boundsMax.x : mesh->boundsMin.x,
                         (c & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
                         (c & 4) ? mesh->boundsMax.z : mesh->boundsMin.z);
        const Vec3 p = Vec3(world * Vec4(local, 1));
        lo = glm::min(lo, p), hi = glm::max(hi, p);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(en.lo[i], lo[i], 1e-4f) << what << ", axis " << i;
        EXPECT_NEAR(en.hi[i], hi[i], 1e-4f) << what << ", axis " << i;
    }
    EXPECT_NEAR(glm::length(en.centre - (lo + hi) * 0.5f), 0.0f, 1e-4f) << what;
}

const RendererBounds::Entry* entryOf(Engine& e, const MeshRenderer* r) {
    for (const auto& en : RendererBounds::of(e).refresh(e))
        if (en.renderer == r) return &en;
    return nullptr;
}

} // namespace

// Every way a renderer's world box can change reaches its entry by the next refresh, though the
// table looks at no renderer whose transform and mesh stayed as they were.
TEST(RendererBounds, EveryChangeOfTransformOrMeshReachesTheBoxByTheNextRefresh) {
    MeshData wide;
    wide.boundsMin = Vec3(-4, 0, -1);
    wide.boundsMax = Vec3(4, 2, 1);
    struct Case {
        const char* what;
        std::function<void(MeshRenderer&, GameObject& parent)> change;
    };
    const Case cases[] = {
        {"moved", [](MeshRenderer& r, GameObject&) { r.transform().setPosition(Vec3(3, -2, 40)); }},
        {"turned", [](MeshRenderer& r, GameObject&) { r.transform().setEulerAngles(Vec3(0, 30, 10)); }},
        {"scaled", [](MeshRenderer& r, GameObject&) { r.transform().setLocalScale(Vec3(2, 0.5f, 3)); }},
        {"moved with its parent",
         [](MeshRenderer&, GameObject& p) { p.transform().setPosition(Vec3(0, 5, -7)); }},
        {"turned with its parent",
         [](MeshRenderer&, GameObject& p) { p.transform().setEulerAngles(Vec3(45, 0, 0)); }},
        {"given another parent",
         [](MeshRenderer& r, GameObject&) { r.transform().setParent(nullptr, false); }},
        {"mesh renamed", [](MeshRenderer& r, GameObject&) { r.setMeshName("Plane"); }},
        {"mesh given in code", [&](MeshRenderer& r, GameObject&) { r.setMesh(&wide); }},
    };
    for (const Case& c : cases) {
        Engine e;
        installNullBackends(e);
        GameObject* parent = e.createGameObject("Parent");
        parent->transform().setPosition(Vec3(1, 2, 3));
        auto* r = e.createGameObject("Shape", &parent->transform())->addComponent<MeshRenderer>();
        r->transform().setLocalPosition(Vec3(0, 1, 0));
        // A bystander that never changes, so the refresh has something to leave alone.
        e.createGameObject("Still")->addComponent<MeshRenderer>();
        const RendererBounds::Entry* before = entryOf(e, r);
        ASSERT_NE(before, nullptr) << c.what;
        const Vec3 oldLo = before->lo, oldHi = before->hi;
        c.change(*r, *parent);
        const RendererBounds::Entry* after = entryOf(e, r);
        ASSERT_NE(after, nullptr) << c.what;
        EXPECT_TRUE(after->lo != oldLo || after->hi != oldHi) << c.what << ": the box did not move";
        expectBoxOf(*after, c.what);
    }
}

// Renderers leaving (disabled, destroyed, object switched off) and joining between refreshes:
// the entries follow the list slot for slot, each with its own renderer's box, also after the list
// closed up its gaps at the end of a frame.
TEST(RendererBounds, EntriesFollowTheListAsRenderersComeAndGo) {
    Engine e;
    installNullBackends(e);
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 8; ++i) {
        auto* r = e.createGameObject("R")->addComponent<MeshRenderer>();
        r->transform().setPosition(Vec3(static_cast<float>(i), 0, static_cast<float>(10 * i)));
        rs.push_back(r);
    }
    auto check = [&](const char* when) {
        const auto& entries = RendererBounds::of(e).refresh(e);
        const ComponentList& list = e.componentList(MeshRenderer::staticKind());
        ASSERT_EQ(entries.size(), list.size()) << when;
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(entries[i].renderer, list[i]) << when << ", slot " << i;
            if (list[i])
                expectBoxOf(entries[i], when);
            else
                EXPECT_EQ(entries[i].mesh, nullptr) << when << ", slot " << i;
        }
    };
    check("at first");
    rs[1]->setEnabled(false);
    e.destroy(&rs[4]->gameObject());
    rs[6]->gameObject().setActive(false);
    rs[7]->transform().setPosition(Vec3(0, 0, -50));
    auto* late = e.createGameObject("Late")->addComponent<MeshRenderer>();
    late->transform().setPosition(Vec3(0, 9, 0));
    check("in the frame they left");
    e.frame(1.0 / 60);
    check("after the list closed up");
    rs[1]->setEnabled(true);
    rs[6]->gameObject().setActive(true);
    rs[6]->transform().setPosition(Vec3(0, -9, 0));
    e.frame(1.0 / 60);
    check("back again");
}

// A watched transform's count is the one in the shared table, however it changed; a slot freed
// with its transform goes to the next one watched, which starts from its own count.
TEST(TransformWatch, TheSharedCountFollowsTheTransformAndItsSlotIsReused) {
    Engine e;
    GameObject* parent = e.createGameObject("Parent");
    GameObject* child = e.createGameObject("Child", &parent->transform());
    const std::uint32_t slot = child->transform().watch();
    EXPECT_EQ(child->transform().watch(), slot) << "one slot per transform";
    child->transform().setLocalPosition(Vec3(1, 0, 0));
    parent->transform().setEulerAngles(Vec3(0, 90, 0));
    child->transform().setParent(nullptr);
    EXPECT_EQ(Transform::watchedChange(slot), child->transform().changeCount());
    e.destroyImmediate(child);
    GameObject* next = e.createGameObject("Next");
    for (int i = 0; i < 3; ++i)
        next->transform().setLocalPosition(Vec3(0, static_cast<float>(i), 0));
    EXPECT_EQ(next->transform().watch(), slot) << "the freed slot is taken again";
    EXPECT_EQ(Transform::watchedChange(slot), next->transform().changeCount());
}
