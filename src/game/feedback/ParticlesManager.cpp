#include "game/feedback/ParticlesManager.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/render/ParticleSystem.h"

namespace booster {

BOOSTER_DEFINE_KIND(ParticlesManager)

Ref<ParticlesManager> ParticlesManager::Instance;
std::vector<Ref<ParticleSystem>> ParticlesManager::Waiting;

void ParticlesManager::start() {
    const bool duplicate = Instance && Instance.get() != this;
    if (duplicate)
        Engine::get().destroy(&gameObject());
    else
        Instance = this;
    cachedParticles.clear();
    CachedUIParticles.clear();
    if (!duplicate) Engine::get().dontDestroyOnLoad(&gameObject());
    std::vector<Ref<ParticleSystem>> waiting;
    waiting.swap(Waiting);
    for (const Ref<ParticleSystem>& p : waiting)
        prewarm(p.get());
}

void ParticlesManager::prewarm(ParticleSystem* particle) {
    if (!particle) return;
    if (Instance)
        GetParticleInstance(particle);
    else
        Waiting.emplace_back(particle);
}

ParticlesManager* ParticlesManager::getInstance() {
    return Instance.get();
}

ParticleSystem* ParticlesManager::GetParticleInstance(ParticleSystem* particle) {
    ParticlesManager* m = Instance.get();
    if (!m || !particle) return nullptr;
    auto it = m->cachedParticles.find(particle->gameObject().name());
    if (it != m->cachedParticles.end())
        if (ParticleSystem* live = it->second.get(); live && !live->destroyed()) return live;
    return registerParticleSystem(particle);
}

ParticleSystem* ParticlesManager::registerParticleSystem(ParticleSystem* particle) {
    ParticlesManager* m = Instance.get();
    if (!m || !particle) return nullptr;
    GameObject* clone = Engine::get().instantiate(particle->gameObject());
    auto* fx = clone->getComponent<ParticleSystem>();
    const std::string& key = particle->gameObject().name();
    m->cachedParticles.erase(key);
    m->cachedParticles.emplace(key, fx);
    return fx;
}

GameObject* ParticlesManager::GetUIParticleInstance(GameObject* particle) {
    ParticlesManager* m = Instance.get();
    if (!m || !particle) return nullptr;
    auto it = m->CachedUIParticles.find(particle->name());
    if (it != m->CachedUIParticles.end())
        if (GameObject* live = it->second.get(); live && !live->destroyed()) return live;
    return registerUIParticleSystem(particle);
}

GameObject* ParticlesManager::registerUIParticleSystem(GameObject* particle) {
    ParticlesManager* m = Instance.get();
    if (!m || !particle) return nullptr;
    GameObject* clone = Engine::get().instantiate(*particle);
    m->CachedUIParticles.erase(particle->name());
    m->CachedUIParticles.emplace(particle->name(), clone);
    return clone;
}

} // namespace booster
