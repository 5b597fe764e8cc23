/*
 * Appends each report in arrival order, keeping collisions and collisionSteps the same length so
 * that one index serves both; triggers holds plain pointers, not copies.
 */
#include "PhysicsFixture.h"

#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(PhysicsTestProbe)

void PhysicsTestProbe::onCollisionEnter(const Collision& c) {
    collisions.push_back(c);
    collisionSteps.push_back(Engine::get().stats().fixedSteps);
}

void PhysicsTestProbe::onTriggerEnter(Collider& other) {
    triggers.push_back(&other);
    if (disableColliderOnTrigger)
        if (auto* own = getComponent<Collider>()) own->setEnabled(false);
}

} // namespace booster
