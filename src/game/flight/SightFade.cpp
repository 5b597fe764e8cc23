#include "game/flight/SightFade.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RendererBounds.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/Master.h"
#include "game/core/PlayerMaster.h"

#include <algorithm>
#include <cmath>

namespace booster {

BOOSTER_DEFINE_KIND(SightFade)

void SightFade::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "fadeAlpha", fadeAlpha);
    field(v, "restoreRate", restoreRate);
    field(v, "laneHalfWidth", laneHalfWidth);
    field(v, "groundTop", groundTop);
}

void SightFade::awake() {
    // Room for what a flight fades at once, so that fading allocates nothing in play.
    m_faded.reserve(64);
    m_hitNow.reserve(64);
}

GameObject* SightFade::booster() {
    if (GameObject* b = m_booster.get()) return b;
    Master* m = findMaster(engine());
    GameManagerMaster* gm = m ? m->gameMaster.get() : nullptr;
    PlayerMaster* p = gm ? gm->player.get() : nullptr;
    m_booster = p ? p->getMainObject() : nullptr;
    return m_booster.get();
}

bool SightFade::crosses(const MeshRenderer& r, const Vec3& from, const Vec3& to) {
    const MeshData* mesh = r.meshData();
    if (!mesh) return false;
    // A renderer squashed flat (a crate shrunk away when picked up) covers nothing.
    float determinant = 0;
    const Mat4& toLocal = r.worldToLocal(determinant); // kept by the renderer while it stands still
    if (std::fabs(determinant) < 1e-9f) return false;
    const Vec3 a = Vec3(toLocal * Vec4(from, 1));
    const Vec3 d = Vec3(toLocal * Vec4(to, 1)) - a;
    // Slab test of the segment a + t d, t in [0, 1], against the local box.
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        const float lo = mesh->boundsMin[i], hi = mesh->boundsMax[i];
        if (std::fabs(d[i]) < 1e-9f) {
            if (a[i] < lo || a[i] > hi) return false;
            continue;
        }
        float u0 = (lo - a[i]) / d[i], u1 = (hi - a[i]) / d[i];
        if (u0 > u1) std::swap(u0, u1);
        t0 = std::max(t0, u0);
        t1 = std::min(t1, u1);
        if (!(t0 <= t1)) return false;
    }
    return true;
}

void SightFade::lateUpdate() {
    GameObject* target = booster();
    if (!target) return;
    const Vec3 eye = transform().position();
    const Vec3 centre = target->transform().position();
    const float nearZ = std::min(eye.z, centre.z), farZ = std::max(eye.z, centre.z);
    // The sight line's own box, a little wider than rounding could ever make a crossing box reach.
    const Vec3 sightLo = glm::min(eye, centre) - Vec3(kSightMargin),
               sightHi = glm::max(eye, centre) + Vec3(kSightMargin);

    std::fill(m_hitNow.begin(), m_hitNow.end(), 0);
    bool hidden = false;
    // The world boxes of the enabled renderers, kept as they come, go and move (no walk of the
    // scene). Most renderers lie outside the slab between camera and rocket: that test comes first.
    for (const RendererBounds::Entry& en : RendererBounds::of(engine()).refresh(engine())) {
        if (!en.mesh) continue;
        MeshRenderer* r = en.renderer;
        const Vec3 lo = en.lo, hi = en.hi;
        if (hi.z < nearZ || lo.z > farZ) continue;
        // Crossing the line of sight, or standing up out of the ground in the rocket's lane nearer
        // than it. Only a box that meets the sight line's box can cross it: the exact test, which
        // reads the renderer, is left for those.
        const bool inLane = laneHalfWidth > 0 && hi.z < centre.z - kLaneGap &&
                            lo.x < centre.x + laneHalfWidth && hi.x > centre.x - laneHalfWidth &&
                            hi.y > groundTop;
        const bool nearSight =
            lo.x <= sightHi.x && hi.x >= sightLo.x && lo.y <= sightHi.y && hi.y >= sightLo.y;
        if (!inLane && !nearSight) continue;
        if (r->destroyed()) continue;
        const Material* mat = r->material.get();
        if (mat && (mat->transparent || mat->color.a < 1)) continue;
        if (r->transform().isChildOf(target->transform()) || &r->gameObject() == target) continue;
        const bool inSight = nearSight && crosses(*r, eye, centre);
        if (!inLane && !inSight) continue;
        // Around the camera itself a see-through box would still veil the whole screen: it goes.
        const Vec3 gap = glm::max(glm::max(lo - eye, eye - hi), Vec3(0));
        const float alpha = glm::length(gap) < kCameraClearance ? 0.0f : fadeAlpha;
        auto it = std::find_if(m_faded.begin(), m_faded.end(),
                               [r](const Ref<MeshRenderer>& f) { return f.get() == r; });
        if (it == m_faded.end()) {
            if (r->color.a < 1) continue; // see-through by someone else's choice
            m_faded.emplace_back(r);
            m_hitNow.push_back(1);
        } else {
            m_hitNow[static_cast<std::size_t>(it - m_faded.begin())] = 1;
        }
        r->color.a = alpha;
        if (inSight && alpha >= 1) hidden = true;
    }
    // Those clear of the line come back; those gone are forgotten.
    const float step = restoreRate * Time::unscaledDeltaTime();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_faded.size(); ++i) {
        MeshRenderer* r = m_faded[i].get();
        if (!r) continue;
        if (!m_hitNow[i]) r->color.a = std::min(1.0f, r->color.a + step);
        if (r->color.a >= 1 && !m_hitNow[i]) continue;
        m_faded[kept] = m_faded[i];
        m_hitNow[kept] = m_hitNow[i];
        ++kept;
    }
    m_faded.resize(kept);
    m_hitNow.resize(kept);
    if (hidden) ++m_hidden;
    if (kept > 0) ++m_fadedFrames;
}

} // namespace booster
