#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <map>
#include <string>
#include <vector>

namespace booster {

class ParticleSystem;

// One live instance per particle template name, moved and restarted by whoever fires it. The first
// manager to start serves every request and survives scene loads; a later one removes itself.
// The instances are ordinary objects of the scene they were made in: a destroyed one (scene change,
// destroyed parent) is made again on the next request.
class ParticlesManager : public Component {
    BOOSTER_KIND(ParticlesManager, Component)

    void start() override;

    static ParticlesManager* getInstance();
    // The cached instance for the template `particle`; none without a serving manager or template.
    static ParticleSystem* GetParticleInstance(ParticleSystem* particle);
    static ParticleSystem* registerParticleSystem(ParticleSystem* particle);
    // Makes the cached instance for `particle` now, at level load, rather than at its first use in
    // play; the table stays a cache (an instance destroyed later is made again on request). Asked
    // before any manager serves (the level loads before the manager's first frame), it waits for
    // the manager's start-up. Templates with playOnAwake would start at once: effects prewarmed
    // are those their users play or emit themselves.
    static void prewarm(ParticleSystem* particle);
    // The same for whole-object UI effects.
    static GameObject* GetUIParticleInstance(GameObject* particle);
    static GameObject* registerUIParticleSystem(GameObject* particle);

    const std::map<std::string, Ref<ParticleSystem>, std::less<>>& cached() const { return cachedParticles; }
    const std::map<std::string, Ref<GameObject>, std::less<>>& cachedUI() const { return CachedUIParticles; }

  private:
    static Ref<ParticlesManager> Instance;
    static std::vector<Ref<ParticleSystem>> Waiting; // prewarm requests made before a manager served
    std::map<std::string, Ref<ParticleSystem>, std::less<>> cachedParticles;
    std::map<std::string, Ref<GameObject>, std::less<>> CachedUIParticles;
};

} // namespace booster
