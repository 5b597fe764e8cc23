#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"

namespace booster {

void AudioSystem::lateFrame() {
    Engine& e = Engine::get();
    const float dt = e.time().unscaledDeltaTime;
    AudioBackend* b = e.service<AudioBackend>();
    if (b) b->update(dt);
    // A copy: a source's play may run code that creates or removes sources. (A source deleted
    // meanwhile is never touched: deletion happens at the end of the frame, after this.)
    m_sources = AudioSource::all();
    for (AudioSource* s : m_sources)
        if (!s->destroyed() && !s->gameObject().isTemplate()) s->sync(dt);
}

} // namespace booster
