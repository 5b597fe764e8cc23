#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/RenderFrame.h"

namespace booster {

// The view the world is drawn from. The main camera is the enabled camera on an active object
// tagged "MainCamera".
class Camera : public Component {
    BOOSTER_KIND(Camera, Component)

    float fieldOfView = 60; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    bool clearToSky = true;

    void visitFields(FieldVisitor& v) override;

    // The first camera tagged "MainCamera" of `e`; main() asks the current engine (for callers
    // outside the engine's objects).
    static Camera* main(Engine& e);
    static Camera* main();

    void fill(RenderCamera& out) const;
    // World point to screen pixels (origin lower-left; z: distance in front of the camera).
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // Screen pixels and a distance in front of the camera to a world point.
    Vec3 screenToWorldPoint(const Vec3& screen) const;
};

} // namespace booster
