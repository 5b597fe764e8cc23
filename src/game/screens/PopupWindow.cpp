/*
 * Closes a window when a press lands outside it. On a pointer press, update() raycasts at that
 * position and hands the front hit to outside(), which weighs the hit's parents and canvas orders
 * against the window's own. close() marks the window before destroying its object, and topmost()
 * skips windows marked that way.
 */
#include "game/screens/PopupWindow.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"

namespace booster {

BOOSTER_DEFINE_KIND(PopupWindow)
BOOSTER_METHOD(PopupWindow, close)

namespace {

// The sorting order of the outermost canvas above g (0 without one).
int sortingOrderOf(GameObject* g) {
    // Each canvas further up overwrites the order, so a canvas of order 5 nested in one of order 2
    // gives 2.
    int order = 0;
    for (; g; g = g->parent())
        if (const Canvas* c = g->getComponent<Canvas>()) order = c->sortingOrder;
    return order;
}

bool isWithin(const GameObject* g, const GameObject& root) {
    for (; g; g = g->parent())
        if (g == &root) return true;
    return false;
}

// The nearest Selectable decides: a disabled one gives false even if an enabled one sits above it.
bool takenByControl(GameObject* g) {
    for (; g; g = g->parent())
        if (const Selectable* s = g->getComponent<Selectable>()) return s->isInteractable();
    return false;
}

} // namespace

bool PopupWindow::outside(const RaycastResult* front) const {
    if (!front) return true;
    GameObject* hit = front->gameObject;
    if (isWithin(hit, gameObject()) || takenByControl(hit)) return false;
    // With the window at order 10, a hit at 10 or 5 closes it and a hit at 20 does not.
    return sortingOrderOf(hit) <= sortingOrderOf(&gameObject());
}

void PopupWindow::update() {
    if (m_closing) return;
    const Input& in = engine().input();
    if (!in.pointerDown()) return;
    EventSystem* es = EventSystem::current(engine());
    if (!es) return;
    es->raycastAll(in.pointerPosition(), m_hits);
    if (outside(m_hits.empty() ? nullptr : &m_hits.front())) close();
}

void PopupWindow::close() {
    if (m_closing || gameObject().destroyed()) return;
    m_closing = true;
    engine().destroy(&gameObject());
}

PopupWindow* PopupWindow::topmost(Engine& e) {
    std::vector<PopupWindow*> open;
    e.findObjectsOfType(open);
    PopupWindow* top = nullptr;
    int topOrder = 0;
    for (PopupWindow* w : open) {
        if (w->m_closing || w->gameObject().destroyed()) continue;
        const int order = sortingOrderOf(&w->gameObject());
        // With >= the later of two equal windows in the list wins.
        if (!top || order >= topOrder) top = w, topOrder = order;
    }
    return top;
}

} // namespace booster
