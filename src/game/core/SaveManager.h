#pragma once
// Reads and writes the save file: the persistent data folder followed by the name the caller
// passes (every caller passes SaveHooks::SaveFile, "/somewhereovertherainbow.dat").
//
// Writing replaces the file atomically (temporary file, sync, rename), so an interrupted save
// leaves the previous file; the file a write replaces becomes "<file>.bak" when this run loaded
// it completely or wrote it. A failure is written to the log with its message and the game goes
// on; nothing is thrown.
//
// Loading never loses what a file holds: a file that cannot be decoded is moved aside under a
// timestamped name and the backup is loaded instead (or nothing); a file that loads only in part
// (skipped entries, numbers that were replaced) is copied aside before anything writes over it;
// a file that cannot be opened for another reason (permission denied) is left alone and the run
// does not save. One game at a time saves into a data folder: a second one finds the folder
// locked, says so and runs without saving.
//
// install() makes this the engine's save layer behind SaveHooks: the player's enable step loads
// through it, and Master::onDestroy and ZepBooster::SetSelectedProp save through it.
#include "game/core/SaveObject.h"

#include <filesystem>
#include <optional>
#include <string>

namespace booster {

class Engine;
class ZepBooster;

class SaveManager {
  public:
    // Gives the engine this save layer (once per engine, before its assets are enabled).
    static void install(Engine& engine);

    static void SaveData(const SaveObject& data, const std::string& SaveFile);
    // None when there is no file, or when the file could not be loaded (then moved aside).
    static std::optional<SaveObject> LoadData(const std::string& SaveFile);

    // SaveData(SaveObject(player), SaveHooks::SaveFile): the save the upgrade buttons make after a
    // rewarded video's result and whenever their money variable changes.
    static void SavePlayer(const ZepBooster& player);

    // Where SaveFile lives: the persistent data folder followed by it. Needs a running engine.
    static std::filesystem::path pathOf(const std::string& SaveFile);

    // Why this run writes no save file (another game holds the folder, the file cannot be read,
    // a partly loaded file could not be kept aside), or empty when it saves.
    static std::string notSavingReason();

    // The stored state to apply at start-up: from the file or, when the file is damaged or cannot
    // be read, from its backup. `complete` is false when the decoder skipped entries.
    struct Loaded {
        std::optional<SaveObject> object;
        std::filesystem::path from;
        bool complete = true;
    };
    static Loaded load(const std::string& SaveFile);
};

} // namespace booster
