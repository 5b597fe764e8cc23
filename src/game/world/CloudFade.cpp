/*
 * Fades a cloud by its depth ahead of the main camera. The renderers are collected once in start;
 * lateUpdate then turns the depth into an alpha and writes it to them only when it has changed.
 */
#include "game/world/CloudFade.h"

#include "engine/core/KindDefine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace booster {

BOOSTER_DEFINE_KIND(CloudFade)

void CloudFade::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "fadeNear", fadeNear);
    field(v, "fadeFar", fadeFar);
}

float CloudFade::alphaAt(float depth) const {
    // Equal limits would divide by zero and swapped ones would invert the ramp, so the fade
    // becomes a hard step at fadeNear.
    if (fadeFar <= fadeNear) return depth > fadeNear ? 1.0f : 0.0f;
    // With limits of 6 and 40, a depth of 23 gives 17 / 34 = 0.5.
    return std::clamp((depth - fadeNear) / (fadeFar - fadeNear), 0.0f, 1.0f);
}

void CloudFade::start() {
    m_renderers.clear();
    gameObject().getComponentsInChildren<MeshRenderer>(m_renderers, true);
}

void CloudFade::lateUpdate() {
    if (!m_camera) m_camera = Camera::main(); // searched only while there is none
    const Camera* cam = m_camera.get();
    if (!cam) return;
    const float a = alphaAt(transform().position().z - cam->transform().position().z);
    // m_alpha starts at -1, outside the range of alphaAt, so the first pass with a camera writes
    // the alpha.
    if (a == m_alpha) return;
    m_alpha = a;
    for (MeshRenderer* r : m_renderers)
        if (!r->destroyed()) r->color.a = a;
}

} // namespace booster
