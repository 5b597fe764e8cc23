#pragma once
// Reads and writes the save file: the persistent data folder followed by the name the caller
// passes (every caller passes SaveHooks::SaveFile, "/somewhereovertherainbow.dat").
//
// Writing replaces the file atomically (temporary file, sync, rename), so an interrupted save
// leaves the previous file. A failure is written to the log with its message and the game goes
// on; nothing is thrown. A file that exists but cannot be read or decoded is moved aside under a
// timestamped name, with a log line, and loads as a missing one: a later save never overwrites
// progress that could still be recovered.
//
// Linking this file installs the save layer behind SaveHooks: the player's enable step loads
// through it, and Master::onDestroy and ZepBooster::SetSelectedProp save through it.
#include "game/core/SaveObject.h"

#include <filesystem>
#include <optional>
#include <string>

namespace booster {

class ZepBooster;

class SaveManager {
public:
    static void SaveData(const SaveObject& data, const std::string& SaveFile);
    // None when there is no file, or when the file could not be loaded (then moved aside).
    static std::optional<SaveObject> LoadData(const std::string& SaveFile);

    // SaveData(SaveObject(player), SaveHooks::SaveFile): the save the upgrade buttons make after a
    // rewarded video's result and whenever their money variable changes.
    static void SavePlayer(const ZepBooster& player);

    // Where SaveFile lives: the persistent data folder followed by it. Needs a running engine.
    static std::filesystem::path pathOf(const std::string& SaveFile);
};

} // namespace booster
