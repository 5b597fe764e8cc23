#pragma once
// Routes the primary pointer to the UI: casts rays against every UI graphic under a screen point,
// presses and releases controls, drags scroll views and sliders, and remembers the selected object.
// Reads Input each frame in the update step.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Canvas.h"

#include <vector>

namespace booster {

class Graphic;
class EventSystem;
class Selectable;
class ScrollRect;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    int index = 0; // 0 is the frontmost hit
    Vec2 screenPosition{0, 0};
};

// Where a ray cast goes (the pointer position), bound to an event system.
struct PointerEventData {
    explicit PointerEventData(EventSystem* es = nullptr) : eventSystem(es) {}
    EventSystem* eventSystem;
    Vec2 position{0, 0};
};

class EventSystem : public Component {
    BOOSTER_KIND(EventSystem, Component)

    float dragThreshold = 10; // pixels a press moves before it becomes a scroll drag

    // Room for a screen's hits and UI items, so that a press in play allocates nothing.
    EventSystem() {
        m_hits.reserve(32);
        m_rayItems.reserve(256);
    }

    void visitFields(FieldVisitor& v) override;
    void update() override;
    void onDisable() override;
    // The pause panel is worked through the event system.
    bool runsWhilePaused() const override { return true; }

    // The event system of e's scene (the first enabled one on an active object), or none; current()
    // asks the current engine (for callers outside the engine's objects).
    static EventSystem* current(Engine& e);
    static EventSystem* current();

    // Every graphic that is a ray-cast target, enabled and active under `screen`, front to back.
    // `out` is cleared first.
    void raycastAll(Vec2 screen, std::vector<RaycastResult>& out);
    void raycastAll(const PointerEventData& data, std::vector<RaycastResult>& out) {
        raycastAll(data.position, out);
    }
    // Whether the pointer (the first touch while one is down, else the mouse) is over any UI element.
    bool isPointerOverGameObject();
    bool isPointerOverUi(Vec2 screen);

    GameObject* currentSelectedGameObject() const { return m_selected.get(); }
    void setSelectedGameObject(GameObject* g) { m_selected = g; }

  private:
    void pointerDown(Vec2 p);
    void pointerMove(Vec2 p);
    void pointerUp(Vec2 p);
    void pointerCancel();

    Ref<GameObject> m_selected;
    Ref<Selectable> m_pressed;
    Ref<ScrollRect> m_scroll; // the scroll view under the press
    Vec2 m_pressPosition{0, 0};
    Vec2 m_lastPosition{0, 0};
    bool m_dragging = false;
    bool m_down = false;
    std::vector<RaycastResult> m_hits;
    std::vector<UiDrawItem> m_rayItems; // raycastAll's scratch, kept between presses
};

} // namespace booster
