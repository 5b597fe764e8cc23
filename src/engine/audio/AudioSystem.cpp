#include "engine/audio/AudioSystem.h"

#include <memory>

namespace booster {

void AudioSystem::hold() {
    m_holding = true;
    m_held.clear();
    for (AudioSource* s : AudioSource::all(m_engine))
        if (!s->destroyed() && !s->gameObject().isTemplate() && s->isPlaying()) {
            m_held.emplace_back(s);
            s->pause();
        }
}

void AudioSystem::release() {
    m_holding = false;
    for (const Ref<AudioSource>& r : m_held)
        if (AudioSource* s = r.get()) s->unPause();
    m_held.clear();
}

void AudioSystem::lateFrame() {
    Engine& e = m_engine;
    if (e.paused() != m_holding) e.paused() ? hold() : release();
    // Held sources keep their place: no time passes for them or for delayed plays.
    const float dt = m_holding ? 0.0f : e.time().unscaledDeltaTime;
    AudioBackend* b = e.service<AudioBackend>();
    if (b) b->update(dt);
    // A copy: a source's play may run code that creates or removes sources. (A source deleted
    // meanwhile is never touched: deletion happens at the end of the frame, after this.)
    const std::vector<AudioSource*>& all = AudioSource::all(e);
    if (m_sources.capacity() < all.capacity()) m_sources.reserve(all.capacity());
    m_sources = all;
    for (AudioSource* s : m_sources)
        if (!s->destroyed() && !s->gameObject().isTemplate()) s->sync(dt);
}

namespace {
// The audio system installAudioSystem gave an engine, so that a second call replaces it.
struct InstalledAudioSystem {
    AudioSystem* system = nullptr;
};
} // namespace

void installAudioSystem(Engine& e) {
    auto& s = e.runState<InstalledAudioSystem>();
    if (s.system) e.destroySystem(s.system);
    s.system = &e.addSystem(std::make_unique<AudioSystem>(e));
}

} // namespace booster
