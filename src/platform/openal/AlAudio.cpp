/*
 * Plays voices through OpenAL sources, or keeps the same voice state by plain arithmetic when
 * there is no context. The open functions build a silent object first and initContext() gives it a
 * device, so a failed default device still leaves a usable backend. A voice whose source is 0
 * takes the silent path. With a source, AL decides the running position and when a clip ends, and
 * update() only records that end; without one, update() advances the time itself. Calls on an
 * unknown voice id change nothing.
 */
#include "platform/openal/AlAudio.h"

#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
// The browser's OpenAL (on Web Audio) has no extension header and no loopback device.
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#define BOOSTER_AL_LOOPBACK 1
#endif

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace booster {

namespace {

ALCdevice* dev(void* p) {
    return static_cast<ALCdevice*>(p);
}

// The sound libraries print their own diagnostics on stderr when no card exists; the backend's
// one log line says it all, so stderr is closed for the duration of the attempt.
class QuietStderr {
  public:
    QuietStderr() {
        m_saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        // Redirects only when the old stderr was saved; otherwise the destructor could not bring
        // it back.
        if (m_saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (m_saved >= 0) {
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
        }
    }

  private:
    int m_saved = -1;
};

} // namespace

std::unique_ptr<AlAudio> AlAudio::silent() {
    return std::unique_ptr<AlAudio>(new AlAudio());
}

std::unique_ptr<AlAudio> AlAudio::openDefault(bool mute) {
    auto a = silent();
    // Set before initContext(), which reads it for the listener's first gain.
    a->m_muted = mute;
    ALCdevice* device = nullptr;
    {
        QuietStderr quiet;
        device = alcOpenDevice(nullptr);
    }
    // initContext() keeps the device only when it succeeds, so after a failure it is still ours to
    // close. The object is returned either way, without a context.
    if (!device || !a->initContext(device, nullptr)) {
        if (device) alcCloseDevice(device);
        Log::info("No sound device: audio runs silent");
        return a;
    }
    return a;
}

// Unlike openDefault(), a failure here gives null and a text, not a silent object: a caller that
// wants mixed samples has no use for one.
std::unique_ptr<AlAudio> AlAudio::openLoopback(int sampleRate, std::string& error) {
#ifndef BOOSTER_AL_LOOPBACK
    (void)sampleRate;
    error = "OpenAL has no ALC_SOFT_loopback";
    return nullptr;
#else
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no ALC_SOFT_loopback";
        return nullptr;
    }
    auto openFn = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openFn || !render) {
        error = "OpenAL's loopback functions are missing";
        return nullptr;
    }
    ALCdevice* device = openFn(nullptr);
    if (!device) {
        error = "cannot open an OpenAL loopback device";
        return nullptr;
    }
    // Key and value pairs, ended by the 0. They fix the sample layout that renderLoopback() later
    // writes.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            sampleRate,
                            0};
    auto a = silent();
    a->m_loopback = true;
    a->m_renderSamples = reinterpret_cast<void*>(render);
    if (!a->initContext(device, attrs)) {
        alcCloseDevice(device);
        error = "cannot make an OpenAL context on the loopback device";
        return nullptr;
    }
    return a;
#endif
}

// Takes over the device only on success. On failure it destroys its own context, leaves the
// members unset and the device with the caller.
bool AlAudio::initContext(void* device, const int* attributes) {
    ALCcontext* ctx = alcCreateContext(dev(device), attributes);
    if (!ctx) return false;
    if (!alcMakeContextCurrent(ctx)) {
        alcDestroyContext(ctx);
        return false;
    }
    m_device = device;
    m_context = ctx;
    alDistanceModel(AL_NONE);
    // Muting works on the listener, so each source keeps its own gain and unmuting needs no voice
    // to be touched.
    alListenerf(AL_GAIN, m_muted ? 0.0f : 1.0f);
    return true;
}

AlAudio::~AlAudio() {
    if (!m_context) return;
    // The AL calls below act on the current context, which may by now be another one. Sources go
    // before buffers because AL refuses to delete a buffer that a source still holds, and the
    // context goes before its device.
    alcMakeContextCurrent(static_cast<ALCcontext*>(m_context));
    for (auto& [id, v] : m_voices) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    for (auto& [id, b] : m_buffers)
        alDeleteBuffers(1, &b.name);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(m_context));
    alcCloseDevice(dev(m_device));
}

void AlAudio::setMuted(bool muted) {
    m_muted = muted;
    if (m_context) alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
}

