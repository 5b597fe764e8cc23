/*
 * Builds decorative clouds for pooling. CloudBase instantiates its template and adds a
 * CloudController that refers back to it, and the controller uses that reference to have another
 * cloud of the same kind built when a clone is wanted.
 */
#include "game/world/CloudBase.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/KindDefine.h"
#include "game/world/WorldObjects.h"

namespace booster {

BOOSTER_DEFINE_KIND(CloudBase)
BOOSTER_DEFINE_KIND(CloudController)

void CloudBase::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "prefab", prefab);
    field(v, "cloudHeight", cloudHeight);
}

GameObject* CloudBase::createObject(Transform* parent, const Vec3& position) {
    GameObject* g = instanceOf(prefab.get(), parent, *this);
    g->transform().setPosition(position);
    g->addComponent<CloudController>()->setCloudBase(this);
    return g;
}

void CloudController::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "cloudBase", cloudBase);
}

PoolObject* CloudController::createClone() {
    CloudBase* base = cloudBase.get();
    if (!base) return nullptr;
    // The clone starts without a parent at nowhere and stays there until something places it.
    return base->createObject(nullptr, nowhere)->getComponent<CloudController>();
}

} // namespace booster
