/*
 * Builds pick-up crates from a kind's template and carries each crate between its pool and the
 * track. createObject puts a CrateBehaviour on the instance and subscribes the kind to it, so a
 * trigger entry runs from onTriggerEnter to OnCollectBase, which plays the events and ends in the
 * kind's OnCollect. One kind serves many crates, while m_handedOut belongs to the single crate and
 * decides whether a touch counts once a pool manages it.
 */
#include "game/world/Collectables.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/EventBase.h"
#include "game/core/Upgradableproperty.h"
#include "game/feedback/PoolManager.h"
#include "game/world/WorldObjects.h"

namespace booster {

BOOSTER_DEFINE_KIND(CollectableBase)
BOOSTER_DEFINE_KIND(RawCrate)
BOOSTER_DEFINE_KIND_AS(CrateBehaviour, "Collectablebehaviour")

void CollectableBase::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "prefab", prefab);
    field(v, "upgradableFactor", upgradableFactor);
    field(v, "onCollectEvents", onCollectEvents);
}

GameObject* CollectableBase::createObject(Transform* parent, const Vec3& position) {
    GameObject* g = instanceOf(prefab.get(), parent, *this);
    g->transform().setPosition(position);
    if (auto* body = g->getComponent<Rigidbody>()) {
        body->isKinematic = true;
        body->useGravity = false;
    }
    auto* cb = g->addComponent<CrateBehaviour>();
    cb->setCollectable(this);
    cb->subscribe(PickedUp::of(this, &CollectableBase::OnCollectBase));
    OnObjectCreation();
    return g;
}

void CollectableBase::OnCollectBase(CrateBehaviour* c) {
    // Set back to 1 first because the kind outlives the pick-up: without it, a factor that is
    // unset or has a base of 0 would reuse the last crate's value. A BaseValue of 2 with a
    // currentValue of 6 gives 3.
    multiplier = 1;
    if (const Upgradableproperty* f = upgradableFactor.get())
        if (f->BaseValue != 0) multiplier = f->currentValue / f->BaseValue;
    GameObject* crate = c ? &c->gameObject() : nullptr;
    const Vec3 at = crate ? crate->transform().position() : Vec3(0, 0, 0);
    for (const Ref<EventBase>& ev : onCollectEvents)
        if (EventBase* e = ev.get()) e->executeAction(at, crate, multiplier);
    OnCollect(c);
}

void RawCrate::OnCollect(CrateBehaviour* c) {
    if (c) c->deactivate();
}

void CrateBehaviour::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "MR", MR);
    field(v, "collectable", collectable);
    field(v, "poolName", poolName);
    field(v, "nowhere", nowhere);
}

MeshRenderer* CrateBehaviour::getMeshRenderer() {
    if (MeshRenderer* r = MR.get()) return r;
    MR = gameObject().getComponentInChildren<MeshRenderer>(true);
    return MR.get();
}

Collider* CrateBehaviour::getCollider() {
    if (Collider* c = m_collider.get()) return c;
    m_collider = gameObject().getComponentInChildren<Collider>(true);
    return m_collider.get();
}

void CrateBehaviour::setShown(bool shown, bool touchable) {
    if (MeshRenderer* r = getMeshRenderer()) r->setEnabled(shown);
    // With touchable false the collider keeps its state and is not switched off. A picked-up crate
    // therefore stays untouchable until clear or activate turns its collider on again.
    if (touchable)
        if (Collider* c = getCollider()) c->setEnabled(true);
}

void CrateBehaviour::setManager(PoolManager* manager, const std::string& PoolName) {
    poolManager = manager;
    poolName = PoolName;
}

void CrateBehaviour::deactivate() {
    m_handedOut = false;
    setShown(false, false);
}

void CrateBehaviour::clear() {
    m_handedOut = false;
    transform().setPosition(nowhere);
    setShown(true, true);
}

void CrateBehaviour::activate() {
    m_handedOut = true;
    setShown(true, true);
}

PoolObject* CrateBehaviour::createClone() {
    CollectableBase* kind = collectable.get();
    if (!kind) return nullptr;
    return kind->createObject(nullptr, Vec3(0, 0, 0))->getComponent<CrateBehaviour>();
}

void CrateBehaviour::start() {
    MR = gameObject().getComponentInChildren<MeshRenderer>(true);
}

// A crate without a pool manager, such as one placed straight from createObject, passes the first
// check and can be picked up without ever being handed out.
void CrateBehaviour::onTriggerEnter(Collider&) {
    // Parked crates are touchable but wait at the parking spot with the parked blocks; only a crate
    // that hangs over a row can be picked up, and returned to its pool.
    if (!m_handedOut && poolManager) return;
    Collider* own = getCollider();
    // Off after the first entry: a second collider in the same step finds it off.
    if (own && !own->enabled()) return;
    if (own) own->setEnabled(false);
    AlarmList<CrateBehaviour*>::call(OnCollect.snapshot(), this);
    // Comes after the subscribers, since OnCollectBase reads the crate's position for the events
    // and needs it before the pool has the crate back.
    if (PoolManager* pm = poolManager.get()) pm->returnObject(poolName, this);
}

void CrateBehaviour::onDestroy() {
    OnCollect = {};
    if (PoolManager* pm = poolManager.get()) pm->retireObject(poolName, this);
}

} // namespace booster
