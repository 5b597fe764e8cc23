#pragma once
#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "game/core/FloatVariable.h"

#include <optional>
#include <string_view>
#include <vector>

namespace booster {

class GameManagerMaster;
class GameObject;
class LevelManagerMaster;
class PropBase;
class SoundOptions;
class Upgradableproperty;

// What the list screens get from getListableOfType: props or attributes, as plain objects.
using ObjectList = std::vector<Object*>;

// The player registry: every variable, attribute and prop the player owns, with lookups by name
// (exact, case-sensitive, first match in list order) and by class (the prop's own class only).
class PlayerMaster : public Asset {
    BOOSTER_KIND(PlayerMaster, Asset)

    std::vector<Ref<FloatVariable>> _Data_Base;             // tuning; saved, never restored or reset
    std::vector<Ref<FloatVariable>> _Data_Idle;             // lasting progress; restored from the save
    std::vector<Ref<FloatAlarmingVariable>> _Data_Realtime; // the current run; reset to 0
    std::vector<Ref<Upgradableproperty>> _Data_Attributes;  // display order
    std::vector<Ref<PropBase>> _Data_Props;                 // the catalogue, in prize order
    std::vector<Ref<PropBase>> _Data_SelectedProps;         // one slot per selectable kind
    std::vector<Ref<PropBase>> _Data_EarnedProps;           // first three: the starter props
    Ref<SoundOptions> soundOptions;

    // Puts `prop` in place of the first selected prop whose class is exactly `type`; no such slot:
    // nothing changes.
    virtual void SetSelectedProp(PropBase* prop, const Kind& type);
    virtual void loadPlayer() = 0;
    // The scene object that represents the player in the current scene.
    virtual GameObject* getMainObject() = 0;
    GameObject* MAIN_GAME_OBJECT() { return getMainObject(); }

    void setUp(GameManagerMaster* gm, LevelManagerMaster* lm);
    void init() { loadPlayer(); }

    FloatVariable* findVariable(std::string_view name) const;
    Upgradableproperty* getAttributeByName(std::string_view name) const;
    PropBase* getPropByName(std::string_view name) const;

    PropBase* getSelectedPropOfType(const Kind& type) const;
    std::vector<PropBase*> getEarnedPropsOfType(const Kind& type) const;
    std::vector<PropBase*> getPropsOfType(const Kind& type) const;
    std::vector<Upgradableproperty*> getUpgradables() const;
    // Props of `type` when it is PropBase or derives from it, else the attributes when it is
    // Upgradableproperty or derives from it, else none.
    std::optional<ObjectList> getListableOfType(const Kind& type) const;

    void setseen(const Kind& type);
    bool isAllSeen(const Kind& type) const;

    GameManagerMaster* getGameManager() const;
    LevelManagerMaster* getLevelManager() const;

    void visitFields(FieldVisitor& v) override;

  protected:
    Ref<LevelManagerMaster> levelManager;
    Ref<GameManagerMaster> gameManager;
};

} // namespace booster
