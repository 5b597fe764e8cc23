#include "engine/render/RenderFrame.h"

namespace booster {

Mat4 RenderCamera::view() const {
    const Vec3 f = rotation * Vec3(0, 0, 1);
    const Vec3 u = rotation * Vec3(0, 1, 0);
    // glm's right-handed lookAt puts the world's -x on screen right; mirroring x restores +x.
    const Mat4 mirror = glm::scale(Mat4(1.0f), Vec3(-1, 1, 1));
    return mirror * glm::lookAt(position, position + f, u);
}

Mat4 RenderCamera::projection(float aspect) const {
    if (aspect <= 0) aspect = 1;
    if (orthographic)
        return glm::ortho(-orthographicSize * aspect, orthographicSize * aspect, -orthographicSize,
                          orthographicSize, nearClip, farClip);
    return glm::perspective(fieldOfView * math::kDeg2Rad, aspect, nearClip, farClip);
}

void RenderFrame::clear() {
    camera = RenderCamera{};
    light = RenderLight{};
    fog = RenderFog{};
    sky = RenderSky{};
    meshBatches.clear();
    particles.clear();
    particleBatches.clear();
    linePoints.clear();
    lines.clear();
    worldTexts.clear();
    uiElements.clear();
    lensDistortion = 0;
}

} // namespace booster
