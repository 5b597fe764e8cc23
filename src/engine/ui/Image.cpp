/*
 * Translates an image's settings into the values of one UI element for the renderer. The caller's
 * rectangle in out.min and out.max is read and may be shrunk, so it must be set before fillElement
 * runs. The aspect fit comes first, because the slice borders are then measured against the fitted
 * rectangle.
 */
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
    field(v, "sliceScale", sliceScale);
    // A loaded value bypasses the setter, so it is passed through it here to get the same
    // clamping.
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
                // The side that is too long for the sprite's aspect gives way. For a 200x100
                // sprite, want is 2: a 300x100 rectangle narrows to 200x100, and a 100x100 one
                // flattens to 100x50.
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
    if (Sprite* s = sprite.get(); s && type == ImageType::Sliced) {
        const Vec2 px = s->pixelSize();
        const Vec4 b = glm::max(s->border, Vec4(0));
        if (px.x > 0 && px.y > 0 && (b.x + b.z > 0 || b.y + b.w > 0)) {
            // The borders on screen: texels times the canvas units a texel takes, times the canvas's
            // scale. Where two borders of a side would overlap, all of them shrink alike, so that
            // round corners stay round (a pill keeps round ends).
            const Vec3 ls = transform().lossyScale();
            // Absolute values keep the border widths positive on a mirrored element.
            const Vec2 k = Vec2(std::fabs(ls.x), std::fabs(ls.y)) * std::max(sliceScale, 0.0f);
            const Vec4 screen(b.x * k.x, b.y * k.y, b.z * k.x, b.w * k.y);
            const Vec2 size = out.max - out.min;
            const float fx = screen.x + screen.z > size.x ? size.x / (screen.x + screen.z) : 1.0f;
            const float fy = screen.y + screen.w > size.y ? size.y / (screen.y + screen.w) : 1.0f;
            out.sliced = true;
            // One factor for both axes. With left and right borders of 20 in a rectangle 30 wide,
            // fx is 30 / 40 = 0.75, so each becomes 15 and the top and bottom borders shrink by at
            // least as much.
            out.slice = screen * std::min(fx, fy);
            out.sliceUv = Vec4(std::min(b.x / px.x, 1.0f), std::min(b.y / px.y, 1.0f),
                               std::min(b.z / px.x, 1.0f), std::min(b.w / px.y, 1.0f));
        }
    }
    out.filled = type == ImageType::Filled;
    out.fillMethod = fillMethod;
    // Images that aren't Filled report a full amount, whatever m_fillAmount holds.
    out.fillAmount = out.filled ? m_fillAmount : 1.0f;
    out.fillOrigin = fillOrigin;
    out.fillClockwise = fillClockwise;
}

} // namespace booster
