#pragma once
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/feedback/PoolObject.h"

namespace booster {

// A kind of decorative cloud: its template and the height at which the level floats it.
class CloudBase : public Asset {
    BOOSTER_KIND(CloudBase, Asset)

    Ref<GameObject> prefab;
    float cloudHeight = 0;

    // An instance of prefab at the world position, carrying a CloudController of this kind.
    GameObject* createObject(Transform* parent, const Vec3& position);

    void visitFields(FieldVisitor& v) override;
};

// The pooled face of a cloud. A cloud keeps no manager and is never hidden or moved by the pool:
// a returned cloud stays where it is until it is placed again or pulled back with the world.
class CloudController : public Component, public PoolObject {
    BOOSTER_KIND(CloudController, Component)

    Ref<CloudBase> cloudBase;
    // Where clouds are built, shared by every cloud.
    static inline const Vec3 nowhere{0, 0, -1000};

    void setCloudBase(CloudBase* cbase) { cloudBase = cbase; }

    void setManager(PoolManager*, const std::string&) override {}
    void initialize() override {}
    void deactivate() override {}
    void clear() override {}
    void activate() override {}
    GameObject* GetGameObject() override { return &gameObject(); }
    PoolObject* createClone() override;

    void visitFields(FieldVisitor& v) override;
};

} // namespace booster
