#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/RectTransform.h"

namespace booster {

// A scroll view: dragging inside it moves `content` along the enabled axes, kept so that the
// content covers the viewport (content smaller than the viewport does not move on that axis).
// Whatever lies below the scroll view shows only inside the viewport.
class ScrollRect : public Component {
    BOOSTER_KIND(ScrollRect, Component)

    Ref<RectTransform> content;
    Ref<RectTransform> viewport; // none: the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;

    void visitFields(FieldVisitor& v) override;

    // Moves the content by a pointer movement in screen pixels.
    void drag(Vec2 screenDelta);
    // 0..1 along each axis: 0 shows the content's left (bottom) edge, 1 its right (top) edge.
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 p);

    const RectTransform* viewRect() const;
};

} // namespace booster
