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
    // The stored base, realtime and catalogue lists and the seen flags are not applied. A stored
    // name with no live counterpart is skipped with a log line; the rest still applies. A number
    // that cannot be right is not applied either, with a log line: a value that is not finite
    // keeps the live (authored) value, a negative money, record, target or top speed too, and
    // the volumes are held to 0..1 (0.5 when not finite).
    struct LoadReport {
        int skipped = 0;  // stored entries with no live counterpart
        int repaired = 0; // stored numbers replaced or clamped
        bool complete() const { return skipped == 0 && repaired == 0; }
    };
    LoadReport Load(ZepBooster& player) const;

  private:
    std::optional<save::SaveDocument> m_stored;
};

} // namespace booster
