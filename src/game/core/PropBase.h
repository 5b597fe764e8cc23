#pragma once
#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "game/core/KindRef.h"

#include <map>
#include <string>
#include <vector>

namespace booster {

class EventBase;
class GameObject;
class LevelManagerMaster;

// The string-keyed table the prop actions take; no kind reads it (callers pass none).
using PropParameters = std::map<std::string, std::string>;

// A cosmetic prop the player earns and selects. Identity: its asset name; kinds are told apart by
// the prop's own class (exact match).
class PropBase : public Asset {
    BOOSTER_KIND(PropBase, Asset)

    KindRef<Asset> visual;                        // a "Sprite"
    bool seen = false;                            // looked at since it was earned
    Ref<GameObject> prefab;                       // what represents the prop in the scene (a template)
    std::vector<KindRef<Asset>> animatingVisuals; // "Sprite"s
    float pointsToGain = 0;                       // the target distance at which it is won

    // Effect of a successful boost, of a failed one, and applying the prop once it is selected.
    // Unsupported actions throw NotImplementedError.
    virtual void triggerLiveAction(GameObject* go, const PropParameters* parameters) = 0;
    virtual void triggerFailAction(GameObject* go, const PropParameters* parameters) = 0;
    virtual void reload(GameObject* go, const PropParameters* parameters) = 0;

    void visitFields(FieldVisitor& v) override;
};

class BoosterSkin : public PropBase {
    BOOSTER_KIND(BoosterSkin, PropBase)

    std::vector<Ref<EventBase>> TriggerEvents;
    std::vector<Ref<EventBase>> FailEvents;

    void triggerLiveAction(GameObject* go, const PropParameters* parameters) override;
    void triggerFailAction(GameObject* go, const PropParameters* parameters) override;
    void reload(GameObject* go, const PropParameters* parameters) override;
    void visitFields(FieldVisitor& v) override;
};

class RocketSkin : public PropBase {
    BOOSTER_KIND(RocketSkin, PropBase)

    Ref<GameObject> FrictionParticleSystem; // a template holding a particle emitter

    void triggerLiveAction(GameObject* go, const PropParameters* parameters) override;
    void triggerFailAction(GameObject* go, const PropParameters* parameters) override;
    void reload(GameObject* go, const PropParameters* parameters) override;
    void visitFields(FieldVisitor& v) override;
};

class LaunchpadTheme : public PropBase {
    BOOSTER_KIND(LaunchpadTheme, PropBase)

    void triggerLiveAction(GameObject* go, const PropParameters* parameters) override;
    void triggerFailAction(GameObject* go, const PropParameters* parameters) override;
    void reload(GameObject* go, const PropParameters* parameters) override;
};

// The park the level is built from. The block, collectable and cloud kinds belong to the world.
class ParkTheme : public PropBase {
    BOOSTER_KIND(ParkTheme, PropBase)

    Ref<GameObject> finishLine;                    // template of the target line
    Ref<GameObject> OldRecordLine;                 // template of the record line
    KindRef<Asset> BasicBlock;                     // a "BarrierBlockHolder"
    std::vector<KindRef<Asset>> CenterBlocks;      // "BarrierBlockHolder"s
    std::vector<KindRef<Asset>> sideBlocks;        // "BarrierBlockHolder"s
    std::vector<KindRef<Asset>> levelCollectables; // "CollectableBase"s
    std::vector<KindRef<Asset>> Clouds;            // "CloudBase"s
    Ref<GameObject> impactParticles;               // a template holding a particle emitter
    KindRef<EventBase> impactSound;                // a "PlaySoundEvent"

    // Takes the level manager of the scene's Master when none is kept yet; whether one is kept now.
    bool findLevelManager();
    LevelManagerMaster* getLevelManager() const;

    void triggerLiveAction(GameObject* go, const PropParameters* parameters) override;
    void triggerFailAction(GameObject* go, const PropParameters* parameters) override;
    // Rebuilds the park with this theme (pull-back, then load) when a level manager is found.
    void reload(GameObject* go, const PropParameters* parameters) override;

    void onEnable() override;
    void visitFields(FieldVisitor& v) override;

  private:
    Ref<LevelManagerMaster> levelManager;
};

} // namespace booster
