/*
 * Turns the pointer input of each frame into presses, drags, clicks and scrolls on the UI. A press
 * ray-casts the canvases' graphics front to back, and the frontmost hit alone decides which
 * control is held, which scroll view may take over and which object is selected. Moves and the
 * release then work on those remembered references instead of casting again, except that a
 * button's release casts once more to decide on the click. m_down guards the sequence: moves and
 * releases without a press are ignored.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

namespace booster {

BOOSTER_DEFINE_KIND(EventSystem)

void EventSystem::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "dragThreshold", dragThreshold);
}

EventSystem* EventSystem::current() {
    Engine* e = Engine::instance();
    return e ? current(*e) : nullptr;
}

EventSystem* EventSystem::current(Engine& e) {
    const ComponentList& systems = e.componentList(EventSystem::staticKind());
    for (std::size_t i = 0; i < systems.size(); ++i)
        if (Component* c = systems[i]; c && !c->destroyed()) return static_cast<EventSystem*>(c);
    return nullptr;
}

void EventSystem::raycastAll(Vec2 screen, std::vector<RaycastResult>& out) {
    out.clear();
    std::vector<UiDrawItem>& items = m_rayItems;
    items.clear();
    Canvas::collectAll(engine(), items);
    // The items come in draw order, so walking them backwards puts the topmost graphic first, at
    // index 0. Handlers rely on this when they take only the front hit.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        Graphic* g = it->graphic;
        if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
        if (it->clipped && (screen.x < it->clipMin.x || screen.x > it->clipMax.x ||
                            screen.y < it->clipMin.y || screen.y > it->clipMax.y))
            continue;
        const RectTransform* r = g->rectTransform();
        if (!r || !r->containsScreenPoint(screen)) continue;
        RaycastResult res;
        res.gameObject = &g->gameObject();
        res.graphic = g;
        res.index = static_cast<int>(out.size());
        res.screenPosition = screen;
        out.push_back(res);
    }
}

bool EventSystem::isPointerOverUi(Vec2 screen) {
    raycastAll(screen, m_hits);
    return !m_hits.empty();
}

bool EventSystem::isPointerOverGameObject() {
    const Input& in = Input::current();
    const Vec2 p = in.touchCount() > 0 ? in.touch(0).position : in.pointerPosition();
    return isPointerOverUi(p);
}

namespace {
// Starts at g itself and climbs; a disabled component is passed over, so an enabled one further up
// can still answer.
template <class T> T* inParents(GameObject* g) {
    for (; g; g = g->parent())
        if (T* t = g->getComponent<T>(); t && t->isActiveAndEnabled()) return t;
    return nullptr;
}
} // namespace

void EventSystem::pointerDown(Vec2 p) {
    raycastAll(p, m_hits);
    m_down = true;
    m_dragging = false;
    m_pressPosition = m_lastPosition = p;
    m_pressed.reset();
    m_scroll.reset();
    // A press on empty space clears the selection but leaves m_down set; with no control and no
    // scroll view held, later moves do nothing.
    if (m_hits.empty()) {
        m_selected.reset();
        return;
    }
    GameObject* hit = m_hits.front().gameObject;
    Selectable* s = inParents<Selectable>(hit);
    m_scroll = inParents<ScrollRect>(hit);
    // A control that isn't interactable is still selected, though it never becomes m_pressed and
    // gets no pointer calls.
    m_selected = s ? &s->gameObject() : hit;
    if (s && s->isInteractable()) {
        m_pressed = s;
        s->pointerDown(p);
    }
}

void EventSystem::pointerMove(Vec2 p) {
    if (!m_down) return;
    const Vec2 delta = p - m_lastPosition;
    m_lastPosition = p;
    Selectable* s = m_pressed.get();
    // A press on a button inside a scroll view turns into a scroll once it moves far enough.
    if (!m_dragging && m_scroll.get() && !dynamic_cast<Slider*>(s) &&
        glm::length(p - m_pressPosition) >= dragThreshold) {
        m_dragging = true;
        // The control is released before the scroll takes over, and with m_pressed empty the later
        // release can't click it.
        if (s) s->pointerUp(p);
        m_pressed.reset();
        // The first drag covers the whole way from the press, so the distance spent reaching the
        // threshold isn't lost: pressed at y 100 and now at 112, it passes 12; a next move to 115
        // passes 3.
        if (ScrollRect* sr = m_scroll.get()) sr->drag(p - m_pressPosition);
        return;
    }
    if (m_dragging) {
        BOOSTER_ASSERT(!m_pressed.get(), "a press that became a scroll holds no control");
        if (ScrollRect* sr = m_scroll.get()) sr->drag(delta);
        return;
    }
    if (s && s->isInteractable()) s->pointerDrag(p);
}

void EventSystem::pointerUp(Vec2 p) {
    if (!m_down) return;
    m_down = false;
    Selectable* s = m_pressed.get();
    m_pressed.reset();
    if (!s || m_dragging) return;
    s->pointerUp(p);
    auto* b = dynamic_cast<Button*>(s);
    if (!b || !b->isInteractable()) return;
    // Released over the same button (the frontmost control under the pointer): a click.
    raycastAll(p, m_hits);
    if (m_hits.empty() || inParents<Selectable>(m_hits.front().gameObject) != b) return;
    b->press();
}

void EventSystem::update() {
    const Input& in = Input::current();
    const Vec2 p = in.pointerPosition();
    if (in.pointerDown()) pointerDown(p);
    // The move also runs in the release frame, before pointerUp, so a last jump past the threshold
    // becomes a scroll and not a click.
    if (in.pointerHeld() || in.pointerUp()) pointerMove(p);
    if (in.pointerUp()) pointerUp(p);
    if (in.pointerCancelled()) pointerCancel();
}

void EventSystem::pointerCancel() {
    // The control lets go of the press without a click.
    if (Selectable* s = m_pressed.get()) s->pointerUp(m_lastPosition);
    m_pressed.reset();
    m_down = false;
    m_dragging = false;
}

// Lets go of a held control, so it doesn't stay pressed while no updates arrive to release it.
void EventSystem::onDisable() {
    pointerCancel();
}

} // namespace booster
