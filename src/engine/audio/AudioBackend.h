#pragma once
// The interface between AudioSource components and whatever plays sound (OpenAL, or the null
// backend that only keeps time). Registered as a service: engine.setService<AudioBackend>(backend).
//
// Each AudioSource owns one voice for its lifetime. The source tells the voice its clip and settings;
// the backend plays it and is the authority on the playback position and on whether it is still
// playing. A non-looping voice stops by itself at the end of its clip and then reports the clip's
// length as its position (game code waits for "position reached the length" to queue the next
// song) until it is played again (from 0), stopped (rewound to 0) or moved.
//
// All calls come from the main thread. Unknown or destroyed voice ids are ignored (queries answer
// 0 / false), so a backend never crashes on a stale id.
#include <cstdint>
#include <vector>

namespace booster {

// Decoded sound: interleaved 32-bit float samples in -1..1. Clips made by the engine are mono at
// 44100 Hz; a WAV file keeps its own rate and channel count (1 or 2).
// `id` is unique per clip for the process, `version` moves on when the samples change, so a backend
// may upload each (id, version) once and share the buffer between voices.
struct PcmData {
    std::uint32_t id = 0;
    std::uint32_t version = 1;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;

    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    // Length in seconds at pitch 1.
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
    static std::uint32_t nextId();
};

using VoiceId = std::uint32_t; // 0 is never a valid voice

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    virtual VoiceId createVoice() = 0;
    virtual void destroyVoice(VoiceId voice) = 0;

    // The clip a voice plays; null for none (the voice stops). The PcmData outlives the voice's use
    // of it (clips are assets that live for the whole run). Setting a clip stops the voice and
    // moves its position to 0.
    virtual void setClip(VoiceId voice, const PcmData* clip) = 0;

    // Starts playing from the current position (after stop() or the clip's end, from 0). Without a
    // clip, does nothing.
    virtual void play(VoiceId voice) = 0;
    // Stops and rewinds to 0.
    virtual void stop(VoiceId voice) = 0;
    virtual void pause(VoiceId voice) = 0;

    virtual void setVolume(VoiceId voice, float volume) = 0; // 0..1
    virtual void setPitch(VoiceId voice, float pitch) = 0;   // playback speed factor, > 0
    virtual void setLoop(VoiceId voice, bool loop) = 0;

    // Playback position in seconds of the clip, 0..length.
    virtual double position(VoiceId voice) const = 0;
    virtual void setPosition(VoiceId voice, double seconds) = 0;
    virtual bool isPlaying(VoiceId voice) const = 0;

    // Once per frame (the engine's late-frame step), with the frame's unscaled time step: streaming
    // backends refill buffers, the null backend advances positions.
    virtual void update(float unscaledDt) = 0;

    // False when no sound device could be opened (silent mode): voices still exist and keep time and
    // state as if they played (positions advance, non-looping voices end), nothing is heard.
    virtual bool audible() const { return true; }
};

} // namespace booster
