/*
 * Holds post-processing settings as data and reduces them to the one number the image needs.
 * Volume::lensDistortion() goes from the volume to its profile, takes the first LensDistortion
 * listed there and scales its intensity by the volume's weight.
 */
#include "engine/render/Volume.h"

#include "engine/core/KindDefine.h"

#include <algorithm>

namespace booster {

BOOSTER_DEFINE_KIND(VolumeEffect)
BOOSTER_DEFINE_KIND(LensDistortion)
BOOSTER_DEFINE_KIND(VolumeProfile)
BOOSTER_DEFINE_KIND(Volume)

void VolumeEffect::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "active", active);
}

void LensDistortion::setIntensity(float v) {
    intensity = std::clamp(v, -1.0f, 1.0f);
}

void LensDistortion::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "intensity", intensity);
}

void VolumeProfile::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "effects", effects);
}

void Volume::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "profile", profile);
    field(v, "isGlobal", isGlobal);
    field(v, "weight", weight);
}

float Volume::lensDistortion() const {
    const VolumeProfile* p = profile.get();
    if (!p) return 0;
    const LensDistortion* ld = p->tryGet<LensDistortion>();
    if (!ld || !ld->active) return 0;
    // std::clamp hands NaN back unchanged, so it is turned into 0 first. Intensity -2 at weight
    // 0.5 gives -0.5.
    const float i = std::isnan(ld->intensity) ? 0.0f : std::clamp(ld->intensity, -1.0f, 1.0f);
    return i * std::clamp(weight, 0.0f, 1.0f);
}

} // namespace booster
