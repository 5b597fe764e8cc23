#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Graphic.h"

namespace booster {

// Base of the UI controls the event system presses (Button, Slider). A control that is not
// interactable, or is disabled or inactive, takes no input; its target graphic shows disabledColor.
class Selectable : public Component {
    BOOSTER_KIND(Selectable, Component)

    bool interactable = true;
    Ref<Graphic> targetGraphic; // none: the graphic on the same object
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void visitFields(FieldVisitor& v) override;

    bool isInteractable() const { return interactable && isActiveAndEnabled(); }
    Graphic* target() const;
    // The tint multiplied into the target graphic's colour for the current state.
    Color tint() const;

    // Pointer events from the event system (screen pixels).
    virtual void pointerDown(Vec2) { m_pressed = true; }
    virtual void pointerDrag(Vec2) {}
    virtual void pointerUp(Vec2) { m_pressed = false; }
    bool pressed() const { return m_pressed; }

  private:
    bool m_pressed = false;
};

} // namespace booster
