#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace booster {

class AudioSource;

// Removes its own object on its first frame.
class SoundDummy : public Component {
    BOOSTER_KIND(SoundDummy, Component)

    void SetSource(AudioSource* asource) { audioSource = asource; }
    AudioSource* getSource() const { return audioSource.get(); }
    void start() override;

  private:
    Ref<AudioSource> audioSource;
    float destroyTime = 0;
};

} // namespace booster
