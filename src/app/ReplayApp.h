#pragma once
// booster --replay FILE: reads the replay, refuses one the player may not play, and runs the game
// in a data folder of its own so that playing it back never touches the player's save, records,
// analytics or replays.
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "game/core/ReplayFile.h"

#include <string>

namespace booster::app {

// Exit statuses of a --replay run besides 0 (played and reached the recorded state).
enum ReplayStatus {
    ReplayRefused = 1,    // another version, or attributes or props the player does not have;
                          // also a playback that did not reach the recorded state
    ReplayUnreadable = 2, // not a replay file (like any bad command-line input)
};

// Loads opt.replay and checks it against the progress saved in the player's data folder (opt's
// --data-dir or the default). On success returns 0, fills `replay` and points cfg.dataDir at a
// fresh temporary folder (`scratch`, removed by the caller with removeScratch). Otherwise prints
// the reason to stderr and returns the exit status.
int prepareReplay(const Options& opt, const std::string& version, EngineConfig& cfg, ReplayFile& replay,
                  std::string& scratch);
void removeScratch(const std::string& scratch);

} // namespace booster::app
