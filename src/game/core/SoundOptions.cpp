/*
 * Changes and resets the sound settings, storing a new volume before the subscribers are called so
 * that they read the new value.
 */
#include "game/core/SoundOptions.h"

#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(SoundOptions)
// The menu's volume sliders call these by name.
BOOSTER_METHOD(SoundOptions, setMusic)
BOOSTER_METHOD(SoundOptions, setSFX)

void SoundOptions::setMusic(float val) {
    const auto list = OnChangeAlarm.snapshot();
    MusicMultiplier = val;
    AlarmList<>::call(list);
}

void SoundOptions::setSFX(float val) {
    const auto list = OnChangeAlarm.snapshot();
    SFXMultiplier = val;
    AlarmList<>::call(list);
}

void SoundOptions::reset() {
    // storedVolume in SaveObject.cpp uses the same 0.5 for a volume that is not finite, so the two
    // have to change together.
    SFXMultiplier = 0.5f;
    MusicMultiplier = 0.5f;
    isSFXMute = false;
    isMusicMute = false;
}

void SoundOptions::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "SFXMultiplier", SFXMultiplier);
    field(v, "MusicMultiplier", MusicMultiplier);
    field(v, "isSFXMute", isSFXMute);
    field(v, "isMusicMute", isMusicMute);
}

} // namespace booster
