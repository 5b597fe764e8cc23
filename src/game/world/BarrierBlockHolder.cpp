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
    Engine& e = engine();
    GameObject* container = e.createGameObject(name() + "-Z" + decimalString(position.z), parent);
    container->transform().setLocalPosition(position);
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

GameObject* BarrierBlockHolder::CreateStaticObject(Transform* parent, const Vec3& position) {
    GameObject* container = createObject(parent, position);
    auto* body = container->addComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    return container;
}

} // namespace booster
