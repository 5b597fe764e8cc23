#include "engine/audio/AudioSource.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace booster {

BOOSTER_DEFINE_KIND(AudioSource)

namespace {
// The sources of one engine, in the order they were made: what its audio system keeps in step.
struct EngineSources {
    std::vector<AudioSource*> list;
    EngineSources() { list.reserve(512); } // a park's sources, so that one made in play allocates nothing
};
// Voices made ahead for the sources to be added to an object (GameObject::reserveComponents), kept
// per engine with the backend they belong to, so that an id never outlives its engine or reaches
// another backend. Each waits for a source on its object: a source added elsewhere meanwhile does
// not take it.
struct SpareVoices {
    struct Spare {
        const GameObject* object; // compared, never followed: the object may be gone
        VoiceId voice;
    };
    AudioBackend* backend = nullptr;
    std::vector<Spare> spares;

    // The spares for `b`: those of another backend mean nothing to it and are forgotten.
    std::vector<Spare>& of(AudioBackend* b) {
        if (b != backend) {
            backend = b;
            spares.clear();
        }
        return spares;
    }
    static std::size_t countFor(const std::vector<Spare>& v, const GameObject& g) {
        std::size_t n = 0;
        for (const Spare& s : v)
            n += s.object == &g;
        return n;
    }
};
} // namespace

void AudioSource::reserveInstances(GameObject& on, std::size_t count) {
    Engine* e = on.engine();
    AudioBackend* b = e ? e->service<AudioBackend>() : nullptr;
    if (!b) return;
    std::vector<SpareVoices::Spare>& spares = e->runState<SpareVoices>().of(b);
    for (std::size_t n = SpareVoices::countFor(spares, on); n < count; ++n)
        spares.push_back({&on, b->createVoice()});
}

std::size_t AudioSource::spareVoices(const GameObject& on) {
    Engine* e = on.engine();
    AudioBackend* b = e ? e->service<AudioBackend>() : nullptr;
    SpareVoices* spare = b ? e->findRunState<SpareVoices>() : nullptr;
    return spare ? SpareVoices::countFor(spare->of(b), on) : 0;
}

AudioSource::AudioSource() {
    if (Engine* e = Object::engine()) e->runState<EngineSources>().list.push_back(this);
}

AudioSource::~AudioSource() {
    // Its engine gone, the list and the backend went with it.
    Engine* e = Object::engine();
    if (!e) return;
    if (EngineSources* sources = e->findRunState<EngineSources>()) {
        auto& r = sources->list;
        r.erase(std::remove(r.begin(), r.end(), this), r.end());
    }
    if (m_voice && m_backend && e->service<AudioBackend>() == m_backend) m_backend->destroyVoice(m_voice);
}

const std::vector<AudioSource*>& AudioSource::all(Engine& e) {
    return e.runState<EngineSources>().list;
}

void AudioSource::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "clip", clip);
    field(v, "volume", volume);
    field(v, "pitch", pitch);
    field(v, "loop", loop);
    field(v, "playOnAwake", playOnAwake);
    field(v, "mute", mute);
}

void AudioSource::onEnable() {
    // The voice is made now, with the object, so that a first play in the middle of a run
    // allocates nothing.
    voice();
    if (playOnAwake && clip.get()) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    stop();
    if (AudioBackend* b = backend(); b && m_voice) b->destroyVoice(m_voice);
    m_voice = 0;
    m_settingsSent = false;
}

AudioBackend* AudioSource::backend() {
    Engine* e = Object::engine();
    AudioBackend* b = e ? e->service<AudioBackend>() : nullptr;
    if (b != m_backend) {
        // A new backend (or none): the old voice id means nothing there.
        m_backend = b;
        m_voice = 0;
        m_settingsSent = false;
        m_clipData = nullptr;
        m_sentVolume = m_sentPitch = -1;
        m_sentLoop = -1;
    }
    return b;
}

