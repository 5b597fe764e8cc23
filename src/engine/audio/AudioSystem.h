#pragma once
#include "engine/core/Engine.h"

#include <vector>

namespace booster {

// Keeps audio sources and the audio backend in step: once per frame, after the late updates, pushes
// each source's settings, starts delayed plays that are due, then updates the backend with the
// frame's unscaled time step.
class AudioSystem : public EngineSystem {
public:
    void lateFrame() override;

private:
    std::vector<class AudioSource*> m_sources;
};

} // namespace booster
