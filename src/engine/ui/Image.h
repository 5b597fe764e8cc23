#pragma once
#include "engine/render/RenderEnumNames.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace booster {

enum class ImageType { Simple, Filled, Sliced };

// A sprite (or a plain rectangle) in a UI rectangle, tinted by `color`. Filled images show the
// fillAmount part of it (gauges, cooldown rings). Sliced images stretch only the middle of the
// sprite: its borders (Sprite::border) keep their size, a texel to `sliceScale` canvas units, and
// shrink together only where the rectangle is too small for them.
class Image : public Graphic {
    BOOSTER_KIND(Image, Graphic)

    Ref<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    float sliceScale = 1; // canvas units a border texel takes (Sliced)

    void visitFields(FieldVisitor& v) override;

    float fillAmount() const { return m_fillAmount; }
    // Clamped to 0..1 (not-a-number counts as 0).
    void setFillAmount(float v);

    void fillElement(UiElement& out) const override;

  private:
    float m_fillAmount = 1;
};

} // namespace booster

BOOSTER_ENUM_NAMES(booster::ImageType, "Simple", "Filled", "Sliced")
