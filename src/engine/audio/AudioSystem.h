#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

#include <vector>

namespace booster {

// Keeps an engine's audio sources and its audio backend in step: once per frame, after the late updates,
// pushes each source's settings, starts delayed plays that are due, then updates the backend with the frame's
// unscaled time step. While the engine is paused, every source that was playing is held (paused, delayed
// plays frozen) and goes on where it stopped once the engine resumes.
class AudioSystem : public EngineSystem {
  public:
    // Keeps the sources of `engine` (and only those) in step with its backend.
    explicit AudioSystem(Engine& engine) : m_engine(engine) {}
    void lateFrame() override;

  private:
    void hold();
    void release();

    Engine& m_engine;
    std::vector<class AudioSource*> m_sources;
    std::vector<Ref<AudioSource>> m_held;
    bool m_holding = false;
};

// Adds the audio system to the engine, which owns it (a second call replaces it). The backend is a
// service set separately (installNullBackends, or the platform's).
void installAudioSystem(Engine& e);

} // namespace booster
