/*
 * Runs a button's click callbacks; press() tests isInteractable() itself, so a caller need not ask
 * before calling it.
 */
#include "engine/ui/Button.h"

#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(Button)

void Button::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "onClick", onClick);
}

bool Button::press() {
    if (!isInteractable()) return false;
    onClick.invoke(engine());
    return true;
}

BOOSTER_METHOD(Button, press)

} // namespace booster
