#pragma once
// The anchor-frame rectangle of a UI element, relative to its parent's rectangle (the parent
// object's RectTransform, or the Canvas it sits on). In UI units:
//
//   anchors      anchorMin / anchorMax: fractions of the parent rectangle; the anchor points
//   pivot        fraction of the own rectangle that anchoredPosition places and rotation turns about
//   anchoredPosition  the pivot relative to the anchors' reference point (the anchor frame
//                lerped by the pivot)
//   sizeDelta    own size minus the span between the anchors
//   offsetMin    own lower-left corner minus the lower-left anchor point
//   offsetMax    own upper-right corner minus the upper-right anchor point
//
// anchoredPosition and sizeDelta are stored; the offsets are derived from them (and setting an
// offset moves the one corner, keeping the other), so every view stays consistent. The object's
// Transform follows: its local position is the pivot relative to the parent's pivot, so world
// positions of elements on a screen canvas are screen pixels. Code that moves the Transform
// directly moves the anchored position with it.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace booster {

class Canvas;

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0; // lower-left corner relative to the pivot, and size
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 size() const { return {width, height}; }
};

class RectTransform : public Component {
    BOOSTER_KIND(RectTransform, Component)

    void visitFields(FieldVisitor& v) override;
    void awake() override;

    Vec2 anchorMin() const { return m_anchorMin; }
    Vec2 anchorMax() const { return m_anchorMax; }
    Vec2 pivot() const { return m_pivot; }
    Vec2 anchoredPosition() const;
    Vec2 sizeDelta() const { return m_sizeDelta; }
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void setAnchorMin(Vec2 v);
    void setAnchorMax(Vec2 v);
    void setPivot(Vec2 v);
    void setAnchoredPosition(Vec2 v);
    void setSizeDelta(Vec2 v);
    void setOffsetMin(Vec2 v);
    void setOffsetMax(Vec2 v);
    // Sets the size along one axis (0: x, 1: y) to exactly `size`, whatever the anchors.
    void setSizeWithCurrentAnchors(int axis, float size);

    // The own rectangle relative to the pivot, in UI units (width and height are the current size).
    UiRect rect() const;
    // The parent rectangle's size (0 when there is no UI parent).
    Vec2 parentSize() const;
    // Corners in world space: lower-left, upper-left, upper-right, lower-right. On a screen canvas,
    // world x and y are screen pixels.
    void getWorldCorners(Vec3 out[4]) const;
    // The corners of `r` (this element's rectangle, already laid out) at its Transform as it stands.
    void getWorldCorners(const UiRect& r, Vec3 out[4]) const;
    // Screen rectangle (axis-aligned bounds of the world corners).
    void screenRect(Vec2& min, Vec2& max) const;
    // Whether a screen point lies inside the rectangle (exact for rotated and scaled elements).
    bool containsScreenPoint(Vec2 p) const;

    // Moves the Transform to where the rectangle puts it. The canvas does this each frame top-down,
    // so a parent's resize reaches its children.
    void applyToTransform() const;
    // The same, given the parent rectangle's size and pivot (what parentSize() and the parent's
    // pivot would say): the canvas's top-down layout passes them down instead of asking upwards.
    void applyToTransform(Vec2 parentSize, Vec2 parentPivot) const;
    // rect() given the parent rectangle's size.
    UiRect rect(Vec2 parentSize) const;
    // The two above for an element known not to be a root canvas (one below a canvas).
    void placeInParent(Vec2 parentSize, Vec2 parentPivot) const;
    UiRect rectInParent(Vec2 parentSize) const;
    // The pivot children measure from: the parent's pivot, (0.5, 0.5) on a canvas, 0 outside the UI.
    Vec2 parentPivot() const;

    // Moves on whenever any RectTransform's anchors, pivot, position or size are set or loaded.
    static std::uint64_t layoutVersion() { return s_layoutVersion; }

  private:
    void pull() const;
    Vec2 referenceOffset() const; // pivot position for a zero anchored position, in parent-pivot space
    Vec2 referenceOffset(Vec2 parentSize, Vec2 parentPivot) const;

    Vec2 m_anchorMin{0.5f, 0.5f};
    Vec2 m_anchorMax{0.5f, 0.5f};
    Vec2 m_pivot{0.5f, 0.5f};
    mutable Vec2 m_anchoredPosition{0, 0};
    Vec2 m_sizeDelta{100, 100};
    mutable Vec3 m_pushed{0, 0, 0};
    mutable bool m_hasPushed = false;
    Vec3 m_loadedLocal{0, 0, 0}; // the Transform's local position when the fields were last loaded
    static inline std::uint64_t s_layoutVersion = 0; // main thread only
};

} // namespace booster
