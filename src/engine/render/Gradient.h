#pragma once
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

#include <vector>

namespace booster {

struct GradientColorKey {
    Color color = Color::white(); // alpha ignored: alpha comes from the alpha keys
    float time = 0;               // 0..1
    void visitFields(FieldVisitor& v) {
        field(v, "color", color);
        field(v, "time", time);
    }
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
    void visitFields(FieldVisitor& v) {
        field(v, "alpha", alpha);
        field(v, "time", time);
    }
};

// A colour over 0..1 made of separate colour keys and alpha keys, each interpolated linearly (or
// stepped when `fixed`). Copying a gradient copies its keys, so a copy can be edited and assigned
// back without touching the original.
struct Gradient {
    std::vector<GradientColorKey> colorKeys{{Color::white(), 0}, {Color::white(), 1}};
    std::vector<GradientAlphaKey> alphaKeys{{1, 0}, {1, 1}};
    bool fixed = false;

    void setKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    Color evaluate(float t) const;
    friend bool operator==(const Gradient&, const Gradient&);

    void visitFields(FieldVisitor& v) {
        field(v, "colorKeys", colorKeys);
        field(v, "alphaKeys", alphaKeys);
        field(v, "fixed", fixed);
    }
};

} // namespace booster
