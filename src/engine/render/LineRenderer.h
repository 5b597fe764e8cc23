#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Gradient.h"
#include "engine/render/RenderFrame.h"

namespace booster {

// A camera-facing ribbon through a list of points, coloured along its length by a gradient.
class LineRenderer : public Component {
    BOOSTER_KIND(LineRenderer, Component)

    std::vector<Vec3> positions;
    bool useWorldSpace = true; // false: points are in the object's local space
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    float widthMultiplier = 1;
    Gradient colorGradient;

    void visitFields(FieldVisitor& v) override;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void setPositionCount(int n) { positions.resize(static_cast<std::size_t>(std::max(0, n))); }
    // Out-of-range indices are ignored (reads give the origin).
    void setPosition(int i, const Vec3& p);
    Vec3 getPosition(int i) const;
    void setPositions(const std::vector<Vec3>& p) { positions = p; }

    // Appends this line's points (world space, widths and colours along the line) to the frame.
    void fill(RenderFrame& out) const;
};

} // namespace booster
