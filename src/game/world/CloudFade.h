#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <vector>

namespace booster {

class Camera;
class MeshRenderer;

// On a cloud: fades the cloud out as it comes near the main camera, so that a cloud never hides
// the booster the camera follows. The distance is the cloud's depth ahead of the camera (along z,
// the way the camera looks): at `fadeFar` or more the cloud shows its own colours, at `fadeNear`
// or less it is gone, in between its renderers' tint alpha runs linearly from 1 to 0.
class CloudFade : public Component {
    BOOSTER_KIND(CloudFade, Component)

    float fadeNear = 6;
    float fadeFar = 40;

    // The tint alpha at `depth` units ahead of the camera.
    float alphaAt(float depth) const;

    void start() override;
    void lateUpdate() override;
    void visitFields(FieldVisitor& v) override;

  private:
    std::vector<MeshRenderer*> m_renderers; // the cloud's own, found once: a cloud's parts never change
    Ref<Camera> m_camera;
    float m_alpha = -1;
};

} // namespace booster
