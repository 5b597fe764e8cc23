/*
 * Turns a label's fields and its object's transform into the WorldText a render backend draws.
 * fill() is the way in: it takes the world scale, lets fittedSize() settle the line height, and
 * that asks widthRoom() how far the text may reach. Nothing is cached, so a changed field, camera
 * or screen size shows at the next call.
 */
#include "engine/render/TextLabel.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace booster {

BOOSTER_DEFINE_KIND(TextLabel)

void TextLabel::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "text", text);
    field(v, "color", color);
    field(v, "fontSize", fontSize);
    field(v, "alignment", alignment);
    field(v, "maxWidth", maxWidth);
    field(v, "maxScreenWidth", maxScreenWidth);
    field(v, "shadowColor", shadowColor);
}

float TextLabel::widthRoom(float scale) const {
    float room = maxWidth > 0 ? maxWidth * scale : 0;
    if (maxScreenWidth <= 0) return room;
    Engine* e = gameObject().engine();
    const Camera* cam = e ? Camera::main(*e) : nullptr;
    // Without a perspective view to measure, only the maxWidth limit holds; the same goes for a
    // label at or behind the camera.
    if (!cam || cam->orthographic || e->screenHeight() <= 0) return room;
    const Transform& eye = cam->transform();
    const float depth = glm::dot(transform().position() - eye.position(), eye.forward());
    if (depth <= 0) return room;
    const float aspect = static_cast<float>(e->screenWidth()) / static_cast<float>(e->screenHeight());
    // The view's width at the label's depth: with a field of view of 60 and depth 10 it is 11.5
    // high, and at aspect 0.5 about 5.8 wide.
    const float view = 2 * depth * std::tan(0.5f * cam->fieldOfView * math::kDeg2Rad) * aspect;
    const float screenRoom = view * maxScreenWidth;
    return room > 0 ? std::min(room, screenRoom) : screenRoom;
}

float TextLabel::fittedSize(float size, float scale) const {
    const float room = widthRoom(scale);
    if (room <= 0 || size <= 0) return size;
    const Engine* e = gameObject().engine();
    const RenderBackend* backend = e ? e->service<RenderBackend>() : nullptr;
    // The font's width is measured at a size of 100, as a fraction of the line height.
    const float perUnit = backend ? backend->textWidth(text, 100) / 100
                                  : 0.55f * static_cast<float>(text.size()); // its estimate
    const float width = perUnit * size;
    // Width grows in step with size, so one division is enough: size 2 with width 8 and room 4
    // gives 1.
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
