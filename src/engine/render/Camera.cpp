/*
 * Describes a view to the renderer and converts points between world and screen. Both conversions
 * fill a RenderCamera from the current fields and transform, so they use the same projection and
 * view as each other. Screen x and y are in pixels, and z is the distance along the camera's
 * forward axis (+Z).
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(Camera)

void Camera::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "fieldOfView", fieldOfView);
    field(v, "nearClipPlane", nearClipPlane);
    field(v, "farClipPlane", farClipPlane);
    field(v, "orthographic", orthographic);
    field(v, "orthographicSize", orthographicSize);
    field(v, "backgroundColor", backgroundColor);
    field(v, "clearToSky", clearToSky);
}

Camera* Camera::main() {
    Engine* e = Engine::instance();
    return e ? main(*e) : nullptr;
}

Camera* Camera::main(Engine& e) {
    const ComponentList& cameras = e.componentList(Camera::staticKind());
    // The first match in list order wins when several cameras carry the tag; empty slots and
    // destroyed cameras are passed over.
    for (std::size_t i = 0; i < cameras.size(); ++i)
        if (auto* c = static_cast<Camera*>(cameras[i]);
            c && !c->destroyed() && c->gameObject().tag() == "MainCamera")
            return c;
    return nullptr;
}

void Camera::fill(RenderCamera& out) const {
    out.enabled = true;
    out.position = transform().position();
    out.rotation = transform().rotation();
    out.fieldOfView = fieldOfView;
    out.nearClip = nearClipPlane;
    out.farClip = farClipPlane;
    out.orthographic = orthographic;
    out.orthographicSize = orthographicSize;
    out.background = backgroundColor;
    out.clearToSky = clearToSky;
}

namespace {
Vec2 screenSize(const Engine* e) {
    if (!e) return {1, 1};
    // At least 1 each way, since the sizes are used as divisors.
    return {static_cast<float>(std::max(1, e->screenWidth())),
            static_cast<float>(std::max(1, e->screenHeight()))};
}
} // namespace

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    RenderCamera rc;
    fill(rc);
    const Vec2 s = screenSize(gameObject().engine());
    const Vec4 clip = rc.projection(s.x / s.y) * rc.view() * Vec4(world, 1);
    const float depth = glm::dot(world - rc.position, rc.rotation * Vec3(0, 0, 1));
    // No perspective divide is possible here, so only the depth is meaningful.
    if (clip.w == 0) return {0, 0, depth};
    const Vec3 ndc = Vec3(clip) / clip.w;
    // Maps -1..1 to pixels: x of 0.5 on a width of 800 gives 600. Depth is negative behind the
    // camera.
    return {(ndc.x * 0.5f + 0.5f) * s.x, (ndc.y * 0.5f + 0.5f) * s.y, depth};
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    RenderCamera rc;
    fill(rc);
    const Vec2 s = screenSize(gameObject().engine());
    const Mat4 inv = glm::inverse(rc.projection(s.x / s.y) * rc.view());
    const Vec2 ndc(screen.x / s.x * 2 - 1, screen.y / s.y * 2 - 1);
    // Unprojects the pixel at two clip depths, giving two points on its line of sight; this serves
    // perspective and orthographic alike.
    Vec4 nearP = inv * Vec4(ndc, -1, 1), farP = inv * Vec4(ndc, 1, 1);
    const Vec3 a = Vec3(nearP) / nearP.w, b = Vec3(farP) / farP.w;
    const Vec3 fwd = rc.rotation * Vec3(0, 0, 1);
    const float da = glm::dot(a - rc.position, fwd), db = glm::dot(b - rc.position, fwd);
    if (db == da) return a;
    // Slides along that line to the wanted depth: with da 1, db 101 and z 51 it stops halfway. A z
    // outside that range extrapolates.
    return a + (b - a) * ((screen.z - da) / (db - da));
}

} // namespace booster
