/*
 * Carries a sound's authored settings over to whichever AudioSource last played it. Play and
 * updateSource both write the base settings through applySettings and then let updateVolume scale
 * the volume by the options. The subscription made in onEnable calls updateVolume again when the
 * options change, and onDestroy ends it.
 */
#include "game/audio/Sound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Random.h"
#include "game/core/SoundOptions.h"

namespace booster {

BOOSTER_DEFINE_KIND(Sound)

void Sound::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "Name", Name);
    field(v, "clip", clip);
    field(v, "loop", loop);
    field(v, "playOnAwake", playOnAwake);
    field(v, "AutoTimePitch", AutoTimePitch);
    field(v, "AutoAlternatePitch", AutoAlternatePitch);
    field(v, "PitchAlternate", PitchAlternate);
    field(v, "soundType", soundType);
    field(v, "volume", volume);
    field(v, "pitch", pitch);
    field(v, "soundOptions", soundOptions);
}

void Sound::onEnable() {
    source.reset();
    if (SoundOptions* o = soundOptions.get()) {
        o->subscribe(this, &Sound::updateVolume);
        // Remembers which options were subscribed to, because soundOptions may point elsewhere by
        // the time onDestroy runs. The raw pointer is used there only if the reference still
        // yields the same object.
        m_subscribedTo = o;
    }
}

void Sound::onDestroy() {
    // The options asset may already be gone at shut-down; the subscription went with it then.
    if (m_subscribedTo && soundOptions.get() == m_subscribedTo)
        m_subscribedTo->unsubscribe(this, &Sound::updateVolume);
    m_subscribedTo = nullptr;
}

bool Sound::hasSource() const {
    return source.get() != nullptr;
}

void Sound::onValidate() {
    if (AudioSource* s = source.get()) {
        s->volume = volume;
        s->pitch = getPitch();
        s->loop = loop;
    }
}

float Sound::getPitch() {
    if (!AutoAlternatePitch) return pitch;
    // With pitch 1 and PitchAlternate 0.2, half is 0.1 and the result lies between 0.9 and 1.1.
    // Each call draws anew.
    const float half = 0.5f * PitchAlternate;
    return pitch * (1.0f + Random::effects().floatInclusive(-half, half));
}

void Sound::updateVolume() {
    SoundOptions* o = soundOptions.get();
    AudioSource* s = source.get();
    if (!o || !s) return;
    s->volume = volume * (soundType == SoundType::Music ? o->musicVolume() : o->sfxVolume());
}

void Sound::applySettings(AudioSource& s) {
    s.clip = clip;
    s.volume = volume;
    s.pitch = getPitch();
    s.loop = loop;
}

void Sound::Play(AudioSource* audioSource) {
    // Set even when null, which makes the sound forget its former source.
    source = audioSource;
    if (!audioSource) return;
    applySettings(*audioSource);
    audioSource->stop();
    audioSource->play();
    // Must follow applySettings, which writes the unscaled volume: 0.5 with a multiplier of 0.6
    // ends as 0.3.
    updateVolume();
}

void Sound::updateSource() {
    if (AudioSource* s = source.get()) {
        applySettings(*s);
        updateVolume();
    }
}

} // namespace booster
