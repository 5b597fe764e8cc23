#include "game/flight/CameraFollow.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/GameSettings.h"
#include "game/core/Master.h"
#include "game/core/PlayerMaster.h"

#include <cmath>

namespace booster {

BOOSTER_DEFINE_KIND_AS(CameraFollow, "CameraFollowTest")
BOOSTER_METHOD(CameraFollow, SpeedShake)

namespace {

GameObject* boosterObject(Engine& e) {
    Master* m = findMaster(e);
    GameManagerMaster* gm = m ? m->gameMaster.get() : nullptr;
    PlayerMaster* p = gm ? gm->player.get() : nullptr;
    return p ? p->getMainObject() : nullptr;
}

} // namespace

void CameraFollow::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "maxSmoothing", maxSmoothing);
    field(v, "MaxHeight", MaxHeight);
    field(v, "viewBottom", viewBottom);
    field(v, "viewTop", viewTop);
    field(v, "shakeFactor", shakeFactor);
    field(v, "SpeedShakeFactor", SpeedShakeFactor);
}

bool CameraFollow::findTarget() {
    if (!transformToFollow) transformToFollow = boosterObject(engine());
    GameObject* target = transformToFollow.get();
    if (!target) return false;
    if (!m_haveDistance) {
        Distance = target->transform().position() - transform().position();
        m_haveDistance = true;
    }
    return true;
}

void CameraFollow::start() {
    findTarget();
    temp = Vec3(0, 0, 0);
    startRoutine(SpeedShakin());
    positionNormal = transform().position();
    // Frames for shakes that overlap (hits in quick succession), ready before the first hit.
    Routine::reserve(shakeit(0, 0), 4);
}

void CameraFollow::fixedUpdate() {
    if (!findTarget()) return;
    const Vec3 target = transformToFollow->transform().position();
    temp = positionNormal;
    temp.z = target.z - Distance.z;
    temp.y = target.y - Distance.y;
    temp = camposclamp(temp);
    const float k = math::clamp01(maxSmoothing);
    positionNormal.x += (temp.x - positionNormal.x) * k;
    positionNormal.y += (temp.y - positionNormal.y) * k;
    positionNormal.z = temp.z;
    // The booster stays in view: the smoothed height gives way (so the follow goes on from there
    // instead of swinging back), and so does the shaken and capped position below.
    positionNormal.y = heightKeepingInView(positionNormal, target);
    // With the player's camera shake off the shakes still run but their offsets are left out.
    Vec3 p = positionNormal;
    if (GameSettings::cameraShakeOn()) p = shakeFactor + SpeedShakeFactor + positionNormal;
    if (p.y > MaxHeight) p.y = MaxHeight;
    p.y = heightKeepingInView(p, target);
    transform().setPosition(p);
}

float CameraFollow::heightKeepingInView(const Vec3& camera, const Vec3& target) const {
    const Camera* cam = getComponent<Camera>();
    if (!cam || cam->orthographic || !(viewBottom < viewTop)) return camera.y;
    const Quat rot = transform().rotation();
    const Vec3 f = rot * Vec3(0, 0, 1), u = rot * Vec3(0, 1, 0);
    const float t = std::tan(0.5f * cam->fieldOfView * math::kDeg2Rad);
    // The target's height in the view, as a fraction from the lower edge, for a camera raised by
    // dy: 0.5 + (h - dy u.y) / (2 t (d - dy f.y)), with h and d its offset along up and forward.
    const Vec3 r = target - camera;
    const float h = glm::dot(r, u), d = glm::dot(r, f);
    // Not in front of the camera at all: high above it (the camera looks level or down) or low below.
    const bool inFront = d > 1e-4f;
    const float at = inFront ? 0.5f + h / (2 * t * d) : (h > 0 ? 2.0f : -1.0f);
    float limit = at;
    if (at > viewTop)
        limit = viewTop;
    else if (at < viewBottom)
        limit = viewBottom;
    if (limit == at) return camera.y;
    const float m = limit - 0.5f;
    const float denominator = u.y - 2 * m * t * f.y;
    if (std::fabs(denominator) < 1e-6f) return camera.y;
    const float dy = (h - 2 * m * t * d) / denominator;
    return d - dy * f.y > 0 ? camera.y + dy : camera.y;
}

void CameraFollow::pullBack(float amount) {
    Vec3 p = transform().position();
    p.z -= amount;
    transform().setPosition(p);
    positionNormal.z -= amount;
}

Vec3 CameraFollow::camposclamp(Vec3 pos) {
    if (pos.y > 70) pos.y = (pos.y - 70) / 1.5f + 70;
    return pos;
}

void CameraFollow::ShakeIt(float dur, float mag) {
    startRoutine(shakeit(dur, mag));
}

Routine CameraFollow::shakeit(float duration, float magnitude) {
    ShakeElapsedTime = 0;
    Random& rnd = Random::effects();
    while (duration > ShakeElapsedTime) {
        ShakeElapsedTime += Time::deltaTime();
        const float s = Time::timeScale();
        const float r1 = rnd.floatInclusive(-1, 1);
        const float r2 = rnd.floatInclusive(-1, 1);
        shakeFactor = Vec3(r1 * magnitude * s, r2 * magnitude * s, 0);
        co_await nextFrame();
    }
}

void CameraFollow::SpeedShake(float mag) {
    speedShakinMag = mag > 10 ? mag / 5000 : 0;
}

Routine CameraFollow::SpeedShakin() {
    ShakeElapsedTime = 0;
    Random& rnd = Random::effects();
    for (;;) {
        if (speedShakinMag > 0) {
            ShakeElapsedTime += Time::deltaTime();
            const float s = Time::timeScale();
            const float r1 = rnd.floatInclusive(-1, 1);
            const float r2 = rnd.floatInclusive(-1, 1);
            SpeedShakeFactor = Vec3(r1 * speedShakinMag * s, r2 * speedShakinMag * s, 0);
        } else {
            SpeedShakeFactor = Vec3(0, 0, 0);
        }
        co_await nextFrame();
    }
}

} // namespace booster
