#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/feedback/PoolObject.h"

#include <string>

namespace booster {

class BarrierBlockHolder;
class ParkTheme;
class PropBase;

// The pooled face of a barrier block, on the block's container. It also reacts when something hits
// the block: vibration, and with a park theme an impact burst, the impact sound and a camera shake.
class BlockPoolController : public Component, public PoolObject {
    BOOSTER_KIND(BlockPoolController, Component)

    Ref<BarrierBlockHolder> blockHolder;
    std::string PoolName;
    Vec3 nowhere{0, 0, -1000};

    // Stores the theme when it is a ParkTheme (the level gives one to centre blocks only).
    void setParkTheme(PropBase* Park);
    ParkTheme* parkTheme() const;
    PoolManager* manager() const;

    void setManager(PoolManager* manager, const std::string& name) override;
    void initialize() override {}
    // A returned block stays visible where it is until it is placed again.
    void deactivate() override {}
    void clear() override;
    void activate() override {}
    GameObject* GetGameObject() override { return &gameObject(); }
    // A new block of the same description: no physics body, no park theme.
    PoolObject* createClone() override;

    void onCollisionEnter(const Collision& collision) override;
    // The reaction to a hit at relative speed v (taken before the solver), at the first contact's
    // point with that contact's normal. Without a theme only the vibration.
    void impactReaction(float v, const Vec3& contactPoint, const Vec3& contactNormal);
    void onDestroy() override;

    void visitFields(FieldVisitor& v) override;

  private:
    Ref<PoolManager> poolManager;
    Ref<PropBase> Park;
};

} // namespace booster
