#include "engine/render/TextLabel.h"

#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(TextLabel)

void TextLabel::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "text", text);
    field(v, "color", color);
    field(v, "fontSize", fontSize);
    field(v, "alignment", alignment);
}

void TextLabel::fill(RenderFrame& out) const {
    if (text.empty() || color.a <= 0) return;
    WorldText t;
    t.text = text;
    t.position = transform().position();
    t.rotation = transform().rotation();
    t.size = fontSize * transform().lossyScale().y;
    t.color = color;
    t.alignment = alignment;
    out.worldTexts.push_back(std::move(t));
}

} // namespace booster
