#pragma once
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "game/core/ChangeAlarm.h"
#include "game/feedback/PoolObject.h"

#include <string>
#include <vector>

namespace booster {

class CrateBehaviour;
class Collider;
class EventBase;
class MeshRenderer;
class Upgradableproperty;

// A kind of collectable: how its crate is built and what a pick-up does. The reward is carried by
// the authored onCollectEvents; the kind itself changes no variable.
class CollectableBase : public Asset {
    BOOSTER_KIND(CollectableBase, Asset)

    Ref<GameObject> prefab;
    Ref<Upgradableproperty> upgradableFactor; // scales the pick-up; may be unset
    std::vector<Ref<EventBase>> onCollectEvents;

    // The kind's own reaction to a pick-up.
    virtual void OnCollect(CrateBehaviour* collectable) = 0;
    // The kind's own step after a crate was built.
    virtual void OnObjectCreation() = 0;

    // An instance of prefab at the world position (its body, if any, kinematic without gravity),
    // with a CrateBehaviour of this kind whose pick-ups reach OnCollectBase.
    GameObject* createObject(Transform* parent, const Vec3& position);
    // Runs the events with the multiplier currentValue / BaseValue of upgradableFactor (1 without
    // one), then OnCollect.
    void OnCollectBase(CrateBehaviour* collectable);
    float currentMultiplier() const { return multiplier; }

    void visitFields(FieldVisitor& v) override;

  private:
    float multiplier = 1;
};

// The money crate: a pick-up hides it.
class RawCrate : public CollectableBase {
    BOOSTER_KIND(RawCrate, CollectableBase)

    void OnCollect(CrateBehaviour* collectable) override;
    void OnObjectCreation() override {}
};

using PickedUp = Alarm<CrateBehaviour*>;

// The pooled face of a crate. A collider entering its trigger picks it up once: the collider goes
// off, the subscribers run, and the crate returns itself to its pool, hidden, where it was.
class CrateBehaviour : public Component, public PoolObject {
    BOOSTER_KIND(CrateBehaviour, Component)

    Ref<MeshRenderer> MR;
    Ref<CollectableBase> collectable;
    Ref<PoolManager> poolManager;
    std::string poolName;
    Vec3 nowhere{0, 0, -1000};

    void setCollectable(CollectableBase* c) { collectable = c; }
    // MR, else the renderer on the crate, else the first among its children (kept in MR).
    MeshRenderer* getMeshRenderer();
    // The crate's trigger: on the crate, else the first among its children.
    Collider* getCollider();

    void subscribe(PickedUp handler) { OnCollect.add(std::move(handler)); }
    void unsubscribe(const PickedUp& handler) { OnCollect.remove(handler); }

    void setManager(PoolManager* manager, const std::string& PoolName) override;
    void initialize() override {}
    // Hidden: renderer off.
    void deactivate() override;
    // Parked at nowhere, visible and touchable.
    void clear() override;
    // Visible and touchable.
    void activate() override;
    GameObject* GetGameObject() override { return &gameObject(); }
    PoolObject* createClone() override;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onDestroy() override;

    void visitFields(FieldVisitor& v) override;

  private:
    void setShown(bool shown, bool touchable);
    Ref<Collider> m_collider;
    bool m_handedOut = false; // pulled and not yet returned
    AlarmList<CrateBehaviour*> OnCollect;
};

} // namespace booster
