#pragma once
// The OpenAL audio backend. One AL source per voice, one AL buffer per clip (id, version), shared
// between voices. Sounds are 2D: sources sit on the listener and the distance model is off.
//
// Without a sound device (a machine with no sound card) the backend runs silent: voices keep
// their state and time as the interface asks (positions advance at their pitch, non-looping voices
// end), and one log line says so. Muted, the device plays at zero gain and stays the authority on
// positions.
#include "engine/audio/AudioBackend.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace booster {

class AlAudio final : public AudioBackend {
  public:
    // Opens the default output device; silent (with the log line) when there is none.
    static std::unique_ptr<AlAudio> openDefault(bool mute);
    // Opens an OpenAL Soft loopback device (ALC_SOFT_loopback) that mixes into memory: stereo
    // 32-bit float at `sampleRate`, read with renderLoopback(). Null with `error` when the
    // extension is missing.
    static std::unique_ptr<AlAudio> openLoopback(int sampleRate, std::string& error);
    // A backend that never opens a device (silent mode).
    static std::unique_ptr<AlAudio> silent();
    ~AlAudio() override;

    VoiceId createVoice() override;
    void destroyVoice(VoiceId voice) override;
    void setClip(VoiceId voice, const PcmData* clip) override;
    void play(VoiceId voice) override;
    void stop(VoiceId voice) override;
    void pause(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    void setPitch(VoiceId voice, float pitch) override;
    void setLoop(VoiceId voice, bool loop) override;
    double position(VoiceId voice) const override;
    void setPosition(VoiceId voice, double seconds) override;
    bool isPlaying(VoiceId voice) const override;
    void update(float unscaledDt) override;
    bool audible() const override { return m_context != nullptr; }

    bool muted() const { return m_muted; }
    void setMuted(bool muted);
    // Loopback only: mixes `frames` stereo frames (interleaved L, R) of what is playing.
    bool renderLoopback(float* out, int frames);
    int voiceCount() const { return static_cast<int>(m_voices.size()); }

  private:
    struct Voice {
        unsigned source = 0; // AL source name; 0 when silent
        const PcmData* clip = nullptr;
        float volume = 1, pitch = 1;
        bool loop = false;
        bool playing = false, paused = false;
        bool ended = false;  // a non-looping clip ran out: the position reads its length
        double position = 0; // authority while silent, or while the AL source is not running
    };
    AlAudio() = default;
    bool initContext(void* device, const int* attributes);
    unsigned buffer(const PcmData& clip);
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    int sourceState(const Voice& v) const;
    // Whether a voice that was playing has run out by itself (the AL source stopped on its own).
    bool ranOut(const Voice& v) const;

    void* m_device = nullptr;  // ALCdevice
    void* m_context = nullptr; // ALCcontext
    bool m_loopback = false;
    bool m_muted = false;
    [[maybe_unused]] void* m_renderSamples = nullptr; // alcRenderSamplesSOFT (none in a browser)
    VoiceId m_nextVoice = 1;
    std::unordered_map<VoiceId, Voice> m_voices;
    struct Buffer {
        unsigned name = 0;
        std::uint32_t version = 0;
    };
    std::unordered_map<std::uint32_t, Buffer> m_buffers;
};

} // namespace booster
