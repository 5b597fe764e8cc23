#pragma once
// What the save file holds: the player registry's seven lists and its sound options.
//
// Built from the player, a SaveObject holds new lists of the same live assets (shallow copies), so
// its document() is the state of those assets at the moment it is asked for. Read from a file, it
// holds the stored records instead: carriers of names and values that Load matches against the
// live assets by name. Nothing but the game's own entry types is ever built from a file.
#include "engine/core/Object.h"
#include "game/core/save/SaveDocument.h"

#include <optional>
#include <string>
#include <vector>

namespace booster {

class FloatAlarmingVariable;
class FloatVariable;
class PropBase;
class SoundOptions;
class Upgradableproperty;
class ZepBooster;

class SaveObject {
  public:
    // The registry's lists and sound options, copied as lists of the same assets.
    explicit SaveObject(const ZepBooster& player);
    // The stored state, as decoded from a file.
    explicit SaveObject(save::SaveDocument stored);

    std::vector<Ref<FloatVariable>> _Data_Base;
    std::vector<Ref<FloatVariable>> _Data_Idle;
    std::vector<Ref<FloatAlarmingVariable>> _Data_Realtime;
    std::vector<Ref<Upgradableproperty>> _Data_Attributes;
    std::vector<Ref<PropBase>> _Data_Props;
    std::vector<Ref<PropBase>> _Data_SelectedProps;
    std::vector<Ref<PropBase>> _Data_EarnedProps;
    Ref<SoundOptions> sOptions;

    bool isStored() const { return m_stored.has_value(); }

    // The content to encode (or the stored content): every asset once in the table, an asset that
    // sits in several lists referenced from each of them; an unset or deleted reference is a null
    // slot. An asset is recorded under its own class, or under the nearest game class it derives
    // from, so that any reader of the format can map it.
    save::SaveDocument document() const;

    // Applies the stored state to the live player, in this order: the idle variables (through
    // value, so alarming ones notify), the attributes' currentValue and UpgradeStep, the earned
    // props (appended unless present), the selected props (through the player's SetSelectedProp,
    // which writes the file), the sound options (fields only, no notification), reloadPlayerIfChanged()
    // (the rocket and booster are cloned again only when the selection differs from what is there).
    // The stored base, realtime and catalogue lists and the seen flags are not applied.
    //
    // What the file lacks or holds wrong is reported, each with a log line, and the rest still
    // applies: a stored name with no live counterpart, or a second entry for one name (or for one
    // kind of selected prop), is skipped; a number that cannot be right is not applied (a value
    // that is not finite keeps the live one; a negative money, record, target or top speed too)
    // or is held to what the data allows (levels 1 to maxUpgradeStep, an attribute's value
    // between its values at those levels, else its value at its level; volumes 0..1, 0.5 when
    // not finite); and a lasting entry of the player (an idle variable, an attribute, an earned
    // prop, a selected kind, the sound options) with no stored value is missing.
    struct LoadReport {
        int skipped = 0;                // stored entries not applied
        int repaired = 0;               // stored numbers replaced or clamped
        int missing = 0;                // lasting entries of the player the file holds no value for
        std::vector<std::string> lines; // one per entry counted above
        bool complete() const { return skipped == 0 && repaired == 0 && missing == 0; }
    };
    // With `log`, each line of the report is also a warning in the log.
    LoadReport Load(ZepBooster& player, bool log = true) const;
    // What Load would report, with the player unchanged and nothing logged.
    LoadReport check(ZepBooster& player) const;

  private:
    LoadReport apply(ZepBooster& player, bool change) const;
    std::optional<save::SaveDocument> m_stored;
};

} // namespace booster
