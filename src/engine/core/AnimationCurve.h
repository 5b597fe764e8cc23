#pragma once
// A float over time made of keys with tangents, interpolated as a cubic Hermite curve between
// neighbouring keys. In data:
//
//   {"keys": [{"time": 0, "value": 0, "outTangent": 2},
//             {"time": 0.7, "value": 1.1}, {"time": 1, "value": 1, "inTangent": 0}]}
//
// Before the first key the curve holds the first key's value, after the last the last's. An empty
// curve is 0 everywhere. A non-finite tangent on either side of a segment makes that segment a
// step (it holds the left key's value up to the right key).
#include "engine/core/Fields.h"

#include <vector>

namespace booster {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;  // slope arriving at the key, value per unit of time
    float outTangent = 0; // slope leaving it
    void visitFields(FieldVisitor& v) {
        field(v, "time", time);
        field(v, "value", value);
        field(v, "inTangent", inTangent);
        field(v, "outTangent", outTangent);
    }
};

struct AnimationCurve {
    std::vector<Keyframe> keys; // in data order; evaluate() expects them sorted by time

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {}
    // 0 to 1 (or any two points) in a straight line: both tangents the segment's slope.
    static AnimationCurve linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

    float evaluate(float t) const;

    void visitFields(FieldVisitor& v) { field(v, "keys", keys); }
};

} // namespace booster
