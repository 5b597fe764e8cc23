/*
 * Scrolls by moving the content's anchored position, measuring content and viewport by their
 * screen rectangles. Setting a normalized position only works out a distance in pixels and hands
 * it to drag(), so both ways of scrolling share the same limits, enabled axes and conversion to
 * the parent's units.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/KindDefine.h"

#include <algorithm>

namespace booster {

BOOSTER_DEFINE_KIND(ScrollRect)

void ScrollRect::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "content", content);
    field(v, "viewport", viewport);
    field(v, "horizontal", horizontal);
    field(v, "vertical", vertical);
}

const RectTransform* ScrollRect::viewRect() const {
    if (const RectTransform* v = viewport.get()) return v;
    return getComponent<RectTransform>();
}

void ScrollRect::drag(Vec2 delta) {
    RectTransform* c = content.get();
    const RectTransform* view = viewRect();
    if (!c || !view || c == view) return;
    Vec2 vmin, vmax, cmin, cmax;
    view->screenRect(vmin, vmax);
    c->screenRect(cmin, cmax);
    // Pixels to the content's parent units.
    const Vec3 scale = c->transform().parent() ? c->transform().parent()->lossyScale() : Vec3(1);
    Vec2 move(0, 0);
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
        const float csize = cmax[axis] - cmin[axis], vsize = vmax[axis] - vmin[axis];
        // Besides leaving small content alone, this keeps the lower limit of the clamp below its
        // upper one, as std::clamp requires.
        if (csize <= vsize) continue;
        // The content's low edge stays between (view high - content size) and view low.
        const float low = std::clamp(cmin[axis] + delta[axis], vmax[axis] - csize, vmin[axis]);
        // Viewport 0..100 and content 0..300: a drag of +20 moves nothing, and one of -250 is held
        // at -200.
        move[axis] = low - cmin[axis];
    }
    if (move == Vec2(0)) return;
    // Under a parent scale of 2, a move of 10 pixels is 5 units. A zero scale counts as 1 to avoid
    // dividing by it.
    const float sx = scale.x != 0 ? scale.x : 1, sy = scale.y != 0 ? scale.y : 1;
    c->setAnchoredPosition(c->anchoredPosition() + Vec2(move.x / sx, move.y / sy));
}

Vec2 ScrollRect::normalizedPosition() const {
    const RectTransform* c = content.get();
    const RectTransform* view = viewRect();
    if (!c || !view) return {0, 0};
    Vec2 vmin, vmax, cmin, cmax;
    view->screenRect(vmin, vmax);
    c->screenRect(cmin, cmax);
    Vec2 out(0, 0);
    for (int axis = 0; axis < 2; ++axis) {
        const float range = (cmax[axis] - cmin[axis]) - (vmax[axis] - vmin[axis]);
        // Content 300 wide in a view of 100 has a range of 200; with its low edge 50 below the
        // view's, the result is 0.25. Content that fits gives 0.
        out[axis] = range > 0 ? math::clamp01((vmin[axis] - cmin[axis]) / range) : 0.0f;
    }
    return out;
}

void ScrollRect::setNormalizedPosition(Vec2 p) {
    const RectTransform* c = content.get();
    const RectTransform* view = viewRect();
    if (!c || !view) return;
    Vec2 vmin, vmax, cmin, cmax;
    view->screenRect(vmin, vmax);
    c->screenRect(cmin, cmax);
    Vec2 delta(0, 0);
    for (int axis = 0; axis < 2; ++axis) {
        const float range = (cmax[axis] - cmin[axis]) - (vmax[axis] - vmin[axis]);
        if (range > 0) delta[axis] = (vmin[axis] - math::clamp01(p[axis]) * range) - cmin[axis];
    }
    drag(delta);
}

} // namespace booster
