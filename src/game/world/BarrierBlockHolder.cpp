#include "game/world/BarrierBlockHolder.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/BlockPoolController.h"
#include "game/world/WorldObjects.h"

namespace booster {

BOOSTER_DEFINE_KIND(BarrierBlockHolder)

void BarrierBlockHolder::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "blocks", blocks);
}

GameObject* BarrierBlockHolder::createObject(Transform* parent, const Vec3& position) {
    return build(parent, position, false);
}

GameObject* BarrierBlockHolder::CreateStaticObject(Transform* parent, const Vec3& position) {
    return build(parent, position, true);
}

GameObject* BarrierBlockHolder::build(Transform* parent, const Vec3& position, bool withBody) {
    Engine& e = engine();
    GameObject* container = e.createGameObject(name() + "-Z" + decimalString(position.z), parent);
    container->transform().setLocalPosition(position);
    if (withBody) {
        // The body comes first, kinematic from the start (switched on once set so), and each part
        // joins it as it is made. Added after the parts, each part's collider would join the world
        // on its own, leave again for a body that starts dynamic, and the body would be made again
        // once kinematic; at a level load, where the pools are built on one spot, that churn was
        // most of the load.
        container->setActive(false);
        auto* body = container->addComponent<Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        container->setActive(true);
    }
    for (const blockData& part : blocks) {
        const GameObject* prefab = part.prefab.get();
        if (!prefab) {
            Log::error(name() + ": a block part has no template");
            continue;
        }
        GameObject* g = e.instantiate(*prefab, &container->transform());
        if (!g) continue;
        g->transform().setLocalScale(part.scale);
        g->transform().setLocalPosition(part.position);
        g->transform().setLocalRotation(part.rotation);
    }
    container->addComponent<BlockPoolController>()->blockHolder = this;
    return container;
}

} // namespace booster
