#pragma once
#include "engine/core/Asset.h"
#include "engine/core/Fields.h"

#include <string>

namespace booster {

class AudioClip;
class AudioSource;
class SoundOptions;

enum class SoundType { SFX = 0, Music = 1 };

// One sound of the game: a clip with its volume and pitch rules. It is played on a source the
// caller supplies and remembers the last one, so that a change of the volume settings reaches the
// source that is playing it now (and no longer the one before).
class Sound : public Asset {
    BOOSTER_KIND(Sound, Asset)

    std::string Name; // the key the sound manager registers it under
    Ref<AudioClip> clip;
    Ref<AudioSource> source; // not authored: the source it last played on, or none
    bool loop = false;
    bool playOnAwake = false;
    bool AutoTimePitch = false;
    bool AutoAlternatePitch = false;
    float PitchAlternate = 0; // 0..1, width of the random pitch band
    SoundType soundType = SoundType::SFX;
    float volume = 0;               // 0..1
    float pitch = 0;                // 0.1..3
    Ref<SoundOptions> soundOptions; // may be unset: then the base volume is what plays

    void onEnable() override;
    void onDestroy() override;
    // The edit step: the authored values go to the source it plays on.
    void onValidate();

    // pitch, or with AutoAlternatePitch pitch x (1 + r), r uniform in [-PitchAlternate/2, +PitchAlternate/2].
    float getPitch();
    // volume x the multiplier of the sound's type, when sound options are set and there is a source.
    void updateVolume();
    // Makes `audioSource` the sound's source, applies clip, volume, pitch and loop, plays from the start.
    void Play(AudioSource* audioSource);
    // The settings of Play on the current source, without starting it.
    void updateSource();

    bool hasSource() const;
    void visitFields(FieldVisitor& v) override;

  private:
    void applySettings(AudioSource& s);
    SoundOptions* m_subscribedTo = nullptr;
};

} // namespace booster

BOOSTER_ENUM_NAMES(booster::SoundType, "SFX", "Music")
