#pragma once
// Flies a submitted daily run again, headless, with the game's own data and code: the same
// ReplayPlayer as `booster --replay`, in a data folder of its own, after the daily rules have
// checked the file against a fresh player. A run is ranked only when the flight reaches the
// recorded state to the bit; the distance ranked is the one this flight reached.
//
// verifyInChild() does it in a child process under a CPU-time and an address-space limit
// (setrlimit) and a wall-clock limit, so that no file can take a worker down or hold it.
#include "game/replay/DailyRules.h"

#include <string>

namespace booster::server {

struct VerifyContext {
    std::string dataRoot;           // the game's authored data
    std::string version;            // the game version runs must be recorded by
    long firstDay = 0, lastDay = 0; // day numbers the board takes runs for
};

struct VerifyLimits {
    int cpuSeconds = 20;            // CPU time of one verification
    long memoryBytes = 1536L << 20; // address space of the process that flies it
    int wallSeconds = 60;           // real time, for a flight that waits instead of working
};

struct Verdict {
    bool ranked = false;
    std::string reason; // why it was refused
    std::string day;
    double distance = 0, pickedUp = 0;
    long frames = 0;
    std::string finalHash; // SHA-256 of the reached state's bits
    std::string flown;     // the run as this flight flew it: the file with the server's path and state
};

// In this process (the caller owns the process: the engine is made and shut down here).
Verdict flyAgain(const std::string& replayText, const VerifyContext& ctx);
// In a forked child under `limits`. The caller must be single-threaded.
Verdict verifyInChild(const std::string& replayText, const VerifyContext& ctx, const VerifyLimits& limits);

// The daily rules' view of the game's data: a fresh player of a throw-away engine.
DailyRules::Baseline loadBaseline(const std::string& dataRoot);

} // namespace booster::server
