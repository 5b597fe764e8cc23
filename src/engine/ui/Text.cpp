/*
 * Passes the text's own fields to a visitor after the base class's, and hands its string, size and
 * alignment to the element being filled.
 */
#include "engine/ui/Text.h"

#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(Text)

void Text::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "text", text);
    field(v, "fontSize", fontSize);
    field(v, "alignment", alignment);
    field(v, "bestFit", bestFit);
}

void Text::fillElement(UiElement& out) const {
    out.type = UiElementType::Text;
    out.text = text;
    out.fontSize = static_cast<float>(fontSize); // the caller scales it to pixels
    out.alignment = alignment;
}

} // namespace booster
