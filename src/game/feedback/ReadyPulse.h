#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace booster {

// Makes plain whether a button can be pressed (the collect panel's CONTINUE, which waits for the
// payout): while it cannot, its caption takes `captionDisabled` and its picture `waitingSprite` (a
// grey slab; a tint alone only darkens a bright button); the moment it can, the button pops once
// and then breathes gently, a scale of 1 + `breathe`, for as long as it waits for the press.
// Unscaled time: a slowed game does not slow it.
class ReadyPulse : public Component {
    BOOSTER_KIND(ReadyPulse, Component)

    Ref<Text> caption; // none: the first text among the button's children
    Color captionDisabled{1, 1, 1, 0.45f};
    Ref<Sprite> waitingSprite; // none: the button's picture stays, in its disabled tint
    float pop = 0.18f;         // extra scale at the top of the pop
    float popSeconds = 0.35f;
    float breathe = 0.04f; // extra scale at the top of a breath
    float breathSeconds = 1.2f;

    void visitFields(FieldVisitor& v) override;
    void start() override;
    void update() override;
    bool runsWhilePaused() const override { return true; }

  private:
    Ref<Button> m_button;
    Ref<Image> m_image;
    Ref<Sprite> m_readySprite;
    Color m_captionColor = Color::white();
    Vec3 m_scale{1, 1, 1};
    bool m_ready = false;
    double m_readySince = 0;
};

} // namespace booster
