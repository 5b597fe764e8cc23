#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace booster {

class LensDistortion;
class VolumeProfile;

// Bends the camera image briefly on each boost: the lens intensity dives at 1 unit per second of
// game time to RiseTo, then comes back at half that rate. Runs per physics step.
class LensBump : public Component {
    BOOSTER_KIND(LensBump, Component)

    Ref<VolumeProfile> ppp;
    bool OnRise = false;
    float RiseTo = -0.5f; // the depth of a bump, within the effect's -1..1
    Ref<LensDistortion> ld;
    float timeleft = 0; // the bump's current intensity; 0 at rest

    void start() override;
    void fixedUpdate() override;
    // Starts a dive (again, from the current intensity, when one is on its way back).
    void fire(Vec3 position);

    void visitFields(FieldVisitor& v) override;
};

} // namespace booster