AlAudio::Voice* AlAudio::find(VoiceId id) {
    auto it = m_voices.find(id);
    return it == m_voices.end() ? nullptr : &it->second;
}

const AlAudio::Voice* AlAudio::find(VoiceId id) const {
    auto it = m_voices.find(id);
    return it == m_voices.end() ? nullptr : &it->second;
}

// Covers both sides of update(): an end already recorded in `ended`, and a source that has stopped
// since the last update. stop() clears `playing`, so a voice stopped by a call does not count as
// run out.
bool AlAudio::ranOut(const Voice& v) const {
    if (v.ended) return true;
    return v.source && v.playing && sourceState(v) == AL_STOPPED;
}

int AlAudio::sourceState(const Voice& v) const {
    if (!v.source) return AL_STOPPED;
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    return state;
}

// Converts a clip to 16-bit PCM the first time its id and version are asked for; later calls with
// the same pair return the AL name at once.
unsigned AlAudio::buffer(const PcmData& clip) {
    Buffer& b = m_buffers[clip.id];
    if (b.name && b.version == clip.version) return b.name;
    if (!b.name) alGenBuffers(1, &b.name);
    b.version = clip.version;
    const int channels = clip.channels == 2 ? 2 : 1;
    std::vector<std::int16_t> pcm;
    // Whole frames only: a trailing partial frame is dropped, and a channel count of 0 gives no
    // frames. Clips with more than two channels are played from their first one: 12 samples in 6
    // channels make 2 mono frames, samples 0 and 6.
    const std::size_t frames =
        clip.channels > 0 ? clip.samples.size() / static_cast<std::size_t>(clip.channels) : 0;
    pcm.reserve(frames * static_cast<std::size_t>(channels));
    for (std::size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            const float s =
                clip.samples[f * static_cast<std::size_t>(clip.channels) + static_cast<std::size_t>(c)];
            // NaN would pass through the clamp and has no defined rounding, so non-finite samples
            // become silence. In range, 0.5 gives 16383.5, rounded to 16384, and -1 gives -32767.
            const float clamped = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
            pcm.push_back(static_cast<std::int16_t>(std::lround(clamped * 32767.0f)));
        }
    const int rate = clip.sampleRate > 0 ? clip.sampleRate : 44100;
    alBufferData(b.name, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), rate);
    return b.name;
}

VoiceId AlAudio::createVoice() {
    // Ids count upwards and are not handed out again after destroyVoice(), so a stale id finds
    // nothing.
    const VoiceId id = m_nextVoice++;
    Voice v;
    if (m_context) {
        alGenSources(1, &v.source);
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.source, AL_POSITION, 0, 0, 0);
    }
    m_voices.emplace(id, v);
    return id;
}

void AlAudio::destroyVoice(VoiceId id) {
    Voice* v = find(id);
    if (!v) return;
    if (v->source) {
        alSourceStop(v->source);
        alDeleteSources(1, &v->source);
    }
    m_voices.erase(id);
}

void AlAudio::setClip(VoiceId id, const PcmData* clip) {
    Voice* v = find(id);
    if (!v) return;
    // Only the pointer is kept, so the clip must outlive its use by the voice. A clip without
    // frames counts as none, and play() then does nothing.
    v->clip = clip && clip->frames() > 0 ? clip : nullptr;
    v->playing = v->paused = v->ended = false;
    v->position = 0;
    if (v->source) {
        // AL does not let a playing source change its buffer, hence the stop. Detaching the old
        // buffer first also means this source no longer holds it when buffer() fills it again.
        alSourceStop(v->source);
        alSourcei(v->source, AL_BUFFER, 0);
        if (v->clip) alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer(*v->clip)));
    }
}

void AlAudio::play(VoiceId id) {
    Voice* v = find(id);
    if (!v || !v->clip) return;
    if (ranOut(*v)) {
        // After the clip's end a new play starts from the beginning.
        v->ended = v->playing = false;
        v->position = 0;
    }
    if (v->source) {
        const int state = sourceState(*v);
        // A paused source resumes from AL's own offset and a playing one is left alone. Any other
        // state starts from the stored position, which is how a seek made while stopped takes
        // effect.
        if (state == AL_PAUSED) {
            alSourcePlay(v->source);
        } else if (state != AL_PLAYING) {
            alSourceRewind(v->source);
            alSourcef(v->source, AL_SEC_OFFSET, static_cast<float>(v->position));
            alSourcePlay(v->source);
        }
    }
    v->playing = true;
    v->paused = false;
}

