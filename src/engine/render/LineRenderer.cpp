/*
 * Stores a line's points and, in fill(), turns them into world-space points with width and colour
 * for the frame. It measures the whole line first, then walks it again to place each point as a
 * fraction of that length.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(LineRenderer)

void LineRenderer::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "positions", positions);
    field(v, "useWorldSpace", useWorldSpace);
    field(v, "loop", loop);
    field(v, "startWidth", startWidth);
    field(v, "endWidth", endWidth);
    field(v, "widthMultiplier", widthMultiplier);
    field(v, "colorGradient", colorGradient);
}

void LineRenderer::setPosition(int i, const Vec3& p) {
    if (i >= 0 && i < positionCount()) positions[static_cast<std::size_t>(i)] = p;
}

Vec3 LineRenderer::getPosition(int i) const {
    return i >= 0 && i < positionCount() ? positions[static_cast<std::size_t>(i)] : Vec3(0);
}

void LineRenderer::fill(RenderFrame& out) const {
    // Fewer than two points draw nothing, which also keeps the size() - 1 below from being zero.
    if (positions.size() < 2) return;
    RenderLine line;
    line.first = static_cast<std::uint32_t>(out.linePoints.size());
    line.count = static_cast<std::uint32_t>(positions.size());
    line.loop = loop;
    // Colour and width follow the distance along the line, as the gradient's 0..1 does.
    float total = 0;
    // Lengths are taken before the transform and leave out the closing segment of a loop.
    for (std::size_t i = 1; i < positions.size(); ++i)
        total += glm::length(positions[i] - positions[i - 1]);
    const Mat4& m = transform().localToWorld();
    float along = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (i > 0) along += glm::length(positions[i] - positions[i - 1]);
        // Segments of length 3 and 1 give t = 0, 0.75 and 1. When all points coincide, t is spread
        // evenly by index instead.
        const float t =
            total > 0 ? along / total : static_cast<float>(i) / static_cast<float>(positions.size() - 1);
        LinePoint p;
        p.position = useWorldSpace ? positions[i] : Vec3(m * Vec4(positions[i], 1));
        p.width = (startWidth + (endWidth - startWidth) * t) * widthMultiplier;
        p.color = colorGradient.evaluate(t);
        out.linePoints.push_back(p);
    }
    out.lines.push_back(line);
}

} // namespace booster
