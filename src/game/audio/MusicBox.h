#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <vector>

namespace booster {

class AudioClip;
class AudioSource;
class SoundOptions;

// The background music: the play list in a loop, from a random place, at the player's music
// multiplier times musicMasterVolume (the master volume alone without sound options). In each engine
// the first music box to start survives scene loads; later ones remove themselves, so the music
// never breaks.
class MusicBox : public Component {
    BOOSTER_KIND(MusicBox, Component)

    Ref<AudioClip> nowPlaying;
    Ref<SoundOptions> soundOptions;
    float musicMasterVolume = 1;
    std::vector<Ref<AudioClip>> PlayList;

    void start() override;
    void lateUpdate() override;
    void onDestroy() override;

    // The clip after the current one, wrapping; none for an empty play list.
    AudioClip* getNextClip();
    void updateVolume();

    // The music box that plays in e, or none.
    static MusicBox* current(Engine& e);
    int currentIndex() const { return playIndex; }
    AudioSource* source() const { return asource.get(); }

    void visitFields(FieldVisitor& v) override;

  private:
    Ref<AudioSource> asource;
    int playIndex = 0;
    bool m_subscribed = false;
};

} // namespace booster
