#pragma once
// The daily flight: one park for everyone each UTC day. Its rules, shared by the game that flies
// it and the leaderboard server that flies a submitted run again:
//
// - the simulation's random numbers start, at the game scene's load, from the state of a
//   generator seeded with the day as the number YYYYMMDD (seedOf), so the park, its crates and
//   clouds are the day's;
// - the park theme is the day's: the catalogue's park themes in turn, one a day (parkOf);
// - every attribute is at its base (level 1, its BaseValue): upgrades bought do not fly along;
// - the rocket, flame and pad are the player's own (they differ only in looks).
//
// A run is otherwise a normal run: it is settled and paid as usual and may set records.
#include "engine/core/Random.h"
#include "game/core/ReplayFile.h"

#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace booster {

class ParkTheme;
class PropBase;
class ZepBooster;

namespace DailyRules {

// The UTC day of `t` as "YYYY-MM-DD".
std::string utcDate(std::time_t t);
// Days since 1970-01-01 of a "YYYY-MM-DD" date; false when the text is not a real calendar day
// from 2000 to 9999.
bool dayNumber(const std::string& date, long& days);
// The date of a day number.
std::string dateOf(long days);
// The day's seed: the date as the number YYYYMMDD. 0 for a text that is not a date.
std::uint64_t seedOf(const std::string& date);
// The state the simulation's random numbers start a daily flight from.
Random::State startRandom(const std::string& date);
// The day's park theme: the catalogue's park themes in catalogue order, one a day. None when the
// catalogue has none.
ParkTheme* parkOf(const ZepBooster& player, const std::string& date);

// A display name on the board: 1 to 16 of A-Z a-z 0-9 space - _ ., no space at either end or two
// in a row.
bool validName(const std::string& name);

// What a daily flight replaces in the player while it is flown, to be put back afterwards.
struct Stash {
    std::vector<std::pair<int, float>> attributes; // (UpgradeStep, currentValue) in list order
    PropBase* park = nullptr;                      // the player's own park selection
    PropBase* dayPark = nullptr;                   // the park the daily flight selected
};
// Gives the player base attributes and the day's park (plain field writes: nothing is saved).
Stash begin(ZepBooster& player, const std::string& date);
// Puts back what begin() replaced. The park goes back only while the day's park is still selected
// (a park prize equipped meanwhile stays).
void end(ZepBooster& player, const Stash& stash);

// What a fresh player of the game's data holds, which a daily run is checked against: no engine
// needed once it is taken, so a server's request threads can check submissions with it.
struct Baseline {
    struct Attribute {
        std::string name;
        float base = 0;
    };
    std::vector<Attribute> attributes;                      // list order
    std::vector<std::pair<std::string, std::string>> props; // (name, kind name), catalogue order
    std::vector<std::string> parks;                         // park theme names, catalogue order
    std::vector<std::pair<std::string, float>> tuning;      // the _Data_Base variables and values
    std::vector<std::string> variables;                     // every variable name of the three lists
    std::string gameScene;                                  // the scene a run is flown in
    std::string menuScene;                                  // the scene the game starts in
    std::string parkOf(const std::string& date) const;
};
Baseline baselineOf(const ZepBooster& freshPlayer, const std::string& menuScene,
                    const std::string& gameScene);

// Limits on what one submitted run may ask of the machine that flies it again.
inline constexpr long MaxFrames = 60L * 60 * 10;     // ten minutes at 60 frames a second
inline constexpr float MinFrameTime = 1.0f / 1000;   // seconds
inline constexpr double MaxRunSeconds = 60.0 * 15;   // real seconds, all frames together
inline constexpr std::size_t MaxEvents = 20000;      // input events
inline constexpr std::size_t MaxPathSamples = 20000; // the path is replaced by the server's own

// Why `run` is not a daily flight of this game that a server may rank, or empty: another game
// version, no day or a day outside [firstDay, lastDay] (day numbers), another scene, a random
// start that is not the day's, an attribute above its base, a prop the game does not have or a
// park that is not the day's, tuning variables that are not the game's, clocks that are not a
// fresh scene's, more frames or events than the limits above, or a run that did not end.
std::string refusal(const ReplayFile& run, const Baseline& baseline, const std::string& version,
                    long firstDay, long lastDay);

} // namespace DailyRules
} // namespace booster
