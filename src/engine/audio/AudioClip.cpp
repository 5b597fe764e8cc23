/*
 * Turns a clip's fields into float PCM, either by decoding a WAV file or by rendering a recipe of
 * tones. pcm() is the centre: it runs once, picks the path by whether a file is named, and keeps
 * the result in m_pcm for later calls. A recipe is first looked up in the generated cache under a
 * hash of its fields, and is synthesized and stored only on a miss. Input is clamped or rejected
 * before it sizes a buffer, and a failed file ends as an empty, silent clip.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Engine.h"
#include "engine/core/GeneratedCache.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace booster {

BOOSTER_DEFINE_KIND(AudioClip)

namespace {
constexpr double kMaxSeconds = 600;      // files beyond this are cut
constexpr double kMaxRecipeSeconds = 30; // and recipes beyond this
constexpr std::size_t kMaxFileBytes = 256u << 20;

using math::finiteOr;
} // namespace

void AudioTone::visitFields(FieldVisitor& v) {
    field(v, "waveform", waveform);
    field(v, "frequency", frequency);
    field(v, "frequencyEnd", frequencyEnd);
    field(v, "start", start);
    field(v, "duration", duration);
    field(v, "volume", volume);
    field(v, "attack", attack);
    field(v, "decay", decay);
    field(v, "sustain", sustain);
    field(v, "release", release);
}

// recipeKey() hashes whatever is visited here, so a field that changes the sound must be listed,
// or a cached render of the old value would be found for the new one.
void AudioClip::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "file", file);
    field(v, "sampleRate", sampleRate);
    field(v, "tones", tones);
    field(v, "repeat", repeat);
    field(v, "repeatGap", repeatGap);
    field(v, "volume", volume);
    field(v, "seed", seed);
}

// Makes the sound up front, so that the first play need not wait for decoding or synthesis.
void AudioClip::onEnable() {
    pcm();
}

// Keeps the id and raises the version when a sound already exists, which tells the voices' owners
// to send the clip again. A trailing partial frame is dropped: 5 stereo samples become 4.
void AudioClip::setData(std::vector<float> samples, int ch, int rate) {
    auto p = std::make_unique<PcmData>();
    p->id = m_pcm ? m_pcm->id : PcmData::nextId();
    p->version = m_pcm ? m_pcm->version + 1 : 1;
    p->channels = std::clamp(ch, 1, 2);
    p->sampleRate = std::clamp(rate, 1000, 192000);
    p->samples = std::move(samples);
    p->samples.resize(p->samples.size() - p->samples.size() % static_cast<std::size_t>(p->channels));
    m_pcm = std::move(p);
}

// The reference holds until setData() or rebuild() replaces the PCM.
const PcmData& AudioClip::pcm() {
    if (m_pcm) return *m_pcm;
    auto p = std::make_unique<PcmData>();
    p->id = PcmData::nextId();
    if (!file.empty()) {
        std::string error;
        // Refuses any name containing "..", even inside a file name, as well as a leading slash or
        // any backslash.
        const bool safe = file.find("..") == std::string::npos && file.front() != '/' &&
                          file.find('\\') == std::string::npos;
        if (!safe) {
            error = "the file must be a path inside the data folder";
        } else {
            const Engine* e = Object::engine();
            const std::string root = e ? e->config().dataRoot : std::string("data");
            const std::string path = root + "/" + file;
            std::ifstream in(path, std::ios::binary);
            if (!in) {
                error = "cannot open " + path;
            } else {
                std::vector<std::uint8_t> bytes;
                in.seekg(0, std::ios::end);
                // A failed tellg gives -1, which becomes size 0; decodeWav then reports the empty
                // buffer as not being a WAV file.
                const auto size = static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg()));
                in.seekg(0);
                if (size > kMaxFileBytes) {
                    error = "file too large";
                } else {
                    bytes.resize(size);
                    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
                    decodeWav(bytes, *p, error);
                }
            }
        }
        // The silent result is kept like a good one, so a bad file is logged once and not opened
        // again until rebuild().
        if (!error.empty()) {
            Log::error("AudioClip \"" + name() + "\": " + file + ": " + error);
            p->samples.clear();
        }
    } else if (!cachedSynthesis(*p)) {
        synthesize(*p);
        storeSynthesis(*p);
    }
    m_pcm = std::move(p);
    return *m_pcm;
}

// --- the generated cache --------------------------------------------------------------------------

namespace {
// Part of every clip's key: raise it whenever synthesize() makes other samples from the same fields.
constexpr std::uint64_t kSynthesisVersion = 1;
// Two 32-bit integers, channels then rate, in the host's byte order; raw floats follow. One second
// at 44100 Hz takes 8 + 176400 bytes.
constexpr std::size_t kClipHeader = 2 * sizeof(std::int32_t);
} // namespace

// Runs visitFields with a hasher as the visitor, so the key follows the field list without a
// second copy of it.
std::uint64_t AudioClip::recipeKey() {
    FieldHash h(kSynthesisVersion);
    h.add(std::string("AudioClip"));
    visitFields(h);
    return h.value();
}

// Writes to `out` only after every check has passed, so on false the caller can synthesize into an
// untouched PcmData.
bool AudioClip::cachedSynthesis(PcmData& out) {
    Engine* e = Object::engine();
    if (!e) return false;
    std::vector<std::uint8_t> bytes;
    if (!GeneratedCache::of(*e).find(recipeKey(), bytes) || bytes.size() < kClipHeader) return false;
    std::int32_t channels = 0, rate = 0;
    std::memcpy(&channels, bytes.data(), sizeof channels);
    std::memcpy(&rate, bytes.data() + sizeof channels, sizeof rate);
    const std::size_t samples = (bytes.size() - kClipHeader) / sizeof(float);
    if (channels != 1 || rate != synthesisRate() || (bytes.size() - kClipHeader) % sizeof(float) != 0)
        return false;
    out.channels = channels;
    out.sampleRate = rate;
    out.samples.resize(samples);
    if (samples > 0) std::memcpy(out.samples.data(), bytes.data() + kClipHeader, samples * sizeof(float));
    return true;
}

// Must write the layout cachedSynthesis() reads; without an engine there is no cache and nothing
// is kept.
void AudioClip::storeSynthesis(const PcmData& pcm) {
    Engine* e = Object::engine();
    if (!e) return;
    std::vector<std::uint8_t> bytes(kClipHeader + pcm.samples.size() * sizeof(float));
    const std::int32_t channels = pcm.channels, rate = pcm.sampleRate;
    std::memcpy(bytes.data(), &channels, sizeof channels);
    std::memcpy(bytes.data() + sizeof channels, &rate, sizeof rate);
    if (!pcm.samples.empty())
        std::memcpy(bytes.data() + kClipHeader, pcm.samples.data(), pcm.samples.size() * sizeof(float));
    GeneratedCache::of(*e).put(recipeKey(), std::move(bytes));
}

// Mixes the tones once into `one`, then copies that pattern to each repeat with the clip's gain.
void AudioClip::synthesize(PcmData& out) const {
    out.channels = 1;
    out.sampleRate = synthesisRate();
    const double rate = out.sampleRate;
    // The pattern lasts until the latest tone end. One 0.12 s tone repeated twice with a 0.05 s
    // gap gives 0.12 * 2 + 0.05 = 0.29 s, or 12789 frames at 44100 Hz.
    double pattern = 0;
    for (const AudioTone& t : tones)
        pattern = std::max(
            pattern, std::clamp(static_cast<double>(finiteOr(t.start, 0)), 0.0, kMaxRecipeSeconds) +
                         std::clamp(static_cast<double>(finiteOr(t.duration, 0)), 0.0, kMaxRecipeSeconds));
    pattern = std::min(pattern, kMaxRecipeSeconds);
    const int reps = std::clamp(repeat, 1, 64);
    const double gap = std::clamp(static_cast<double>(finiteOr(repeatGap, 0)), 0.0, 10.0);
    const double total = std::min(kMaxRecipeSeconds, pattern * reps + gap * (reps - 1));
    const std::size_t frames = static_cast<std::size_t>(std::ceil(total * rate));
    out.samples.assign(frames, 0.0f);
    const std::size_t patternFrames = static_cast<std::size_t>(std::ceil(pattern * rate));
    std::vector<float> one(patternFrames, 0.0f);
    // One noise state runs through all the tones, so a noise tone's samples depend on those before
    // it. The + 1 gives seed 0 a non-zero state; a xorshift at zero would stay there.
    std::uint32_t noise = static_cast<std::uint32_t>(seed) * 2654435761u + 1;
    for (const AudioTone& t : tones) {
        const double start = std::clamp(static_cast<double>(finiteOr(t.start, 0)), 0.0, kMaxRecipeSeconds);
        const double dur = std::clamp(static_cast<double>(finiteOr(t.duration, 0)), 0.0, kMaxRecipeSeconds);
        if (dur <= 0) continue;
        // Half the sample rate is the highest frequency the samples can represent.
        const double f0 = std::clamp(static_cast<double>(finiteOr(t.frequency, 440)), 1.0, rate / 2);
        const double f1 = t.frequencyEnd > 0
                              ? std::clamp(static_cast<double>(finiteOr(t.frequencyEnd, 0)), 1.0, rate / 2)
                              : f0;
        double a = std::max(0.0f, finiteOr(t.attack, 0)), d = std::max(0.0f, finiteOr(t.decay, 0)),
               r = std::max(0.0f, finiteOr(t.release, 0));
        // With attack 0.01, decay 0.05 and release 0.05 in a 0.055 s tone, k is 0.5 and each stage
        // is halved.
        if (a + d + r > dur) { // squeeze the envelope into the tone
            const double k = dur / (a + d + r);
            a *= k, d *= k, r *= k;
        }
        const double s = std::clamp(static_cast<double>(finiteOr(t.sustain, 1)), 0.0, 1.0);
        const double vol = std::clamp(static_cast<double>(finiteOr(t.volume, 1)), 0.0, 4.0);
        const std::size_t first = static_cast<std::size_t>(start * rate);
        const std::size_t count = static_cast<std::size_t>(dur * rate);
        double phase = 0;
        // The second bound matters when a tone's end passes the 30 s cap on the pattern.
        for (std::size_t i = 0; i < count && first + i < one.size(); ++i) {
            const double time = i / rate;
            // Rises 0 to 1, falls to the sustain level, holds it, then falls to 0 at the tone's
            // end. With sustain 0.6, halfway through the decay gives 1 - 0.4 * 0.5 = 0.8.
            double env;
            if (time < a)
                env = a > 0 ? time / a : 1;
            else if (time < a + d)
                env = 1 - (1 - s) * (d > 0 ? (time - a) / d : 1);
            else if (time < dur - r)
                env = s;
            else
                env = r > 0 ? s * std::max(0.0, (dur - time) / r) : 0;
            const double f = f0 + (f1 - f0) * (time / dur);
            // Phase is counted in cycles and accumulated, which keeps the wave continuous while
            // the frequency sweeps. Wrapping it to 0..1 is what the shapes below rely on.
            phase += f / rate;
            phase -= std::floor(phase);
            double w = 0;
            switch (t.waveform) {
            case Waveform::Sine:
                w = std::sin(phase * 2 * math::kPi);
                break;
            case Waveform::Square:
                w = phase < 0.5 ? 1 : -1;
                break;
            case Waveform::Triangle:
                w = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
                break;
            case Waveform::Saw:
                w = 2 * phase - 1;
                break;
            case Waveform::Noise:
                // Steps once per frame, so the tone's frequency has no effect on noise. The top 24
                // bits are then scaled to -1 up to just under 1.
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                w = (noise >> 8) / 8388608.0 - 1.0;
                break;
            }
            // The sum is left unclamped: two tones reaching 1.5 still fit after a clip volume of
            // 0.5.
            one[first + i] += static_cast<float>(w * env * vol);
        }
    }
    const float gain = std::clamp(finiteOr(volume, 1), 0.0f, 4.0f);
    for (int k = 0; k < reps; ++k) {
        // Computed from k each time, so rounding does not build up over the repeats. Frames in the
        // gaps keep the zeros from assign().
        const std::size_t offset = static_cast<std::size_t>((pattern + gap) * k * rate);
        for (std::size_t i = 0; i < one.size() && offset + i < frames; ++i)
            out.samples[offset + i] = std::clamp(one[i] * gain, -1.0f, 1.0f);
    }
}

namespace {
// Built byte by byte, so neither alignment nor the host's byte order matters. The top byte is cast
// first to keep its shift out of the sign bit.
std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
} // namespace

// Walks the chunks to find the format and the samples, checks both, then converts to floats. `out`
// is written only once the checks have passed.
bool AudioClip::decodeWav(const std::vector<std::uint8_t>& b, PcmData& out, std::string& error) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    int format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const std::uint32_t size = le32(&b[pos + 4]);
        const std::size_t body = pos + 8;
        const std::size_t avail = b.size() - body;
        // A chunk that claims more than the file holds is cut to what is there, so a truncated
        // file still plays its beginning.
        const std::size_t len = std::min<std::size_t>(size, avail);
        if (std::memcmp(&b[pos], "fmt ", 4) == 0 && len >= 16) {
            format = le16(&b[body]);
            channels = le16(&b[body + 2]);
            rate = le32(&b[body + 4]);
            bits = le16(&b[body + 14]);
            if (format == 0xFFFE && len >= 26) format = le16(&b[body + 24]); // extensible: the sub-format
        } else if (std::memcmp(&b[pos], "data", 4) == 0) {
            data = &b[body];
            dataSize = len;
        }
        if (size > avail) break;
        // Chunks are padded to an even length: after a 5-byte body the next header starts 6 bytes
        // on.
        pos = body + size + (size & 1);
    }
    // Zero channels also covers a file whose fmt chunk was never found or was too short.
    if (!data || channels == 0) {
        error = "missing fmt or data chunk";
        return false;
    }
    if (channels < 1 || channels > 2) {
        error = "only mono and stereo are supported (got " + std::to_string(channels) + " channels)";
        return false;
    }
    if (rate < 1000 || rate > 192000) {
        error = "unsupported sample rate " + std::to_string(rate);
        return false;
    }
    const bool isFloat = format == 3 && bits == 32;
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !isFloat) {
        error = "unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits) + " bits";
        return false;
    }
    // The format check leaves 8, 16, 24 or 32 bits, so this is 1 to 4 and the division below is by
    // non-zero.
    const std::size_t bytesPer = static_cast<std::size_t>(bits / 8);
    std::size_t count = dataSize / bytesPer;
    // Keeps whole frames only, so a stereo clip cannot end on a lone left sample.
    count -= count % static_cast<std::size_t>(channels);
    count = std::min<std::size_t>(count, static_cast<std::size_t>(kMaxSeconds * rate * channels));
    out.channels = channels;
    out.sampleRate = static_cast<int>(rate);
    out.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = data + i * bytesPer;
        float v = 0;
        if (isFloat) {
            std::uint32_t u = le32(p);
            std::memcpy(&v, &u, 4);
            // NaN would pass through the clamp below, so it has to become silence here.
            if (!std::isfinite(v)) v = 0;
        } else if (bits == 8) {
            // 8-bit samples are unsigned with silence at 128: 0 becomes -1 and 255 about 0.992.
            v = (static_cast<int>(p[0]) - 128) / 128.0f;
        } else if (bits == 16) {
            v = static_cast<std::int16_t>(le16(p)) / 32768.0f;
        } else if (bits == 24) {
            std::int32_t s = p[0] | (p[1] << 8) | (p[2] << 16);
            // Extends the sign of the 24-bit value: 0xFFFFFF is 16777215, less 16777216 gives -1.
            if (s & 0x800000) s -= 0x1000000;
            v = s / 8388608.0f;
        } else {
            v = static_cast<float>(static_cast<std::int32_t>(le32(p)) / 2147483648.0);
        }
        // Integer formats are already in range; float files may go beyond it.
        out.samples[i] = std::clamp(v, -1.0f, 1.0f);
    }
    return true;
}

} // namespace booster
