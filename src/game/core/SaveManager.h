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
// (a list or member missing or pointing at the wrong record, skipped entries, numbers that were
// replaced, lasting entries of the player it has no value for, values that fail the file's check)
// is copied aside as "<file>.partial-STAMP" before anything writes over it, and the backup is
// loaded instead when it loads completely; a file that cannot be opened for another reason
// (permission denied) is left alone and the run does not save. A save file that is a symbolic
// link is followed (once, at the first load or save): the progress goes on reaching the file it
// leads to. One game at a time saves into a data folder: a second one finds the folder locked,
// says so and runs without saving.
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

    // Why this run's progress is not saved, or empty when it is: this run writes no save file
    // (another game holds the folder, the file cannot be read, a partly loaded file could not be
    // kept aside, the file is a link that leads nowhere), or its last write failed (a read-only
    // folder or file system, a full disk, a file size limit). After a failed write every later
    // save still tries, and the first that succeeds clears it.
    static std::string notSavingReason();
    // False when this run writes nothing into its data folder (another game holds it, the save
    // file cannot be read, ...): the other files of the folder (replays) are left alone too.
    static bool writesThisRun();
    // Changes whenever notSavingReason() does (a cheap test for a banner that shows it).
    static unsigned savingStatusSerial();
    // True when the last save this run tried did not reach the disk: the game ends with progress
    // that is not saved.
    static bool lastWriteFailed();
    // For a platform whose writes complete later (the browser's IndexedDB flush): the write just
    // reported did not last, for this reason. Shown as a failed write; the next write that succeeds
    // clears it. A no-op without a running engine.
    static void writeFailed(const std::string& reason);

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
