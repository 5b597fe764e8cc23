/*
 * Draws an on/off state by setting the track's color, the knob's place and the word, skipping
 * whichever of the three is not set.
 */
#include "game/screens/SwitchLook.h"

#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(SwitchLook)

void SwitchLook::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "track", track);
    field(v, "knob", knob);
    field(v, "state", state);
    field(v, "onColor", onColor);
    field(v, "offColor", offColor);
    field(v, "knobTravel", knobTravel);
}

void SwitchLook::show(bool on) {
    m_on = on;
    if (Image* t = track.get()) t->color = on ? onColor : offColor;
    if (RectTransform* k = knob.get()) {
        // Only x changes, so the knob keeps its own height: a knobTravel of 60 puts it at 60 for
        // on and at -60 for off.
        const Vec2 p = k->anchoredPosition();
        k->setAnchoredPosition({on ? knobTravel : -knobTravel, p.y});
    }
    if (Text* s = state.get()) {
        s->text = on ? "ON" : "OFF";
        // The word sits on the side the knob has left.
        s->alignment = on ? TextAlignment::MiddleLeft : TextAlignment::MiddleRight;
    }
}

} // namespace booster
