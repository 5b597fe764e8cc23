/*
 * Places UI trees on the screen and lists their graphics as draw items. collectAll() gets the
 * engine's root canvases in drawing order, stamps the versions of what the layout depends on, and
 * has each canvas append its items to one list. A canvas whose stamp and size are unchanged
 * replays its kept items; otherwise one walk down the tree places rectangles and collects graphics
 * together. The separate layout() and collect() do the same in two passes, in that order, for
 * nested canvases. The sorted canvases live in the engine's run state, the kept items in each
 * canvas.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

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

void Canvas::awake() {
    layout();
}

namespace {
// The screen of the canvas's own engine.
Vec2 screen(const Canvas& c) {
    Engine* e = c.gameObject().engine();
    if (!e) return {1080, 1920};
    // At least one pixel each way, so a minimised window cannot bring a zero into the scale or
    // into the division in size().
    return {static_cast<float>(std::max(1, e->screenWidth())),
            static_cast<float>(std::max(1, e->screenHeight()))};
}
} // namespace

float Canvas::scaleFor(Vec2 s, Vec2 ref, float match, CanvasScreenMatch mode) {
    // Written as negated comparisons so that NaN also ends here, with scale 1.
    if (!(ref.x > 0) || !(ref.y > 0) || !(s.x > 0) || !(s.y > 0)) return 1;
    if (mode == CanvasScreenMatch::Expand) return std::min(s.x / ref.x, s.y / ref.y);
    if (mode == CanvasScreenMatch::Shrink) return std::max(s.x / ref.x, s.y / ref.y);
    const float m = std::isfinite(match) ? math::clamp01(match) : 0.5f;
    // Blended as logarithms so that opposite ratios cancel: twice the reference width and half its
    // height at match 0.5 give 2^0 = 1, where a plain average would give 1.25. Match 0 follows the
    // width alone, 1 the height alone.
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
        // A nested canvas has no scale of its own. Canvases on the way up that are nested
        // themselves are passed over until the root one answers.
        for (GameObject* p = gameObject().parent(); p; p = p->parent())
            if (const Canvas* c = p->getComponent<Canvas>(); c && c->isRootCanvas()) return c->scaleFactor();
    }
    // Asked for by every rectangle of the canvas each frame: worked out again only when an input moves.
    const Vec2 s = screen(*this);
    // The match is compared with a negated == so that NaN, which equals nothing, counts as changed
    // each time; scaleFor() then reads it as 0.5.
    if (s != m_scaleScreen || referenceResolution != m_scaleReference ||
        !(matchWidthOrHeight == m_scaleMatch) || screenMatchMode != m_scaleMode) {
        m_scaleScreen = s;
        m_scaleReference = referenceResolution;
        m_scaleMatch = matchWidthOrHeight;
        m_scaleMode = screenMatchMode;
        m_scale = scaleFor(s, referenceResolution, matchWidthOrHeight, screenMatchMode);
    }
    return m_scale;
}

Vec2 Canvas::size() const {
    if (!isRootCanvas()) {
        if (const RectTransform* r = getComponent<RectTransform>()) {
            // A nested canvas is sized like any element; avoid asking ourselves via rect().
            const Vec2 ps = r->parentSize();
            // The anchors' span of the parent plus sizeDelta: anchors 0 to 1 in a parent 1080 wide
            // with sizeDelta -80 give 1000.
            return (r->anchorMax() - r->anchorMin()) * ps + r->sizeDelta();
        }
    }
    // In canvas units, not pixels: a 2160x3840 screen at scale 2 is 1080x1920.
    return screen(*this) / scaleFactor();
}

namespace {
void layoutTree(GameObject& g) {
    if (const RectTransform* r = g.getComponent<RectTransform>()) r->applyToTransform();
    for (const auto& c : g.children())
        if (!c->destroyed()) layoutTree(*c);
}

// What lies below a scroll view shows only inside its viewport (within the clip it is already in).
void clipTo(const ScrollRect& s, const RectTransform* own, UiDrawItem& clip) {
    const RectTransform* view = s.viewport.get() ? s.viewport.get() : own;
    if (!view) return;
    Vec2 mn, mx;
    view->screenRect(mn, mx);
    if (clip.clipped) {
        mn = glm::max(mn, clip.clipMin);
        // Clips that do not meet become empty instead of inside out: an outer clip of 0 to 100 and
        // a viewport of 150 to 200 give 150 to 150.
        mx = glm::max(glm::min(mx, clip.clipMax), mn);
    }
    clip.clipped = true;
    clip.clipMin = mn;
    clip.clipMax = mx;
}

// Graphics of g (active) as items, then the clip its scroll view sets for what lies below.
void collectNode(GameObject& g, std::vector<UiDrawItem>& out, UiDrawItem& clip, const RectTransform* rt,
                 const UiRect* rect) {
    const Kind& graphic = Graphic::staticKind();
    const Selectable* selectable = g.getComponent<Selectable>();
    for (const auto& c : g.components())
        if (c->kind().isA(graphic) && c->isActiveAndEnabled()) {
            auto* gr = static_cast<Graphic*>(c.get());
            // Starts from the clip handed down from above. The node's own scroll view narrows it
            // only after this loop, so graphics on the scroll view's object are not cut by its
            // viewport.
            UiDrawItem item = clip;
            item.graphic = gr;
            item.rectTransform = rt;
            item.selectable = selectable;
            item.hasRect = rect != nullptr;
            if (rect) item.rect = *rect;
            out.push_back(item);
        }
    if (const ScrollRect* s = g.getComponent<ScrollRect>(); s && s->isActiveAndEnabled())
        clipTo(*s, rt, clip);
}

// The clip is taken by value, so what a scroll view sets reaches its descendants but not its
// siblings. Items from this walk carry no rectangle (hasRect is false).
void collectTree(GameObject& g, std::vector<UiDrawItem>& out, UiDrawItem clip) {
    if (!g.activeInHierarchy()) return;
    collectNode(g, out, clip, g.getComponent<RectTransform>(), nullptr);
    for (const auto& c : g.children())
        if (!c->destroyed()) collectTree(*c, out, clip);
}
} // namespace

namespace {
// One node of layoutAndCollect, below a root canvas (so never one itself): `size` and `pivot` are
// the parent rectangle's (what parentSize() and the parent's pivot say), so nothing is asked
// upwards. The node's components are looked at once: the first live RectTransform, Canvas and
// ScrollRect (what getComponent finds) and the graphics in order.
struct UiKinds {
    const Kind& rect = RectTransform::staticKind();
    const Kind& canvas = Canvas::staticKind();
    const Kind& scroll = ScrollRect::staticKind();
    const Kind& graphic = Graphic::staticKind();
    const Kind& selectable = Selectable::staticKind();
};

void layoutAndCollectTree(const UiKinds& kinds, GameObject& g, Vec2 size, Vec2 pivot, bool collecting,
                          UiDrawItem clip, std::vector<UiDrawItem>& out, bool& sawScroll) {
    const Kind& rectKind = kinds.rect;
    const Kind& canvasKind = kinds.canvas;
    const Kind& scrollKind = kinds.scroll;
    const Kind& graphicKind = kinds.graphic;
    // An inactive object ends collecting for its whole subtree, but the walk goes on, so hidden
    // rectangles are still placed.
    collecting = collecting && g.activeInHierarchy();
    const RectTransform* rt = nullptr;
    const Canvas* canvas = nullptr;
    const ScrollRect* scroll = nullptr;
    const Selectable* selectable = nullptr;
    // Items from this index on belong to this node. Its Selectable and RectTransform may stand
    // after a graphic in the component list, so both are filled in once the loop has seen them
    // all.
    const std::size_t first = out.size();
    for (const auto& c : g.components()) {
        if (c->destroyed()) continue;
        const Kind& k = c->kind();
        if (!rt && k.isA(rectKind))
            rt = static_cast<const RectTransform*>(c.get());
        else if (!canvas && k.isA(canvasKind))
            canvas = static_cast<const Canvas*>(c.get());
        else if (!scroll && k.isA(scrollKind))
            scroll = static_cast<const ScrollRect*>(c.get());
        else if (collecting && k.isA(graphicKind) && c->isActiveAndEnabled()) {
            UiDrawItem item = clip;
            item.graphic = static_cast<Graphic*>(c.get());
            out.push_back(item);
        } else if (!selectable && k.isA(kinds.selectable)) {
            selectable = static_cast<const Selectable*>(c.get());
        }
    }
    for (std::size_t i = first; i < out.size(); ++i)
        out[i].selectable = selectable;
    UiRect own;
    if (rt) {
        rt->placeInParent(size, pivot);
        own = rt->rectInParent(size);
        for (std::size_t i = first; i < out.size(); ++i)
            out[i].rectTransform = rt, out[i].hasRect = true, out[i].rect = own;
    }
    // Must follow the node's own items, which keep the outer clip. The clip is this call's copy,
    // so only the children below get the narrowed one.
    if (collecting && scroll && scroll->isActiveAndEnabled()) clipTo(*scroll, rt, clip), sawScroll = true;
    // Children of an object with neither canvas nor rectangle are laid out against a parent of
    // size zero. A canvas is asked before the rectangle, since its children are placed about its
    // centre whatever the pivot of its RectTransform.
    Vec2 childSize(0, 0), childPivot(0, 0);
    if (canvas)
        childSize = canvas->size(), childPivot = Vec2(0.5f, 0.5f);
    else if (rt)
        childSize = own.size(), childPivot = rt->pivot();
    for (const auto& c : g.children())
        if (!c->destroyed())
            layoutAndCollectTree(kinds, *c, childSize, childPivot, collecting, clip, out, sawScroll);
}
} // namespace

void Canvas::layoutAndCollect(std::vector<UiDrawItem>& out) {
    if (!isRootCanvas()) {
        layout();
        collect(out);
        return;
    }
    // Comes before the walk because viewports are clipped by their screen rectangles, which depend
    // on the root's position and scale.
    placeOnScreen();
    UiDrawItem clip;
    GameObject& g = gameObject();
    const bool collecting = g.activeInHierarchy();
    const RectTransform* rt = getComponent<RectTransform>();
    if (collecting) {
        const UiRect own = rt ? rt->rect() : UiRect{};
        // The clip is passed by reference and comes back narrowed if the root itself has a scroll
        // view; the children then start from it.
        collectNode(g, out, clip, rt, rt ? &own : nullptr);
    }
    const Vec2 s = size();
    const UiKinds kinds;
    bool sawScroll = false;
    for (const auto& c : g.children())
        if (!c->destroyed())
            layoutAndCollectTree(kinds, *c, s, Vec2(0.5f, 0.5f), collecting, clip, out, sawScroll);
    // A scroll view on the root does not pass through the walk's flag, so it is recognised by the
    // clip it left.
    m_sawScroll = sawScroll || (collecting && rt && clip.clipped);
}

void Canvas::layoutAndCollect(std::vector<UiDrawItem>& out, const TreeStamp& stamp) {
    if (!isRootCanvas()) {
        layoutAndCollect(out);
        return;
    }
    const Vec2 s = size();
    bool keep = m_keptValid && stamp == m_keptStamp && s == m_keptSize;
    // Kept items hold plain pointers. They are looked at only while the stamp still matches, and
    // one destroyed component is enough to drop the list.
    for (std::size_t i = 0; keep && i < m_kept.size(); ++i) {
        const UiDrawItem& item = m_kept[i];
        keep = !item.graphic->destroyed() && !(item.rectTransform && item.rectTransform->destroyed()) &&
               !(item.selectable && item.selectable->destroyed());
    }
    if (keep) {
        // Still needed with a kept list: 1080x1920 and 2160x3840 screens can give the same canvas
        // size, with only the root's position and scale differing.
        placeOnScreen();
        out.insert(out.end(), m_kept.begin(), m_kept.end());
        return;
    }
    // The list may already hold other canvases' items; only those added from here on are kept.
    const std::size_t first = out.size();
    layoutAndCollect(out);
    // Room for as many items as the render system keeps elements, so that a panel shown in play
    // (a message, the settlement) does not grow the kept list.
    if (m_kept.capacity() == 0) m_kept.reserve(256);
    m_kept.assign(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    // This stamp was taken before the walk, so a version that moves during it makes the next call
    // walk again.
    m_keptStamp = stamp;
    m_keptSize = s;
    // A list with scroll clips is not reused: its clip rectangles are worked out afresh on each
    // call.
    m_keptValid = !m_sawScroll;
}

// Puts the root's origin at the middle of the screen, (540, 960) for 1080x1920, and scales canvas
// units to pixels. Each value is written only when it differs, so a steady screen leaves the
// transform untouched.
void Canvas::placeOnScreen() {
    const Vec2 s = screen(*this);
    const float f = scaleFactor();
    Transform& t = transform();
    const Vec3 pos(s.x * 0.5f, s.y * 0.5f, 0);
    const Vec3 scale(f, f, 1);
    if (t.position() != pos) t.setPosition(pos);
    if (t.localScale() != scale) t.setLocalScale(scale);
    if (t.localRotation() != math::identity()) t.setLocalRotation(math::identity());
}

void Canvas::layout() {
    // Only a root takes its place from the screen; a nested canvas's own rectangle is placed by
    // the walk of the canvas above it.
    if (isRootCanvas()) placeOnScreen();
    for (const auto& c : gameObject().children())
        if (!c->destroyed()) layoutTree(*c);
}

void Canvas::collect(std::vector<UiDrawItem>& out) {
    collectTree(gameObject(), out, UiDrawItem{});
}

namespace {
// Sibling positions from the scene root down, the scene's own roots first, then the survivors'.
// False when the object is deeper than the path can hold (such canvases keep their join order).
constexpr int kMaxDepth = 32;
int scenePath(const GameObject& g, std::size_t (&path)[kMaxDepth]) {
    const GameObject* chain[kMaxDepth];
    int depth = 0;
    for (const GameObject* o = &g; o; o = o->parent()) {
        // Reached when a 33rd object would be needed, before the chain is written past its end.
        if (depth == kMaxDepth) return -1;
        chain[depth++] = o;
    }
    const GameObject* root = chain[depth - 1];
    Engine* owner = root->engine();
    if (!owner) return -1;
    Engine& e = *owner;
    std::size_t rootIndex = 0;
    bool found = false;
    const auto& roots = root->scene() ? root->scene()->roots() : e.activeScene().roots();
    for (std::size_t i = 0; i < roots.size() && !found; ++i)
        if (roots[i].get() == root) rootIndex = i, found = true;
    // Survivors come after the scene's own roots.
    if (root->scene() != &e.activeScene()) rootIndex += e.activeScene().roots().size();
    path[0] = rootIndex;
    // The chain runs from the object up to its root, so it is read backwards to fill the path from
    // the root down.
    for (int d = depth - 2, at = 1; d >= 0; --d, ++at) {
        const auto& siblings = chain[d + 1]->children();
        std::size_t i = 0;
        while (i < siblings.size() && siblings[i].get() != chain[d])
            ++i;
        path[at] = i;
    }
    return depth;
}

bool sceneBefore(const GameObject& a, const GameObject& b) {
    std::size_t pa[kMaxDepth], pb[kMaxDepth];
    const int da = scenePath(a, pa), db = scenePath(b, pb);
    // Without a path neither object is before the other, so the sort leaves the two as they stand.
    if (da < 0 || db < 0) return false;
    // The first differing level decides: {1, 4} comes before {2, 0}, whatever lies deeper.
    for (int i = 0; i < std::min(da, db); ++i)
        if (pa[i] != pb[i]) return pa[i] < pb[i];
    return da < db; // a parent before its children
}

// The ordered root canvases, redone only when a canvas joins or leaves or a sorting order changes.
struct RootCanvasCache {
    // Starts at the highest value so that the first lookup finds the cache out of date.
    std::uint64_t version = ~std::uint64_t{0};
    std::vector<Canvas*> sorted;
    std::vector<int> orders;
};
// Each engine's own, with its scratch list for collectAll.
struct CanvasRunState {
    RootCanvasCache roots;
    std::vector<Canvas*> canvases;
};
} // namespace

void Canvas::rootCanvases(Engine& e, std::vector<Canvas*>& out) {
    out.clear();
    const ComponentList& list = e.componentList(Canvas::staticKind());
    RootCanvasCache& cache = e.runState<CanvasRunState>().roots;
    bool stale = cache.version != list.version() || cache.orders.size() != cache.sorted.size();
    // The cached pointers are followed only while the list's version is unchanged. If a canvas has
    // left, stale is already true and the loop does not touch them.
    for (std::size_t i = 0; !stale && i < cache.sorted.size(); ++i)
        stale = cache.sorted[i]->sortingOrder != cache.orders[i];
    if (stale) {
        cache.version = list.version();
        cache.sorted.clear();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (auto* c = static_cast<Canvas*>(list[i]); c && c->isRootCanvas()) cache.sorted.push_back(c);
        // By sorting order, ties in scene order. Insertion sort: a handful of canvases, and unlike
        // std::stable_sort it needs no buffer.
        auto before = [](const Canvas* a, const Canvas* b) {
            if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
            return sceneBefore(a->gameObject(), b->gameObject());
        };
        auto& v = cache.sorted;
        // Each canvas moves down only past those it is strictly before, so equals keep their
        // order: 2, 0, 1 becomes 0, 2, 1 and then 0, 1, 2.
        for (std::size_t i = 1; i < v.size(); ++i)
            for (std::size_t j = i; j > 0 && before(v[j], v[j - 1]); --j)
                std::swap(v[j], v[j - 1]);
        cache.orders.clear();
        for (const Canvas* c : v)
            cache.orders.push_back(c->sortingOrder);
    }
    // Disabled canvases stay in the cache and are left out here, so switching one on or off needs
    // no new sort.
    for (Canvas* c : cache.sorted)
        if (c->isActiveAndEnabled()) out.push_back(c);
}

void Canvas::collectAll(Engine& e, std::vector<UiDrawItem>& out) {
    out.clear();
    std::vector<Canvas*>& canvases = e.runState<CanvasRunState>().canvases;
    rootCanvases(e, canvases);
    if (canvases.empty()) return;
    const Kind* kinds[] = {&Canvas::staticKind(), &RectTransform::staticKind(), &Graphic::staticKind(),
                           &ScrollRect::staticKind(), &Selectable::staticKind()};
    // One stamp serves all canvases of the call. The kinds fill slots 0 to 4 and the two static
    // counters 5 and 6, so another kind in the list means moving those two up.
    TreeStamp stamp;
    for (std::size_t i = 0; i < std::size(kinds); ++i)
        stamp.versions[i] = e.componentList(*kinds[i]).version();
    stamp.versions[5] = Transform::hierarchyVersion();
    stamp.versions[6] = RectTransform::layoutVersion();
    for (Canvas* c : canvases)
        c->layoutAndCollect(out, stamp);
}

} // namespace booster
