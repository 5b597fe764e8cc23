#include "engine/ui/Image.h"

#include "engine/core/KindDefine.h"

#include <cmath>

namespace booster {

BOOSTER_DEFINE_KIND(Image)

void Image::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "sprite", sprite);
    field(v, "type", type);
    field(v, "fillMethod", fillMethod);
    field(v, "fillAmount", m_fillAmount);
    field(v, "fillOrigin", fillOrigin);
    field(v, "fillClockwise", fillClockwise);
    field(v, "preserveAspect", preserveAspect);
    setFillAmount(m_fillAmount);
}

void Image::setFillAmount(float v) {
    m_fillAmount = std::isnan(v) ? 0.0f : math::clamp01(v);
}

void Image::fillElement(UiElement& out) const {
    out.type = UiElementType::Image;
    if (Sprite* s = sprite.get()) {
        out.texture = s->texture();
        out.uvRect = s->uvRect();
        if (preserveAspect) {
            // Shrink the rectangle about its centre to the sprite's aspect.
            const Vec2 px = s->pixelSize();
            const Vec2 size = out.max - out.min;
            if (px.x > 0 && px.y > 0 && size.x > 0 && size.y > 0) {
                const float want = px.x / px.y;
                Vec2 fit = size;
                if (size.x / size.y > want)
                    fit.x = size.y * want;
                else
                    fit.y = size.x / want;
                const Vec2 c = (out.min + out.max) * 0.5f;
                out.min = c - fit * 0.5f;
                out.max = c + fit * 0.5f;
            }
        }
    }
    out.filled = type == ImageType::Filled;
    out.fillMethod = fillMethod;
    out.fillAmount = out.filled ? m_fillAmount : 1.0f;
    out.fillOrigin = fillOrigin;
    out.fillClockwise = fillClockwise;
}

} // namespace booster
