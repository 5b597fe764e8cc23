#pragma once
#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace booster {

// Scales its object in from nothing on its first frame (OriginalSize x InCurve over intime
// seconds) and out again after TweenOut() (OriginalSize x OutCurve over outtime). It never hides
// or removes its object: users wait for outComplete.
class TweenInOut : public Component {
    BOOSTER_KIND(TweenInOut, Component)

    Vec3 OriginalSize{1, 1, 1};
    AnimationCurve InCurve = AnimationCurve::linear(0, 0, 1, 1);
    AnimationCurve OutCurve = AnimationCurve::linear(0, 1, 1, 0);
    float startTime = 0; // game time at which the current tween began
    float intime = 0.3f;
    float outtime = 0.3f;
    bool inComplete = false;
    bool outComplete = false;
    bool OutStarted = false;

    void visitFields(FieldVisitor& v) override;
    void start() override;
    void lateUpdate() override;

    void TweenOut();
};

} // namespace booster
