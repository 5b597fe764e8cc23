/*
 * Shows whether a button can be used through its sprite, caption colour and scale. Start records
 * the ready look, and each update derives the current look from that record, so changes do not
 * build up. Without a button, nothing is altered.
 */
#include "game/feedback/ReadyPulse.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"

#include <cmath>

namespace booster {

BOOSTER_DEFINE_KIND(ReadyPulse)

void ReadyPulse::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "caption", caption);
    field(v, "captionDisabled", captionDisabled);
    field(v, "waitingSprite", waitingSprite);
    field(v, "pop", pop);
    field(v, "popSeconds", popSeconds);
    field(v, "breathe", breathe);
    field(v, "breathSeconds", breathSeconds);
}

void ReadyPulse::start() {
    m_button = getComponent<Button>();
    m_image = m_button ? dynamic_cast<Image*>(m_button->target()) : nullptr;
    if (const Image* img = m_image.get()) m_readySprite = img->sprite;
    if (!caption) caption = gameObject().getComponentInChildren<Text>();
    if (const Text* t = caption.get()) m_captionColor = t->color;
    m_scale = transform().localScale();
    // Starting as not ready makes a button that is already usable count as just turned ready, so
    // it pops too. The look must be recorded before this first update, which may overwrite it.
    m_ready = false;
    update();
}

void ReadyPulse::update() {
    const Button* b = m_button.get();
    if (!b) return;
    const bool ready = b->isInteractable();
    // Unscaled time keeps the animation running when game time is slowed or paused.
    const double now = engine().time().unscaledTime;
    if (ready && !m_ready) m_readySince = now;
    m_ready = ready;
    if (Image* img = m_image.get(); img && waitingSprite) {
        Sprite* want = ready ? m_readySprite.get() : waitingSprite.get();
        if (img->sprite.get() != want) img->sprite = want;
    }
    if (Text* t = caption.get()) {
        const Color want = ready ? m_captionColor : captionDisabled;
        if (!(t->color == want)) t->color = want;
    }
    // With pop 0.2 over 0.4 seconds, the scale peaks at 1.2 after 0.2 seconds and is back at 1
    // when the pop ends. Breathing starts from 1 there, so the two join without a jump.
    float k = 1;
    if (ready) {
        const float t = static_cast<float>(now - m_readySince);
        if (popSeconds > 0 && t < popSeconds)
            k += pop * std::sin(math::kPi * t / popSeconds);
        else if (breathSeconds > 0)
            k += breathe * 0.5f * (1 - std::cos(2 * math::kPi * (t - popSeconds) / breathSeconds));
    }
    const Vec3 want = m_scale * k;
    if (transform().localScale() != want) transform().setLocalScale(want);
}

} // namespace booster
