#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"

namespace booster {

void AudioSystem::lateFrame() {
    Engine& e = Engine::get();
    const float dt = e.time().unscaledDeltaTime;
    AudioBackend* b = e.service<AudioBackend>();
    if (b) b->update(dt);
    // A copy: a source's play may run code that creates or removes sources.
    const std::vector<AudioSource*> sources = AudioSource::all();
    for (AudioSource* s : sources)
        if (!s->destroyed() && !s->gameObject().isTemplate()) s->sync(dt);
}

} // namespace booster
