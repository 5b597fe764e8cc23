#include "engine/render/TextLabel.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(TextLabel)

void TextLabel::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "text", text);
    field(v, "color", color);
    field(v, "fontSize", fontSize);
    field(v, "alignment", alignment);
    field(v, "maxWidth", maxWidth);
    field(v, "shadowColor", shadowColor);
}

float TextLabel::fittedSize(float size, float scale) const {
    if (maxWidth <= 0 || size <= 0) return size;
    Engine* e = Engine::instance();
    const RenderBackend* backend = e ? e->service<RenderBackend>() : nullptr;
    // The font's width is measured at a size of 100, as a fraction of the line height.
    const float perUnit = backend ? backend->textWidth(text, 100) / 100
                                  : 0.55f * static_cast<float>(text.size()); // its estimate
    const float width = perUnit * size, room = maxWidth * scale;
    return width > room ? size * room / width : size;
}

bool TextLabel::fill(WorldText& t) const {
    if (text.empty() || color.a <= 0) return false;
    t.text.assign(text);
    t.position = transform().position();
    t.rotation = transform().rotation();
    const float scale = transform().lossyScale().y;
    t.size = fittedSize(fontSize * scale, scale);
    t.color = color;
    t.alignment = alignment;
    t.shadow = shadowColor;
    t.shadow.a *= color.a;
    return true;
}

} // namespace booster
