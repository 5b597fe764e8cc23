#pragma once
// The seam between the player data and the save file. The save layer installs its functions at
// start-up (static initialisation of its own file); until it does, loading finds no file and saving
// writes nothing and says so once in the log.
#include <string>

namespace booster {

class ZepBooster;

namespace SaveHooks {

// The name every caller passes; the file is the persistent data folder followed by it.
inline constexpr const char* SaveFile = "/somewhereovertherainbow.dat";

enum class LoadResult {
    NoFile,  // nothing stored yet (or unreadable: treated alike), the authored data stands
    Applied, // the stored state was applied to the player (which ends with reloadPlayer)
};

// Builds a save object from the player and writes it (failures are logged by the save layer).
using SaveFn = void (*)(ZepBooster& player, const std::string& saveFile);
// Reads the file and applies it to the player.
using LoadFn = LoadResult (*)(ZepBooster& player, const std::string& saveFile);

struct Hooks {
    SaveFn save = nullptr;
    LoadFn load = nullptr;
};
// Installs the save layer's functions; returns the ones installed before (tests put them back).
Hooks install(Hooks hooks);
bool installed();

void savePlayer(ZepBooster& player);
LoadResult loadPlayer(ZepBooster& player);

} // namespace SaveHooks
} // namespace booster
