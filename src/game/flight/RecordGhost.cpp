/*
 * Replays a recorded path as a tinted copy of the booster with a label floating above it. Waking
 * makes the shared material and registers with the engine for the late-frame call. That call
 * builds the copy once, as soon as the player has a main object, and from then on places ghost and
 * label from the path sample for the current run time.
 */
#include "game/flight/RecordGhost.h"

#include "engine/core/KindDefine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel.h"
#include "game/core/StaticUtils.h"
#include "game/core/ZepBooster.h"
#include "game/world/ParkLevelManager.h"

#include <algorithm>

namespace booster {

BOOSTER_DEFINE_KIND(RecordGhost)

namespace {
constexpr float kLabelHeight = 1.3f; // above the ghost's centre, just over its fins
constexpr float kLabelSize = 0.6f;

// Copies the meshes under `from` onto a new tree under `to`: the same local poses, the ghost's
// material, nothing else (no body, no collider, no behaviour).
void copyMeshes(const GameObject& from, GameObject& to, Material* material, Engine& e) {
    // Recursive, so skipping an inactive child drops everything below it as well. A mesh on `from`
    // itself is not copied, only those of its descendants.
    for (const auto& child : from.children()) {
        if (child->destroyed() || !child->activeInHierarchy()) continue;
        GameObject* copy = e.createGameObject(child->name(), &to.transform());
        copy->transform().setLocalPosition(child->transform().localPosition());
        copy->transform().setLocalRotation(child->transform().localRotation());
        copy->transform().setLocalScale(child->transform().localScale());
        if (const auto* mr = child->getComponent<MeshRenderer>(); mr && mr->enabled()) {
            auto* m = copy->addComponent<MeshRenderer>();
            m->setMeshName(mr->meshName());
            // A named mesh is found by its name; mesh data is handed over only when there is no
            // name to go by.
            if (const MeshData* custom = mr->meshData(); custom && mr->meshName().empty()) m->setMesh(custom);
            m->material = material;
        }
        copyMeshes(*child, *copy, material, e);
    }
}
} // namespace

RecordGhost::RecordGhost() = default;
RecordGhost::~RecordGhost() = default;

void RecordGhost::awake() {
    m_material = std::make_unique<Material>();
    // Takes `alpha` as it stands on waking; a later change to it does not reach the material by
    // itself.
    m_material->color = Color{0.55f, 0.85f, 1.0f, alpha};
    m_material->emission = Color{0.15f, 0.25f, 0.35f, 1};
    m_material->transparent = true;
    engine().addSystem(this);
    m_registered = true;
}

void RecordGhost::onDestroy() {
    if (m_registered) engine().removeSystem(this);
    m_registered = false;
    // The label is created without the ghost as its parent, so it has to be destroyed separately.
    if (GameObject* l = m_label.get()) engine().destroy(l);
}

ReplayFile::Sample RecordGhost::sampleAt(float t) const {
    if (path.empty()) return {};
    // These two exits hold the ghost at the ends of the path and leave only times strictly inside
    // it, so the search below finds an entry that has one before it. The path must be sorted by
    // time.
    if (t <= path.front().time) return path.front();
    if (t >= path.back().time) return path.back();
    const auto it = std::upper_bound(path.begin(), path.end(), t,
                                     [](float v, const ReplayFile::Sample& s) { return v < s.time; });
    const ReplayFile::Sample& b = *it;
    const ReplayFile::Sample& a = *(it - 1);
    const float span = b.time - a.time;
    // Between samples at 1.0 and 1.5, a time of 1.2 gives 0.4, so the pose lies 40% of the way to
    // the later one.
    const float k = span > 0 ? (t - a.time) / span : 1.0f;
    ReplayFile::Sample s;
    s.time = t;
    s.position = a.position + (b.position - a.position) * k;
    s.rotation = glm::slerp(a.rotation, b.rotation, k);
    return s;
}

void RecordGhost::build(GameObject& rocket) {
    Engine& e = engine();
    copyMeshes(rocket, gameObject(), m_material.get(), e);
    GameObject* label = e.createGameObject("RecordGhostLabel");
    auto* text = label->addComponent<TextLabel>();
    text->text = caption.empty() ? "BEST " + StaticUtils::numberToShortSTR(recordDistance) + " M" : caption;
    text->fontSize = kLabelSize;
    text->color = Color{0.8f, 0.95f, 1.0f, 0.85f};
    m_label = label;
    m_built = true;
}

void RecordGhost::lateFrame() {
    if (destroyed() || path.empty()) return;
    ZepBooster* p = player.get();
    GameObject* rocket = p ? p->getMainObject() : nullptr;
    if (!m_built) {
        if (!rocket) return;
        build(*rocket);
    }
    const float t = static_cast<float>(engine().time().time - startTime);
    ReplayFile::Sample s = sampleAt(t);
    // The path's z takes no account of pull-backs in this run: with 1000 pulled back in total, a
    // sample at 1200 is shown at 200. Only the local copy is shifted.
    if (ParkLevelManager* lm = level.get()) s.position.z -= lm->pullbackTotal;
    s.position.x += sideOffset;
    transform().setPosition(s.position);
    transform().setRotation(s.rotation);
    // Only the position is passed on, so the label stays upright above the ghost while the ghost
    // pitches.
    if (GameObject* l = m_label.get()) l->transform().setPosition(s.position + Vec3(0, kLabelHeight, 0));
}

} // namespace booster