void AlAudio::stop(VoiceId id) {
    Voice* v = find(id);
    if (!v) return;
    if (v->source) alSourceStop(v->source);
    v->playing = v->paused = v->ended = false;
    v->position = 0;
}

void AlAudio::pause(VoiceId id) {
    Voice* v = find(id);
    // isPlaying() asks the source, so a clip that has just run out is not turned into a paused
    // one.
    if (!v || !isPlaying(id)) return;
    if (v->source) {
        ALfloat sec = 0;
        alGetSourcef(v->source, AL_SEC_OFFSET, &sec);
        v->position = sec;
        alSourcePause(v->source);
    }
    v->playing = false;
    v->paused = true;
}

void AlAudio::setVolume(VoiceId id, float volume) {
    Voice* v = find(id);
    if (!v) return;
    v->volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (v->source) alSourcef(v->source, AL_GAIN, v->volume);
}

void AlAudio::setPitch(VoiceId id, float pitch) {
    Voice* v = find(id);
    if (!v) return;
    // AL refuses a pitch of zero or less; a vanishing pitch is the slowest it takes.
    v->pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.001f, 100.0f) : 1.0f;
    if (v->source) alSourcef(v->source, AL_PITCH, v->pitch);
}

void AlAudio::setLoop(VoiceId id, bool loop) {
    Voice* v = find(id);
    if (!v) return;
    v->loop = loop;
    if (v->source) alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

double AlAudio::position(VoiceId id) const {
    const Voice* v = find(id);
    if (!v || !v->clip) return 0;
    // Checked first because a source that has run out no longer reports where it ended; the clip's
    // length stands for it.
    if (ranOut(*v)) return v->clip->length();
    if (v->source) {
        const int state = sourceState(*v);
        if (state == AL_PLAYING || state == AL_PAUSED) {
            ALfloat sec = 0;
            alGetSourcef(v->source, AL_SEC_OFFSET, &sec);
            return sec;
        }
    }
    return v->position;
}

void AlAudio::setPosition(VoiceId id, double seconds) {
    Voice* v = find(id);
    if (!v || !v->clip) return;
    const double len = v->clip->length();
    // Seeking a voice that has run out does not restart it. On a 2 s clip that has ended,
    // setPosition(0.5) leaves it not playing at 0.5, and the next play() starts there. Without
    // clearing `playing`, update() would mark it ended again.
    if (ranOut(*v)) v->playing = false;
    v->ended = false;
    v->position = std::isfinite(seconds) ? std::clamp(seconds, 0.0, len) : 0.0;
    if (v->source) {
        const int state = sourceState(*v);
        if (state == AL_PLAYING || state == AL_PAUSED)
            alSourcef(v->source, AL_SEC_OFFSET, static_cast<float>(v->position));
    }
}

bool AlAudio::isPlaying(VoiceId id) const {
    const Voice* v = find(id);
    if (!v || !v->playing) return false;
    // Asking the source makes the end of a clip visible before the next update() records it.
    if (v->source) return sourceState(*v) == AL_PLAYING;
    return true;
}

// With a source, dt is unused and only the end is noted. Silent voices move by dt times pitch: at
// 1.9 s of a 2 s clip, 0.1 s at pitch 2 reaches 2.1, which a loop wraps to 0.1 and a single play
// holds at 2 as ended.
void AlAudio::update(float dt) {
    for (auto& [id, v] : m_voices) {
        if (v.source) {
            if (v.playing && sourceState(v) == AL_STOPPED) {
                v.playing = false;
                v.ended = true;
            }
            continue;
        }
        if (!v.playing || !v.clip) continue;
        const double len = v.clip->length();
        v.position += static_cast<double>(dt) * v.pitch;
        if (v.position >= len) {
            // The length check keeps fmod from dividing by zero, which would leave the position
            // NaN.
            if (v.loop && len > 0) {
                v.position = std::fmod(v.position, len);
            } else {
                v.playing = false;
                v.ended = true;
                v.position = len;
            }
        }
    }
}

// `out` needs room for 2 * frames floats. When this returns false, nothing has been written to it.
bool AlAudio::renderLoopback(float* out, int frames) {
    if (!m_loopback || !m_context || frames <= 0) return false;
#ifdef BOOSTER_AL_LOOPBACK
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(m_renderSamples)(dev(m_device), out, frames);
    return true;
#else
    (void)out;
    return false;
#endif
}

} // namespace booster
