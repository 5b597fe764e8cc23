#include "game/world/BlockPoolController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/physics/Collision.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/EventBase.h"
#include "game/core/PropBase.h"
#include "game/feedback/ParticlesManager.h"
#include "game/feedback/PoolManager.h"
#include "game/feedback/Vibration.h"
#include "game/world/BarrierBlockHolder.h"
#include "game/world/WorldCamera.h"

#include <algorithm>
#include <cmath>

namespace booster {

BOOSTER_DEFINE_KIND(BlockPoolController)

void BlockPoolController::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "blockHolder", blockHolder);
    field(v, "PoolName", PoolName);
    field(v, "nowhere", nowhere);
}

PoolManager* BlockPoolController::manager() const {
    return poolManager.get();
}

void BlockPoolController::setManager(PoolManager* m, const std::string& name) {
    poolManager = m;
    PoolName = name;
}

void BlockPoolController::clear() {
    transform().setLocalPosition(nowhere);
}

PoolObject* BlockPoolController::createClone() {
    BarrierBlockHolder* holder = blockHolder.get();
    if (!holder) return nullptr;
    // createObject puts a controller on the container it returns, and that one is the clone's
    // pooled face. The clone has no parent and sits at the origin until it is placed.
    return holder->createObject(nullptr, Vec3(0, 0, 0))->getComponent<BlockPoolController>();
}

// A block with a theme reacts to hits (impactReaction): what that needs is made now, with the pool,
// rather than at its first hit in play: the theme's impact burst and the source its sound plays on.
void BlockPoolController::setParkTheme(PropBase* park) {
    Park = dynamic_cast<ParkTheme*>(park);
    ParkTheme* theme = parkTheme();
    if (!theme) return;
    if (GameObject* templ = theme->impactParticles.get())
        ParticlesManager::prewarm(engine(), templ->getComponent<ParticleSystem>());
    if (theme->impactSound.get() && !getComponent<AudioSource>()) gameObject().addComponent<AudioSource>();
}

ParkTheme* BlockPoolController::parkTheme() const {
    return dynamic_cast<ParkTheme*>(Park.get());
}

void BlockPoolController::onCollisionEnter(const Collision& collision) {
    impactReaction(glm::length(collision.relativeVelocity), collision.point, collision.normal);
}

namespace {
// The burst's own emitters (a flash, a ring, sparks: what makes a hit readable at a glance) start
// again at each hit that is more than a touch, sized by how hard it was.
void flashBurst(ParticleSystem& burst, float speed) {
    constexpr float kTouch = 8; // units/s: resting and sliding contacts flash nothing
    if (speed < kTouch) return;
    const float size = std::clamp(speed / 30.0f, 0.5f, 1.4f);
    for (const auto& child : burst.gameObject().children()) {
        ParticleSystem* fx = child->destroyed() ? nullptr : child->getComponent<ParticleSystem>();
        if (!fx) continue;
        fx->main.startSizeMultiplier = size;
        fx->stop(false);
        fx->play(false);
    }
}
} // namespace

void BlockPoolController::impactReaction(float v, const Vec3& contactPoint, const Vec3& contactNormal) {
    Vibration::Vibrate(Vibration::impactMilliseconds(v));
    ParkTheme* theme = parkTheme();
    if (!theme) return;
    if (GameObject* templ = theme->impactParticles.get())
        if (ParticleSystem* fx =
                ParticlesManager::GetParticleInstance(engine(), templ->getComponent<ParticleSystem>())) {
            Transform& t = fx->transform();
            t.setPosition(contactPoint);
            // Looks at the point whose coordinates are the normal, not along the normal.
            t.lookAt(contactNormal);
            fx->emit(static_cast<int>(v));
            flashBurst(*fx, v);
        }
    if (EventBase* sound = theme->impactSound.get())
        sound->executeAction(transform().position(), &gameObject(), std::clamp(v / 100.0f, 0.0f, 1.0f));
    if (WorldCamera* cam = mainWorldCamera(engine())) cam->ShakeIt(0.3f, v / 250.0f);
}

void BlockPoolController::onDestroy() {
    // A block that was never given a manager, or whose manager is gone, has no pool to tell.
    if (PoolManager* pm = poolManager.get()) pm->retireObject(PoolName, this);
}

} // namespace booster
