/*
 * Holds what the visible UI elements share: their common serialized fields and the lookup of the
 * RectTransform on their own object, repeated at each call.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/KindDefine.h"
#include "engine/ui/RectTransform.h"

namespace booster {

BOOSTER_DEFINE_KIND(Graphic)

void Graphic::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "color", color);
    field(v, "material", material);
    field(v, "raycastTarget", raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
    return getComponent<RectTransform>();
}

} // namespace booster
