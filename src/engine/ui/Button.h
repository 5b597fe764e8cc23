#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace booster {

// Clicks when the pointer is pressed and released on it while it is interactable.
class Button : public Selectable {
    BOOSTER_KIND(Button, Selectable)

    UiEvent onClick;

    void visitFields(FieldVisitor& v) override;
    DataError authoredDataError() const override { return onClick.authoredError("onClick"); }
    // Runs the click callbacks when interactable; false otherwise.
    bool press();
};

} // namespace booster
