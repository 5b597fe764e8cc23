#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

namespace booster {

BOOSTER_DEFINE_KIND(Canvas)

void Canvas::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "referenceResolution", referenceResolution);
    field(v, "matchWidthOrHeight", matchWidthOrHeight);
    field(v, "screenMatchMode", screenMatchMode);
    field(v, "sortingOrder", sortingOrder);
}

void Canvas::awake() { layout(); }

namespace {
Vec2 screen() {
    Engine* e = Engine::instance();
    if (!e) return {1080, 1920};
    return {static_cast<float>(std::max(1, e->screenWidth())), static_cast<float>(std::max(1, e->screenHeight()))};
}
} // namespace

float Canvas::scaleFor(Vec2 s, Vec2 ref, float match, CanvasScreenMatch mode) {
    if (!(ref.x > 0) || !(ref.y > 0) || !(s.x > 0) || !(s.y > 0)) return 1;
    if (mode == CanvasScreenMatch::Expand) return std::min(s.x / ref.x, s.y / ref.y);
    if (mode == CanvasScreenMatch::Shrink) return std::max(s.x / ref.x, s.y / ref.y);
    const float m = std::isfinite(match) ? math::clamp01(match) : 0.5f;
    const float logW = std::log2(s.x / ref.x), logH = std::log2(s.y / ref.y);
    return std::exp2(logW + (logH - logW) * m);
}

bool Canvas::isRootCanvas() const {
    for (GameObject* p = gameObject().parent(); p; p = p->parent())
        if (p->getComponent<Canvas>()) return false;
    return true;
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) {
        for (GameObject* p = gameObject().parent(); p; p = p->parent())
            if (const Canvas* c = p->getComponent<Canvas>(); c && c->isRootCanvas()) return c->scaleFactor();
    }
    return scaleFor(screen(), referenceResolution, matchWidthOrHeight, screenMatchMode);
}

Vec2 Canvas::size() const {
    if (!isRootCanvas()) {
        if (const RectTransform* r = getComponent<RectTransform>()) {
            // A nested canvas is sized like any element; avoid asking ourselves via rect().
            const Vec2 ps = r->parentSize();
            return (r->anchorMax() - r->anchorMin()) * ps + r->sizeDelta();
        }
    }
    return screen() / scaleFactor();
}

namespace {
void layoutTree(GameObject& g) {
    if (const RectTransform* r = g.getComponent<RectTransform>()) r->applyToTransform();
    for (const auto& c : g.children())
        if (!c->destroyed()) layoutTree(*c);
}

void collectTree(GameObject& g, std::vector<UiDrawItem>& out, UiDrawItem clip) {
    if (!g.activeInHierarchy()) return;
    for (const auto& c : g.components())
        if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->isActiveAndEnabled()) {
            UiDrawItem item = clip;
            item.graphic = gr;
            out.push_back(item);
        }
    if (const ScrollRect* s = g.getComponent<ScrollRect>(); s && s->isActiveAndEnabled()) {
        const RectTransform* view = s->viewport.get() ? s->viewport.get() : g.getComponent<RectTransform>();
        if (view) {
            Vec2 mn, mx;
            view->screenRect(mn, mx);
            if (clip.clipped) {
                mn = glm::max(mn, clip.clipMin);
                mx = glm::max(glm::min(mx, clip.clipMax), mn);
            }
            clip.clipped = true;
            clip.clipMin = mn;
            clip.clipMax = mx;
        }
    }
    for (const auto& c : g.children())
        if (!c->destroyed()) collectTree(*c, out, clip);
}
} // namespace

void Canvas::layout() {
    if (isRootCanvas()) {
        const Vec2 s = screen();
        const float f = scaleFactor();
        Transform& t = transform();
        const Vec3 pos(s.x * 0.5f, s.y * 0.5f, 0);
        const Vec3 scale(f, f, 1);
        if (t.position() != pos) t.setPosition(pos);
        if (t.localScale() != scale) t.setLocalScale(scale);
        if (t.localRotation() != math::identity()) t.setLocalRotation(math::identity());
    }
    for (const auto& c : gameObject().children())
        if (!c->destroyed()) layoutTree(*c);
}

void Canvas::collect(std::vector<UiDrawItem>& out) { collectTree(gameObject(), out, UiDrawItem{}); }

void Canvas::rootCanvases(std::vector<Canvas*>& out) {
    out.clear();
    Engine* e = Engine::instance();
    if (!e) return;
    static std::vector<Canvas*> all; // scratch, main thread only
    all.clear();
    e->findObjectsOfType<Canvas>(all);
    for (Canvas* c : all)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    // Insertion sort: stable, and unlike std::stable_sort it needs no buffer (a handful of canvases).
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j) std::swap(out[j], out[j - 1]);
}

void Canvas::collectAll(std::vector<UiDrawItem>& out) {
    out.clear();
    static std::vector<Canvas*> canvases; // scratch, main thread only
    rootCanvases(canvases);
    for (Canvas* c : canvases) {
        c->layout();
        c->collect(out);
    }
}

} // namespace booster
