/*
 * Picks the graphic and the tint that show a control's state; being uninteractable is tested
 * first, so disabledColor wins even while pressed.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(Selectable)

void Selectable::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "interactable", interactable);
    field(v, "targetGraphic", targetGraphic);
    field(v, "normalColor", normalColor);
    field(v, "pressedColor", pressedColor);
    field(v, "disabledColor", disabledColor);
}

Graphic* Selectable::target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    // Without this line a lost target would fall through to the object's own graphic.
    if (targetGraphic.isSet()) return nullptr; // the authored target is gone
    return getComponent<Graphic>();
}

Color Selectable::tint() const {
    if (!isInteractable()) return disabledColor;
    return m_pressed ? pressedColor : normalColor;
}

} // namespace booster
