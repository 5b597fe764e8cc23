#pragma once
#include "game/core/PlayerMaster.h"

#include <string>

namespace booster {

// The player of this game: restores the save and binds the run variables when enabled, clones the
// selected rocket and booster skins into every loaded scene, spends tank load per boost, keeps the
// distance record, chooses prizes and resets progress.
class ZepBooster : public PlayerMaster {
    BOOSTER_KIND(ZepBooster, PlayerMaster)

    // Bound by name at enable (not authored).
    Ref<FloatAlarmingVariable> CurrentDistance;    // "CurrentDistance"
    Ref<FloatAlarmingVariable> CurrentBoostPower;  // "CurrentBoostPower"
    Ref<FloatAlarmingVariable> CurrentPickedUpd;   // "CurrentPickedUp"
    Ref<FloatAlarmingVariable> CurrentTankLoad;    // "CurrentTankLoad"
    Ref<FloatAlarmingVariable> CurrentTankLoadMax; // "CurrentTankMax"
    Ref<FloatAlarmingVariable> CurrentVelocity;    // "CurrentVelocity"
    Ref<FloatAlarmingVariable> ToTalPoints;        // "Idle_TotalPoints"
    Ref<FloatAlarmingVariable> CurrentAlt;         // "CurrentAlt"
    Ref<FloatVariable> LastReachedDistance;        // "Idle_LastReachedDistance"
    Ref<FloatVariable> NextTargetDistance;         // "Idle_NextTargetDistance"
    Ref<FloatVariable> MaxSpeed;                   // "Idle_MaxVelocity"

    // Selects, then writes the save file.
    void SetSelectedProp(PropBase* prop, const Kind& type) override;
    // Clones the selected rocket and booster skins into the scene and prepares the run.
    void loadPlayer() override;
    GameObject* getMainObject() override;
    GameObject* getBooster();

    // Fresh clones of the selected skins in place of the current ones, keeping the rocket's
    // position and motion.
    void reloadPlayer();
    // As reloadPlayer, unless the rocket and booster in the scene are clones of the selected
    // skins' templates already: then they stay as they are. Restoring a save ends with this, so a
    // save that selects what is on screen clones nothing. True when it cloned.
    bool reloadPlayerIfChanged();
    void PrepareIngameData();
    void applyAttributeEffects();
    // NextTargetDistance <- the next prize's pointsToGain, or 0 when every prop is earned.
    void SetNextTarget();
    // The catalogue prop not yet earned with the lowest pointsToGain (ties: the earlier one); its
    // seen flag is cleared. None when every prop is earned.
    PropBase* getNextPrize();
    void getPrize();
    // Spends one unit of tank load, shakes the camera and vibrates; false (and nothing else) when
    // the tank holds less than one.
    bool BoostUsed();
    // Raises the distance record while a run is flown; not after the run has ended.
    void CurrentDistanceChanged(const std::string& VariableName);
    // The run in this scene is over and is being settled: from here on its distance and records stay
    // as they are (the flight writes neither, the record follows no distance), so what the run pays
    // is the run as it stood at its end. Cleared when the next run is prepared.
    void endRun() { m_runEnded = true; }
    bool runEnded() const { return m_runEnded; }
    bool HaveAvailableUpgrades() const;
    void resetPlayer();

    // Restore (through the save layer), bind, subscribe; writes the "player" report section.
    void onEnable() override;
    void onDestroy() override;

    void visitFields(FieldVisitor& v) override;

  private:
    void bindVariables();
    GameObject* cloneBoosterOnto(GameObject* rocket);
    Ref<GameObject> MainObject;
    Ref<GameObject> booster;
    // The skins and templates MainObject and booster were cloned from (compared by address only).
    const void* m_rocketSkin = nullptr;
    const void* m_boosterSkin = nullptr;
    const GameObject* m_rocketTemplate = nullptr;
    const GameObject* m_boosterTemplate = nullptr;
    int m_reportHandle = 0;
    bool m_runEnded = false;
};

} // namespace booster
