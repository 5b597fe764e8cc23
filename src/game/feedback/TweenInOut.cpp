/*
 * Drives an object's local scale from two curves that share one clock, startTime. start() records
 * the object's scale and collapses it to zero, lateUpdate() evaluates the curves frame by frame,
 * and TweenOut() restarts the clock for the way out.
 */
#include "game/feedback/TweenInOut.h"

#include "engine/core/KindDefine.h"
#include "engine/core/Time.h"

namespace booster {

BOOSTER_DEFINE_KIND(TweenInOut)
BOOSTER_METHOD(TweenInOut, TweenOut)

void TweenInOut::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "OriginalSize", OriginalSize);
    field(v, "InCurve", InCurve);
    field(v, "OutCurve", OutCurve);
    field(v, "startTime", startTime);
    field(v, "intime", intime);
    field(v, "outtime", outtime);
    field(v, "inComplete", inComplete);
    field(v, "outComplete", outComplete);
    field(v, "OutStarted", OutStarted);
}

void TweenInOut::start() {
    startTime = Time::time();
    OriginalSize = transform().localScale();
    transform().setLocalScale(Vec3(0));
}

namespace {
// Normalised time; a zero length is over at once.
float progress(float elapsed, float length) {
    return length > 0 ? elapsed / length : 1.0f;
}
} // namespace

void TweenInOut::lateUpdate() {
    const float elapsed = Time::time() - startTime;
    if (!inComplete) {
        transform().setLocalScale(OriginalSize * InCurve.evaluate(progress(elapsed, intime)));
        // Set after the scale is written, so the last frame still evaluates the curve past its
        // end.
        inComplete = elapsed > intime;
    }
    // When TweenOut() comes before the way in is complete, both blocks run and this later write
    // decides the scale.
    if (OutStarted && !outComplete) {
        transform().setLocalScale(OriginalSize * OutCurve.evaluate(progress(elapsed, outtime)));
        outComplete = elapsed > outtime;
    }
}

void TweenInOut::TweenOut() {
    startTime = Time::time();
    OutStarted = true;
}

} // namespace booster