VoiceId AudioSource::voice() {
    AudioBackend* b = backend();
    if (!b) return 0;
    if (!m_voice) {
        if (SpareVoices* spare = Object::engine()->findRunState<SpareVoices>()) {
            std::vector<SpareVoices::Spare>& spares = spare->of(b);
            for (std::size_t i = 0; i < spares.size(); ++i)
                if (spares[i].object == &gameObject()) {
                    m_voice = spares[i].voice;
                    spares.erase(spares.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
        }
        if (!m_voice) m_voice = b->createVoice();
    }
    return m_voice;
}

void AudioSource::pushSettings() {
    const VoiceId v = voice();
    if (!v) return;
    m_settingsSent = true;
    AudioClip* c = clip.get();
    const PcmData* data = c ? &c->pcm() : nullptr;
    if (data != m_clipData || (data && data->version != m_clipVersion)) {
        m_backend->setClip(v, data);
        m_clipData = data;
        m_clipVersion = data ? data->version : 0;
    }
    const float vol = mute ? 0.0f : math::clampFinite(volume, 0, 1, 0);
    const float p = math::clampFinite(pitch, 0.0f, 3.0f, 1.0f);
    if (vol != m_sentVolume) m_backend->setVolume(v, m_sentVolume = vol);
    if (p != m_sentPitch) m_backend->setPitch(v, m_sentPitch = p);
    if (static_cast<int>(loop) != m_sentLoop) m_backend->setLoop(v, loop), m_sentLoop = loop;
}

void AudioSource::play() {
    m_delay = -1;
    pushSettings();
    if (!m_voice) return;
    const float start = m_pendingTime;
    m_pendingTime = 0;
    m_backend->stop(m_voice);
    if (start > 0) m_backend->setPosition(m_voice, start);
    m_backend->play(m_voice);
}

void AudioSource::playDelayed(float delay) {
    if (!std::isfinite(delay) || delay <= 0) {
        play();
        return;
    }
    pushSettings();
    if (m_voice) m_backend->stop(m_voice);
    m_delay = delay;
}

void AudioSource::stop() {
    m_delay = -1;
    m_pendingTime = 0;
    if (backend() && m_voice) m_backend->stop(m_voice);
}

void AudioSource::pause() {
    m_delay = -1;
    if (backend() && m_voice) m_backend->pause(m_voice);
}

void AudioSource::unPause() {
    if (backend() && m_voice && m_clipData) m_backend->play(m_voice);
}

bool AudioSource::isPlaying() const {
    if (m_delay >= 0) return true;
    auto* self = const_cast<AudioSource*>(this);
    return self->backend() && m_voice && m_backend->isPlaying(m_voice);
}

float AudioSource::time() const {
    auto* self = const_cast<AudioSource*>(this);
    if (!self->backend() || !m_voice) return m_pendingTime;
    if (!m_backend->isPlaying(m_voice) && m_pendingTime > 0) return m_pendingTime;
    return static_cast<float>(m_backend->position(m_voice));
}

void AudioSource::setTime(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    pushSettings();
    const float len = clip.get() ? clip->length() : 0.0f;
    seconds = std::min(seconds, len);
    if (m_voice && m_backend->isPlaying(m_voice))
        m_backend->setPosition(m_voice, seconds);
    else {
        m_pendingTime = seconds; // the next play starts here
        if (m_voice) m_backend->setPosition(m_voice, seconds);
    }
}

void AudioSource::sync(float unscaledDt) {
    // Never played (its voice made up front, at enable, only has room waiting): nothing to keep in step.
    if (!m_settingsSent && m_delay < 0) return;
    pushSettings();
    if (m_delay >= 0) {
        m_delay -= unscaledDt;
        if (m_delay <= 0) play();
    }
}

// Callable from data (UI callbacks, event wiring).
BOOSTER_METHOD(AudioSource, play)
BOOSTER_METHOD(AudioSource, stop)
BOOSTER_METHOD(AudioSource, pause)
BOOSTER_METHOD(AudioSource, unPause)
BOOSTER_METHOD(AudioSource, playDelayed)

} // namespace booster
