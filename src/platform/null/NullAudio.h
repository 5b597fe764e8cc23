#pragma once
#include "engine/audio/AudioBackend.h"

#include <vector>

namespace booster {

// Plays nothing but keeps time: each playing voice advances by the unscaled frame time × pitch;
// a non-looping voice stops at its clip's length (its position stays there), a looping one wraps.
// A voice's address holds only until the next voice is made or destroyed.
class NullAudio : public AudioBackend {
  public:
    struct Voice {
        const PcmData* clip = nullptr;
        double position = 0;
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool playing = false;
        int plays = 0; // times play() started it, for tests
    };

    NullAudio();
    VoiceId createVoice() override;
    void destroyVoice(VoiceId v) override;
    void setClip(VoiceId v, const PcmData* clip) override;
    void play(VoiceId v) override;
    void stop(VoiceId v) override;
    void pause(VoiceId v) override;
    void setVolume(VoiceId v, float volume) override;
    void setPitch(VoiceId v, float pitch) override;
    void setLoop(VoiceId v, bool loop) override;
    double position(VoiceId v) const override;
    void setPosition(VoiceId v, double seconds) override;
    bool isPlaying(VoiceId v) const override;
    void update(float unscaledDt) override;

    const Voice* voice(VoiceId v) const;
    int voiceCount() const { return static_cast<int>(m_voices.size()); }
    int playingCount() const;

  private:
    Voice* find(VoiceId v);
    struct Slot {
        VoiceId id;
        Voice voice;
    };
    // By id; room for a park's sources made up front, so that a source made in play allocates nothing.
    static constexpr std::size_t kVoiceRoom = 512;
    std::vector<Slot> m_voices;
    VoiceId m_next = 1;
};

} // namespace booster
