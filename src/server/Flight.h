#pragma once
// One submitted daily run flown again, headless, with the game's own data and code: the same
// ReplayPlayer as `booster --replay`, in a data folder of its own, after the daily rules have
// checked the file against a fresh player of the game's data. A run is ranked only when the
// flight reaches the recorded state to the bit; the distance ranked is the one this flight reached.
//
// This part needs only the engine, the game and the null backends, so that it builds for the
// browser too: a run recorded in a browser that this build does not fly to the same bits is flown
// again by the game compiled to WebAssembly (booster-verify.js under Node.js), with the math
// library the browser flew it with, which rounds a few functions unlike the desktop's.
#include "game/replay/DailyRules.h"

#include <nlohmann/json.hpp>

#include <string>

namespace booster::server {

struct VerifyContext {
    std::string dataRoot;           // the game's authored data
    std::string version;            // the game version runs must be recorded by
    long firstDay = 0, lastDay = 0; // day numbers the board takes runs for
    std::string webVerifier;        // booster-verify.js, for runs recorded in a browser (empty: none)
};

struct Verdict {
    bool ranked = false;
    std::string reason; // why it was refused
    std::string day;
    double distance = 0, pickedUp = 0;
    long frames = 0;
    std::string finalBits; // the reached state's bits, in hexadecimal
    std::string finalHash; // SHA-256 of the day and those bits (set by the worker)
    std::string flown;     // the run as this flight flew it: the file with the server's path and state
};

// Flies it in this process (the caller owns the process: an engine is made and shut down here).
Verdict flyAgain(const std::string& replayText, const VerifyContext& ctx);

Verdict refused(std::string reason);
// How the reason of a flight that did not reach the recorded state begins.
inline constexpr const char* kMissed = "the flight did not reach the recorded state";
nlohmann::json toJson(const Verdict& v);
Verdict fromJson(const nlohmann::json& j); // throws on a malformed verdict

// The daily rules' view of the game's data: a fresh player of a throw-away engine.
DailyRules::Baseline loadBaseline(const std::string& dataRoot);

} // namespace booster::server
