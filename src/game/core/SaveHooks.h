#pragma once
// The seam between the player data and the save file. The save layer is a pair of functions the
// engine holds for its run: SaveManager::install gives an engine the game's own, tests give theirs.
// An engine without one finds no file when loading, and writes nothing when saving and says so
// once in the log.
#include <string>

namespace booster {

class Engine;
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
// Gives the engine its save layer; returns the one it had before (tests wrap it or put it back).
Hooks install(Engine& engine, Hooks hooks);
bool installed(Engine& engine);

// Through the save layer of the current engine.
void savePlayer(ZepBooster& player);
LoadResult loadPlayer(ZepBooster& player);

} // namespace SaveHooks
} // namespace booster
