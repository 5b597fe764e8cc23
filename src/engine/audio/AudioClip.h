#pragma once
// A sound: decoded PCM made from a small recipe of tones, or read from a WAV file under the data root.
//
//   {"kind": "AudioClip", "name": "Coin", "tones": [
//     {"waveform": "Square", "frequency": 880, "frequencyEnd": 1320, "duration": 0.12,
//      "volume": 0.5, "attack": 0.005, "decay": 0.04, "sustain": 0.6, "release": 0.05}],
//    "repeat": 2, "repeatGap": 0.05}
//   {"kind": "AudioClip", "name": "Theme", "file": "sounds/theme.wav"}
//
// Tones start at `start` seconds and last `duration` (the release is the end of that time); the
// frequency moves linearly from `frequency` to `frequencyEnd` (0: no sweep). Tones are summed, scaled
// by `volume` and clipped to -1..1; the whole pattern plays `repeat` times, `repeatGap` apart.
// Clips are mono at `sampleRate` (WAV files keep their own format). Bad recipes are clamped (at most
// 30 s of sound), a bad
// file leaves the clip silent with an error logged.
#include "engine/audio/AudioBackend.h"
#include "engine/core/Asset.h"
#include "engine/core/Fields.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace booster {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

struct AudioTone {
    Waveform waveform = Waveform::Sine;
    float frequency = 440;
    float frequencyEnd = 0;
    float start = 0;
    float duration = 0.2f;
    float volume = 1;
    float attack = 0.01f;
    float decay = 0.05f;
    float sustain = 0.7f; // level held after the decay, 0..1
    float release = 0.05f;
    void visitFields(FieldVisitor& v);
};

class AudioClip : public Asset {
    BOOSTER_KIND(AudioClip, Asset)

    std::string file; // relative to the data root
    int sampleRate = 44100;
    std::vector<AudioTone> tones;
    int repeat = 1;
    float repeatGap = 0;
    float volume = 1;
    int seed = 1; // noise

    void visitFields(FieldVisitor& v) override;
    void onEnable() override;

    // The decoded sound, made on first use.
    const PcmData& pcm();
    // Seconds at pitch 1.
    float length() { return static_cast<float>(pcm().length()); }
    int frequency() { return pcm().sampleRate; }
    int channels() { return pcm().channels; }
    // Replaces the sound (code-made clips and tests).
    void setData(std::vector<float> samples, int channels, int sampleRate);
    // Makes the sound again from the fields.
    void rebuild() { m_pcm.reset(); }

    // Parses a WAV file's bytes (PCM 8/16/24/32-bit or 32-bit float, 1 or 2 channels) into `out`.
    static bool decodeWav(const std::vector<std::uint8_t>& bytes, PcmData& out, std::string& error);
    // Renders the recipe fields into `out`.
    void synthesize(PcmData& out) const;

  private:
    int synthesisRate() const { return std::clamp(sampleRate, 8000, 96000); }
    // A synthesised clip is made once and kept in the engine's GeneratedCache, under a key from its
    // fields.
    std::uint64_t recipeKey();
    bool cachedSynthesis(PcmData& out);
    void storeSynthesis(const PcmData& pcm);

    std::unique_ptr<PcmData> m_pcm;
};

} // namespace booster

BOOSTER_ENUM_NAMES(booster::Waveform, "Sine", "Square", "Triangle", "Saw", "Noise")
