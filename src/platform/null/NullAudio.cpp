/*
 * Simulates voices without sound, tracking only their clip, position and playing state. The
 * setters and play() change a voice found by id, and update() moves the playing ones forward.
 * Calls with an unknown id do nothing, and queries then return zero, false or null. Lookups are
 * binary searches, so m_voices must stay sorted by id.
 */
#include "platform/null/NullAudio.h"

#include <algorithm>
#include <cmath>

namespace booster {

NullAudio::NullAudio() {
    // Up to kVoiceRoom voices fit before the list has to reallocate.
    m_voices.reserve(kVoiceRoom);
}

// Ids only grow, so appending keeps the list sorted by id.
VoiceId NullAudio::createVoice() {
    const VoiceId id = m_next++;
    m_voices.push_back({id, Voice{}});
    return id;
}

void NullAudio::destroyVoice(VoiceId v) {
    auto it = std::lower_bound(m_voices.begin(), m_voices.end(), v,
                               [](const Slot& s, VoiceId id) { return s.id < id; });
    if (it != m_voices.end() && it->id == v) m_voices.erase(it);
}

NullAudio::Voice* NullAudio::find(VoiceId v) {
    return const_cast<Voice*>(voice(v));
}

const NullAudio::Voice* NullAudio::voice(VoiceId v) const {
    auto it = std::lower_bound(m_voices.begin(), m_voices.end(), v,
                               [](const Slot& s, VoiceId id) { return s.id < id; });
    return it != m_voices.end() && it->id == v ? &it->voice : nullptr;
}

void NullAudio::setClip(VoiceId v, const PcmData* clip) {
    if (Voice* x = find(v)) {
        x->clip = clip;
        x->playing = false;
        x->position = 0;
    }
}

void NullAudio::play(VoiceId v) {
    Voice* x = find(v);
    if (!x || !x->clip) return;
    // A voice that ran to its end starts over, while a paused one resumes where it was.
    if (x->position >= x->clip->length()) x->position = 0;
    x->playing = true;
    ++x->plays;
}

void NullAudio::stop(VoiceId v) {
    if (Voice* x = find(v)) {
        x->playing = false;
        x->position = 0;
    }
}

void NullAudio::pause(VoiceId v) {
    if (Voice* x = find(v)) x->playing = false;
}

void NullAudio::setVolume(VoiceId v, float volume) {
    if (Voice* x = find(v)) x->volume = volume;
}
void NullAudio::setPitch(VoiceId v, float pitch) {
    if (Voice* x = find(v)) x->pitch = pitch;
}
void NullAudio::setLoop(VoiceId v, bool loop) {
    if (Voice* x = find(v)) x->loop = loop;
}

double NullAudio::position(VoiceId v) const {
    const Voice* x = voice(v);
    return x ? x->position : 0.0;
}

void NullAudio::setPosition(VoiceId v, double seconds) {
    Voice* x = find(v);
    if (!x) return;
    const double len = x->clip ? x->clip->length() : 0.0;
    // NaN and infinity become 0, since clamp would let NaN through. Without a clip the length is
    // 0, and so is the position.
    x->position = std::isfinite(seconds) ? std::clamp(seconds, 0.0, len) : 0.0;
}

bool NullAudio::isPlaying(VoiceId v) const {
    const Voice* x = voice(v);
    return x && x->playing;
}

void NullAudio::update(float dt) {
    // Written this way round so that NaN is rejected too.
    if (!(dt > 0)) return;
    for (Slot& slot : m_voices) {
        Voice& x = slot.voice;
        if (!x.playing || !x.clip) continue;
        const double len = x.clip->length();
        // A negative pitch counts as 0: the voice stays playing but does not move.
        x.position += static_cast<double>(dt) * std::max(0.0f, x.pitch);
        if (x.position < len) continue;
        if (x.loop && len > 0) {
            // Keeps the overshoot: in a 2 second clip, 1.9 plus 0.2 gives 2.1 and wraps to 0.1.
            // The len > 0 test above keeps an empty clip from dividing by zero; it stops instead.
            x.position = std::fmod(x.position, len);
        } else {
            x.playing = false;
            x.position = len;
        }
    }
}

int NullAudio::playingCount() const {
    int n = 0;
    for (const Slot& s : m_voices)
        n += s.voice.playing ? 1 : 0;
    return n;
}

} // namespace booster
