/*
 * Computes UI rectangles from anchors, pivot and size, and keeps each element's Transform and
 * anchored position in step in both directions. placeInParent writes the Transform and remembers
 * the result in m_pushed; a local position that later differs from it means other code moved the
 * object, and pull() turns that move into a new anchored position. Layout can run top-down with
 * the parent's size and pivot handed in, while single queries climb the parents for them. Root
 * canvases are exempt, since they place themselves.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/KindDefine.h"
#include "engine/ui/Canvas.h"

namespace booster {

BOOSTER_DEFINE_KIND(RectTransform)

void RectTransform::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    // Takes in a direct move of the Transform first, so that the visitor sees the current anchored
    // position.
    pull();
    field(v, "anchorMin", m_anchorMin);
    field(v, "anchorMax", m_anchorMax);
    field(v, "pivot", m_pivot);
    field(v, "anchoredPosition", m_anchoredPosition);
    field(v, "sizeDelta", m_sizeDelta);
    // The values may have been loaded: the Transform follows them when the element wakes, unless
    // it was placed after loading (a clone put at a position).
    m_hasPushed = false;
    m_loadedLocal = transform().localPosition();
    ++s_layoutVersion;
}

void RectTransform::awake() {
    applyToTransform();
}

Vec2 RectTransform::parentSize() const {
    GameObject* p = gameObject().parent();
    if (!p) return {0, 0};
    if (const Canvas* c = p->getComponent<Canvas>()) return c->size();
    // rect() asks its own parent in turn, so this climbs until it meets a canvas or an object
    // outside the UI. A Canvas on the parent wins over a RectTransform there.
    if (const RectTransform* r = p->getComponent<RectTransform>()) return r->rect().size();
    return {0, 0};
}

Vec2 RectTransform::parentPivot() const {
    GameObject* p = gameObject().parent();
    if (p) {
        if (p->getComponent<Canvas>()) return Vec2(0.5f, 0.5f);
        if (const RectTransform* r = p->getComponent<RectTransform>()) return r->pivot();
    }
    return Vec2(0, 0);
}

Vec2 RectTransform::referenceOffset() const {
    return referenceOffset(parentSize(), parentPivot());
}

Vec2 RectTransform::referenceOffset(Vec2 ps, Vec2 parentPivot) const {
    // The pivot picks a point within the anchor frame, then the distance from the parent's pivot
    // is scaled to units. Both anchors at x 1 under a parent 1080 wide with pivot 0.5 give (1 -
    // 0.5) * 1080 = 540, the parent's right edge.
    const Vec2 ref = m_anchorMin + (m_anchorMax - m_anchorMin) * m_pivot;
    return (ref - parentPivot) * ps;
}

void RectTransform::pull() const {
    // Someone moved the Transform since we last placed it: the anchored position follows.
    if (!m_hasPushed) return;
    const Vec3 lp = transform().localPosition();
    if (lp.x != m_pushed.x || lp.y != m_pushed.y) {
        m_anchoredPosition = Vec2(lp.x, lp.y) - referenceOffset();
        m_pushed = lp;
    }
}

void RectTransform::applyToTransform() const {
    if (const Canvas* c = gameObject().getComponent<Canvas>(); c && c->isRootCanvas())
        return; // placed by itself
    applyToTransform(parentSize(), parentPivot());
}

void RectTransform::applyToTransform(Vec2 parentSize, Vec2 parentPivot) const {
    if (const Canvas* c = gameObject().getComponent<Canvas>(); c && c->isRootCanvas())
        return; // placed by itself
    placeInParent(parentSize, parentPivot);
}

void RectTransform::placeInParent(Vec2 parentSize, Vec2 parentPivot) const {
    const Vec2 offset = referenceOffset(parentSize, parentPivot);
    // On the first placement after loading, a Transform still at its loaded position follows the
    // fields; one that was moved since then wins, and the anchored position is worked out from it.
    if (!m_hasPushed) {
        const Vec3 lp = transform().localPosition();
        if (lp.x != m_loadedLocal.x || lp.y != m_loadedLocal.y)
            m_anchoredPosition = Vec2(lp.x, lp.y) - offset;
    }
    if (m_hasPushed) { // pull(), with the offset at hand
        const Vec3 lp = transform().localPosition();
        if (lp.x != m_pushed.x || lp.y != m_pushed.y) {
            m_anchoredPosition = Vec2(lp.x, lp.y) - offset;
            m_pushed = lp;
        }
    }
    const Vec2 xy = offset + m_anchoredPosition;
    Vec3 lp = transform().localPosition();
    // Writes only on a real change, and leaves z alone, as the layout governs x and y only.
    if (lp.x != xy.x || lp.y != xy.y) {
        lp.x = xy.x;
        lp.y = xy.y;
        const_cast<Transform&>(transform()).setLocalPosition(lp);
    }
    // Reads the position back instead of keeping xy, so that the exact comparison in pull() is
    // against what the Transform really holds.
    m_pushed = transform().localPosition();
    m_hasPushed = true;
}

Vec2 RectTransform::anchoredPosition() const {
    pull();
    return m_anchoredPosition;
}

Vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - m_sizeDelta * m_pivot;
}
Vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + m_sizeDelta * (Vec2(1, 1) - m_pivot);
}

void RectTransform::setAnchorMin(Vec2 v) {
    // A pending direct move must be converted with the old anchors; once the anchor changes,
    // referenceOffset() would yield a different anchored position for it. The other setters pull
    // first as well.
    pull();
    if (v != m_anchorMin) ++s_layoutVersion; // sizes below may change
    m_anchorMin = v;
    applyToTransform();
}
void RectTransform::setAnchorMax(Vec2 v) {
    pull();
    if (v != m_anchorMax) ++s_layoutVersion; // sizes below may change
    m_anchorMax = v;
    applyToTransform();
}
void RectTransform::setPivot(Vec2 v) {
    pull();
    if (v != m_pivot) ++s_layoutVersion; // sizes below may change
    m_pivot = v;
    applyToTransform();
}
void RectTransform::setAnchoredPosition(Vec2 v) {
    pull();
    m_anchoredPosition = v;
    applyToTransform();
}
void RectTransform::setSizeDelta(Vec2 v) {
    pull();
    if (v != m_sizeDelta) ++s_layoutVersion; // sizes below may change
    m_sizeDelta = v;
    applyToTransform();
}

void RectTransform::setOffsetMin(Vec2 v) {
    ++s_layoutVersion;
    // offsetMin() also pulls, so the stored values are current before they change. With pivot 0.5,
    // size delta 100 and position 0, the offset is -50; setting -30 gives shift 20, size delta 80
    // and position 10, and the upper offset stays 10 + 40 = 50.
    const Vec2 shift = v - offsetMin(); // the lower-left corner moves, the upper-right stays
    m_sizeDelta -= shift;
    m_anchoredPosition += shift * (Vec2(1, 1) - m_pivot);
    applyToTransform();
}

void RectTransform::setOffsetMax(Vec2 v) {
    ++s_layoutVersion;
    const Vec2 shift = v - offsetMax();
    m_sizeDelta += shift;
    // The mirror case: growth at the upper-right corner moves the pivot by its own fraction of the
    // shift, which holds the lower-left corner still.
    m_anchoredPosition += shift * m_pivot;
    applyToTransform();
}

void RectTransform::setSizeWithCurrentAnchors(int axis, float size) {
    if (axis < 0 || axis > 1) return;
    const Vec2 ps = parentSize();
    Vec2 sd = m_sizeDelta;
    // Subtracts what the anchors already span: under a parent 1080 wide, anchors 0 to 1 and a
    // wanted size of 900 give a size delta of -180.
    sd[axis] = size - ps[axis] * (m_anchorMax[axis] - m_anchorMin[axis]);
    setSizeDelta(sd);
}

UiRect RectTransform::rect() const {
    if (const Canvas* c = gameObject().getComponent<Canvas>(); c && c->isRootCanvas()) {
        const Vec2 size = c->size();
        // A root canvas measures from its centre whatever its own pivot says, matching the (0.5,
        // 0.5) that parentPivot() gives its children.
        return {-0.5f * size.x, -0.5f * size.y, size.x, size.y};
    }
    return rect(parentSize());
}

UiRect RectTransform::rect(Vec2 parentSize) const {
    if (const Canvas* c = gameObject().getComponent<Canvas>(); c && c->isRootCanvas()) {
        const Vec2 size = c->size();
        return {-0.5f * size.x, -0.5f * size.y, size.x, size.y};
    }
    return rectInParent(parentSize);
}

UiRect RectTransform::rectInParent(Vec2 parentSize) const {
    const Vec2 size = (m_anchorMax - m_anchorMin) * parentSize + m_sizeDelta;
    return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

void RectTransform::getWorldCorners(Vec3 out[4]) const {
    // Places this element only; its ancestors' Transforms are used as they stand.
    applyToTransform();
    getWorldCorners(rect(), out);
}

void RectTransform::getWorldCorners(const UiRect& r, Vec3 out[4]) const {
    const Mat4& m = transform().localToWorld();
    const Vec2 c[4] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i)
        out[i] = Vec3(m * Vec4(c[i], 0, 1));
}

void RectTransform::screenRect(Vec2& min, Vec2& max) const {
    Vec3 c[4];
    getWorldCorners(c);
    min = max = Vec2(c[0]);
    for (const Vec3& p : c) {
        min = glm::min(min, Vec2(p));
        max = glm::max(max, Vec2(p));
    }
}

bool RectTransform::containsScreenPoint(Vec2 p) const {
    applyToTransform();
    const Mat4 inv = transform().worldToLocal();
    // Taking the point into local space lets a plain rectangle test work for rotated elements. The
    // edges count as inside.
    const Vec4 local = inv * Vec4(p, 0, 1);
    const UiRect r = rect();
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

} // namespace booster
