/*
 * Copies light and scene settings into the structures a frame is drawn from. The ambient colour
 * comes from RenderSettings, not from Light, whose fill sets only direction, colour and intensity.
 */
#include "engine/render/Light.h"

#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(Light)
BOOSTER_DEFINE_KIND(RenderSettings)

void Light::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "color", color);
    field(v, "intensity", intensity);
}

void Light::fill(RenderLight& out) const {
    // Unit length, so the vector carries direction alone and strength stays in the intensity.
    out.direction = glm::normalize(transform().forward());
    out.color = color;
    out.intensity = intensity;
}

void RenderSettings::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "ambientLight", ambientLight);
    field(v, "fog", fog);
    field(v, "fogColor", fogColor);
    field(v, "fogStartDistance", fogStartDistance);
    field(v, "fogEndDistance", fogEndDistance);
    field(v, "sky", sky);
    field(v, "skyTop", skyTop);
    field(v, "skyHorizon", skyHorizon);
    field(v, "skyBottom", skyBottom);
}

// Fog and sky values are copied even when switched off; the enabled flags alone carry that choice.
void RenderSettings::fill(RenderFrame& out) const {
    out.light.ambient = ambientLight;
    out.fog.enabled = fog;
    out.fog.color = fogColor;
    out.fog.start = fogStartDistance;
    out.fog.end = fogEndDistance;
    out.sky.enabled = sky;
    out.sky.top = skyTop;
    out.sky.horizon = skyHorizon;
    out.sky.bottom = skyBottom;
}

} // namespace booster
