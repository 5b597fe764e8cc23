/*
 * A boost's call only raises a flag; the physics steps then move one number down and back up and
 * write it to the lens effect that start took from the profile.
 */
#include "game/flight/LensBump.h"

#include "engine/core/KindDefine.h"
#include "engine/core/Time.h"
#include "engine/render/Volume.h"

namespace booster {

BOOSTER_DEFINE_KIND(LensBump)

void LensBump::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "ppp", ppp);
    field(v, "OnRise", OnRise);
    field(v, "RiseTo", RiseTo);
    field(v, "timeleft", timeleft);
}

void LensBump::start() {
    if (VolumeProfile* profile = ppp.get()) ld = profile->tryGet<LensDistortion>();
}

void LensBump::fire(Vec3) {
    OnRise = true;
}

void LensBump::fixedUpdate() {
    const float dt = Time::fixedDeltaTime();
    LensDistortion* lens = ld.get();
    if (OnRise) {
        if (timeleft > RiseTo) {
            timeleft -= dt;
            if (lens) lens->setIntensity(timeleft);
        } else {
            OnRise = false;
        }
    } else if (timeleft < 0) {
        // Written before the step up, so a value that overshoots 0 here is not sent; the next step
        // sets it back to 0.
        if (lens) lens->setIntensity(timeleft);
        timeleft += dt * 0.5f;
    } else if (timeleft > 0) {
        timeleft = 0;
    }
}

} // namespace booster
