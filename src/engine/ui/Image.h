#pragma once
#include "engine/render/RenderEnumNames.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace booster {

enum class ImageType { Simple, Filled };

// A sprite (or a plain rectangle) in a UI rectangle, tinted by `color`. Filled images show the
// fillAmount part of it (gauges, cooldown rings).
class Image : public Graphic {
    BOOSTER_KIND(Image, Graphic)

    Ref<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    void visitFields(FieldVisitor& v) override;

    float fillAmount() const { return m_fillAmount; }
    // Clamped to 0..1 (not-a-number counts as 0).
    void setFillAmount(float v);

    void fillElement(UiElement& out) const override;

  private:
    float m_fillAmount = 1;
};

} // namespace booster

BOOSTER_ENUM_NAMES(booster::ImageType, "Simple", "Filled")
