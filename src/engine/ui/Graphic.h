#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFrame.h"

namespace booster {

class RectTransform;

// Base of the visible UI elements (Image, Text): a colour, an optional material, and whether the
// event system's ray cast can hit it. Drawn at the object's RectTransform.
class Graphic : public Component {
    BOOSTER_KIND(Graphic, Component)

    Color color = Color::white();
    Ref<Material> material; // none: the default UI material
    bool raycastTarget = true;

    void visitFields(FieldVisitor& v) override;

    RectTransform* rectTransform() const;
    // Fills the element's type-specific values (the rectangle and shared values are set by the caller).
    virtual void fillElement(UiElement& out) const = 0;
};

} // namespace booster
