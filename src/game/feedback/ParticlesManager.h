#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <map>
#include <string>
#include <vector>

namespace booster {

class ParticleSystem;

// One live instance per particle template name, moved and restarted by whoever fires it. In each
// engine the first manager to start serves every request and survives scene loads; a later one
// removes itself. The instances are ordinary objects of the scene they were made in: a destroyed one
// (scene change, destroyed parent) is made again on the next request.
class ParticlesManager : public Component {
    BOOSTER_KIND(ParticlesManager, Component)

    void start() override;

    // The manager that serves e's requests, or none.
    static ParticlesManager* getInstance(Engine& e);
    // The cached instance for the template `particle` in e; none without a serving manager or
    // template.
    static ParticleSystem* GetParticleInstance(Engine& e, ParticleSystem* particle);
    static ParticleSystem* registerParticleSystem(Engine& e, ParticleSystem* particle);
    // Makes the cached instance for `particle` now, at level load, rather than at its first use in
    // play; the table stays a cache (an instance destroyed later is made again on request). Asked
    // before any manager serves (the level loads before the manager's first frame), it waits for
    // the manager's start-up. Templates with playOnAwake would start at once: effects prewarmed
    // are those their users play or emit themselves.
    static void prewarm(Engine& e, ParticleSystem* particle);
    // The same for whole-object UI effects.
    static GameObject* GetUIParticleInstance(Engine& e, GameObject* particle);
    static GameObject* registerUIParticleSystem(Engine& e, GameObject* particle);

    const std::map<std::string, Ref<ParticleSystem>, std::less<>>& cached() const { return cachedParticles; }
    const std::map<std::string, Ref<GameObject>, std::less<>>& cachedUI() const { return CachedUIParticles; }

  private:
    std::map<std::string, Ref<ParticleSystem>, std::less<>> cachedParticles;
    std::map<std::string, Ref<GameObject>, std::less<>> CachedUIParticles;
};

} // namespace booster
