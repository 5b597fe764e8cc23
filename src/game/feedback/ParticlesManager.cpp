/*
 * Keeps one reusable clone per particle template and hands it out on request, for particle systems
 * and for whole UI objects alike. The Get functions look in the serving manager's table and fall
 * through to the register functions, which clone the template and store the result. Prewarm
 * requests that come before a manager serves wait in the engine's run state until a manager's
 * start works them off.
 */
#include "game/feedback/ParticlesManager.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/render/ParticleSystem.h"

namespace booster {

BOOSTER_DEFINE_KIND(ParticlesManager)

namespace {
// An engine's serving manager, and the prewarm requests made before one served.
struct ServingParticlesManager {
    Ref<ParticlesManager> instance;
    std::vector<Ref<ParticleSystem>> waiting;
};
ParticlesManager* serving(Engine& e) {
    const ServingParticlesManager* s = e.findRunState<ServingParticlesManager>();
    return s ? s->instance.get() : nullptr;
}
} // namespace

void ParticlesManager::start() {
    Engine& e = engine();
    ServingParticlesManager& s = e.runState<ServingParticlesManager>();
    const bool duplicate = s.instance && s.instance.get() != this;
    if (duplicate)
        e.destroy(&gameObject());
    else
        s.instance = this;
    // These are this manager's own tables; a duplicate clears its own and leaves those of the
    // serving manager alone.
    cachedParticles.clear();
    CachedUIParticles.clear();
    if (!duplicate) e.dontDestroyOnLoad(&gameObject());
    std::vector<Ref<ParticleSystem>> waiting;
    // Taking the list out first means each request is handled once, and the loop does not walk a
    // list that prewarm can append to. By now a manager serves, so even a duplicate's start passes
    // the requests on to it.
    waiting.swap(s.waiting);
    for (const Ref<ParticleSystem>& p : waiting)
        prewarm(e, p.get());
}

void ParticlesManager::prewarm(Engine& e, ParticleSystem* particle) {
    if (!particle) return;
    if (serving(e))
        GetParticleInstance(e, particle);
    else
        e.runState<ServingParticlesManager>().waiting.emplace_back(particle);
}

ParticlesManager* ParticlesManager::getInstance(Engine& e) {
    return serving(e);
}

ParticleSystem* ParticlesManager::GetParticleInstance(Engine& e, ParticleSystem* particle) {
    ParticlesManager* m = serving(e);
    if (!m || !particle) return nullptr;
    // The key is the template's object name, so two templates with the same name share one
    // instance.
    auto it = m->cachedParticles.find(particle->gameObject().name());
    if (it != m->cachedParticles.end())
        if (ParticleSystem* live = it->second.get(); live && !live->destroyed()) return live;
    return registerParticleSystem(e, particle);
}

ParticleSystem* ParticlesManager::registerParticleSystem(Engine& e, ParticleSystem* particle) {
    ParticlesManager* m = serving(e);
    if (!m || !particle) return nullptr;
    // Calling this directly makes a new clone even when a live one is cached; the table then
    // refers to the new one and the earlier clone is not destroyed here.
    GameObject* clone = e.instantiate(particle->gameObject());
    auto* fx = clone->getComponent<ParticleSystem>();
    const std::string& key = particle->gameObject().name();
    // emplace does not overwrite an existing key, so the entry of a destroyed instance has to go
    // first.
    m->cachedParticles.erase(key);
    m->cachedParticles.emplace(key, fx);
    return fx;
}

GameObject* ParticlesManager::GetUIParticleInstance(Engine& e, GameObject* particle) {
    ParticlesManager* m = serving(e);
    if (!m || !particle) return nullptr;
    auto it = m->CachedUIParticles.find(particle->name());
    // An entry can outlive its object, so a null or destroyed one counts as a miss and is
    // replaced.
    if (it != m->CachedUIParticles.end())
        if (GameObject* live = it->second.get(); live && !live->destroyed()) return live;
    return registerUIParticleSystem(e, particle);
}

GameObject* ParticlesManager::registerUIParticleSystem(Engine& e, GameObject* particle) {
    ParticlesManager* m = serving(e);
    if (!m || !particle) return nullptr;
    GameObject* clone = e.instantiate(*particle);
    m->CachedUIParticles.erase(particle->name());
    m->CachedUIParticles.emplace(particle->name(), clone);
    return clone;
}

} // namespace booster
