#include "engine/render/RenderFrame.h"

#include <algorithm>
#include <cmath>

namespace booster {

Mat4 RenderCamera::view() const {
    const Vec3 f = rotation * Vec3(0, 0, 1);
    const Vec3 u = rotation * Vec3(0, 1, 0);
    // glm's right-handed lookAt puts the world's -x on screen right; mirroring x restores +x.
    const Mat4 mirror = glm::scale(Mat4(1.0f), Vec3(-1, 1, 1));
    return mirror * glm::lookAt(position, position + f, u);
}

Mat4 RenderCamera::projection(float aspect) const {
    // Authored values may be nonsense (a negative angle, a far plane in front of the near one);
    // the picture is then odd, never a broken matrix.
    if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 1;
    const float n = std::isfinite(nearClip) ? std::max(nearClip, 1e-3f) : 0.3f;
    const float f = std::isfinite(farClip) ? std::max(farClip, n * 1.01f + 1e-3f) : 1000.0f;
    if (orthographic) {
        const float size = std::isfinite(orthographicSize) && orthographicSize > 0 ? orthographicSize : 5.0f;
        return glm::ortho(-size * aspect, size * aspect, -size, size, n, f);
    }
    const float fov = std::isfinite(fieldOfView) ? std::clamp(fieldOfView, 1.0f, 179.0f) : 60.0f;
    return glm::perspective(fov * math::kDeg2Rad, aspect, n, f);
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
