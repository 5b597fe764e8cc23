#pragma once
// The save file's content as plain data, decoupled from the live data assets: the eight members
// of SaveObject, where each of the seven lists holds indices into one table of assets, so an
// asset that sits in several lists (a prop in the catalogue, the earned and the selected list)
// is one entry of the table, as it is one object of the stream.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace booster::save {

// FloatVariable or FloatAlarmingVariable: members "Value" (Single) and "Name".
struct VariableEntry {
    std::string className = "FloatVariable";
    float value = 0;
    std::string name;
    bool operator==(const VariableEntry&) const = default;
};

// AirSupport, BoosterPower, BoosterTank or LaunchPad: "Name", "Value" (Single), "Step" (Int32).
struct AttributeEntry {
    std::string className;
    std::string name;
    float value = 0;
    std::int32_t step = 0;
    bool operator==(const AttributeEntry&) const = default;
};

// BoosterSkin, RocketSkin, LaunchpadTheme or ParkTheme: "seen" (Boolean), "Name".
struct PropEntry {
    std::string className;
    bool seen = false;
    std::string name;
    bool operator==(const PropEntry&) const = default;
};

// SoundOptions: the two multipliers (Single) and the two mute flags (Boolean).
struct SoundOptionsEntry {
    float SFXMultiplier = 0.5f;
    float MusicMultiplier = 0.5f;
    bool isSFXMute = false;
    bool isMusicMute = false;
    bool operator==(const SoundOptionsEntry&) const = default;
};

using SaveAsset = std::variant<VariableEntry, AttributeEntry, PropEntry>;

// The seven lists in the member order of SaveObject.
enum class SaveList : std::uint8_t { Base, Idle, Realtime, Attributes, Props, SelectedProps, EarnedProps };
inline constexpr std::size_t saveListCount = 7;

struct SaveDocument {
    // A list slot that holds no asset (a null entry of the game's list).
    static constexpr std::size_t nullEntry = static_cast<std::size_t>(-1);

    std::vector<SaveAsset> assets;

    // Indices into `assets` (or nullEntry), in list order. Variables belong in the three
    // variable lists, attributes in _Data_Attributes, props in the three prop lists; the
    // writer relies on that (a runtime reading the file would reject anything else), and
    // _Data_Realtime holds only the alarming kind.
    std::vector<std::size_t> _Data_Base;
    std::vector<std::size_t> _Data_Idle;
    std::vector<std::size_t> _Data_Realtime;
    std::vector<std::size_t> _Data_Attributes;
    std::vector<std::size_t> _Data_Props;
    std::vector<std::size_t> _Data_SelectedProps;
    std::vector<std::size_t> _Data_EarnedProps;
    std::optional<SoundOptionsEntry> sOptions; // none when the stream held null

    std::vector<std::size_t>& list(SaveList which);
    const std::vector<std::size_t>& list(SaveList which) const;

    // Adds an asset to the table and returns its index (for use in the lists).
    std::size_t add(SaveAsset asset);

    // The asset a list slot refers to, or nullptr for a null slot or a bad index.
    const SaveAsset* at(std::size_t index) const { return index < assets.size() ? &assets[index] : nullptr; }
};

// "_Data_Base", ... : the member names of SaveObject, which identify the lists in a stream.
const char* saveListMemberName(SaveList which);

// The class written as the list's type argument: "FloatVariable", "FloatAlarmingVariable",
// "Upgradableproperty" or "PropBase".
const char* saveListElementClass(SaveList which);

} // namespace booster::save
