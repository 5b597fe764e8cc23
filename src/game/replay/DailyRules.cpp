/*
 * Turns a calendar date into a day number, and from the date derives the seed and the park theme
 * that a daily flight uses. Around such a flight, begin() overwrites the player's attributes and
 * park selection and returns the old values, which end() needs to write them back. For checking a
 * finished run, baselineOf() copies names and values out of an unplayed player, and refusal()
 * compares the run's recorded start, loadout and size with that copy. Both sides rely on the same
 * catalogue order and the same modulo rule, so a change to either must be made for both.
 */
#include "game/replay/DailyRules.h"

#include "game/core/FloatVariable.h"
#include "game/core/PropBase.h"
#include "game/core/Upgradableproperty.h"
#include "game/core/ZepBooster.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace booster::DailyRules {

namespace {

// Compares the stored bits, with no tolerance: 0.0 and -0.0 count as different, and a NaN equals a
// NaN of the same bits.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Days from 1970-01-01 to a proleptic Gregorian date (the civil-from-days inverse).
long daysFromCivil(long y, unsigned m, unsigned d) {
    // January and February count as months 10 and 11 of the year before, so a leap day is the last
    // day of its shifted year and moves no other day. 2024-02-29 becomes year 2023, doy 365.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months are numbered from March = 0; (153 * month + 2) / 5 gives the days before that month,
    // 337 for February.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 moves day 0 from 0000-03-01 to
    // 1970-01-01. 2024-02-29 has era 5 and doe 8765, which gives 19782.
    return era * 146097 + static_cast<long>(doe) - 719468;
}

// Undoes daysFromCivil step by step, with the same March-based year.
void civilFromDays(long z, long& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The divisions take the leap days out before dividing by 365. For day 19782, doe is 8765:
    // 8765 / 365 would already give 24, while (8765 - 6) / 365 gives the right 23.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<long>(yoe) + era * 400 + (m <= 2);
}

// Keeps the catalogue order, which decides the park of each day: adding, removing or moving a park
// theme there changes the rotation.
std::vector<ParkTheme*> parksOf(const ZepBooster& player) {
    std::vector<ParkTheme*> parks;
    for (const auto& p : player._Data_Props)
        if (auto* park = dynamic_cast<ParkTheme*>(p.get())) parks.push_back(park);
    return parks;
}

// Prints six significant digits at most, so two values that sameBits tells apart can look alike in
// a refusal text.
std::string number(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

} // namespace

bool validName(const std::string& name) {
    if (name.empty() || name.size() > 16 || name.front() == ' ' || name.back() == ' ') return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == ' ' || c == '-' || c == '_' || c == '.';
        // Index i - 1 exists whenever it is read, because a name that starts with a space was
        // turned away above.
        if (!ok || (c == ' ' && name[i - 1] == ' ')) return false;
    }
    return true;
}

std::string utcDate(std::time_t t) {
    std::tm tm{};
    // Fills a local tm instead of the static one gmtime returns, so calls on several threads do
    // not overwrite each other.
    gmtime_r(&t, &tm);
    char b[48];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return b;
}

// Writes `days` only on success. Years before 2000 are refused, so an accepted day number is
// positive (2000-01-01 is 10957) and can be used with % as a list index.
bool dayNumber(const std::string& date, long& days) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return false;
    // Must come before the conversions: stol and stoi would accept a sign or leading blanks and
    // throw on text without digits.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (date[i] < '0' || date[i] > '9') return false;
    const long y = std::stol(date.substr(0, 4));
    const unsigned m = static_cast<unsigned>(std::stoi(date.substr(5, 2)));
    const unsigned d = static_cast<unsigned>(std::stoi(date.substr(8, 2)));
    if (y < 2000 || m < 1 || m > 12 || d < 1) return false;
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return false;
    days = daysFromCivil(y, m, d);
    return true;
}

std::string dateOf(long days) {
    long y = 0;
    unsigned m = 0, d = 0;
    civilFromDays(days, y, m, d);
    char b[48];
    std::snprintf(b, sizeof b, "%04ld-%02u-%02u", y, m, d);
    return b;
}

// Joins the digits of year, month and day: "2024-02-29" gives 20240229.
std::uint64_t seedOf(const std::string& date) {
    long days = 0;
    if (!dayNumber(date, days)) return 0;
    return std::stoull(date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2));
}

Random::State startRandom(const std::string& date) {
    return Random(seedOf(date)).state();
}

// The day number modulo the number of parks is the index: with four parks, day 19782 takes index
// 2, the third one. An invalid date gives null, like an empty catalogue.
ParkTheme* parkOf(const ZepBooster& player, const std::string& date) {
    const std::vector<ParkTheme*> parks = parksOf(player);
    long days = 0;
    if (parks.empty() || !dayNumber(date, days)) return nullptr;
    return parks[static_cast<std::size_t>(days % static_cast<long>(parks.size()))];
}

// The same choice as the free parkOf, made on the copied names. The two must stay in step, or
// refusal() would turn away runs flown in the park that begin() selected.
std::string Baseline::parkOf(const std::string& date) const {
    long days = 0;
    if (parks.empty() || !dayNumber(date, days)) return {};
    return parks[static_cast<std::size_t>(days % static_cast<long>(parks.size()))];
}

// Call it once per flight and keep the result for end(): a second call before end() would stash
// the base values as if they were the player's. A text that is not a date still resets the
// attributes but leaves the park alone.
Stash begin(ZepBooster& player, const std::string& date) {
    Stash s;
    for (const auto& a : player._Data_Attributes) {
        if (!a) continue;
        s.attributes.emplace_back(a->UpgradeStep, a->currentValue);
        a->UpgradeStep = 1;
        a->currentValue = a->BaseValue;
    }
    if (ParkTheme* park = parkOf(player, date)) {
        s.dayPark = park;
        // Only the first slot holding a park theme is replaced. If no slot holds one, s.park stays
        // null and end() leaves the selection as it is.
        for (auto& slot : player._Data_SelectedProps)
            if (slot && slot->kind().isA(ParkTheme::staticKind())) {
                s.park = slot.get();
                slot = park;
                break;
            }
    }
    return s;
}

// Values are matched by their position among the non-null attributes, as begin() stored them, so
// the attribute list must not change in between.
void end(ZepBooster& player, const Stash& stash) {
    std::size_t i = 0;
    for (const auto& a : player._Data_Attributes) {
        if (!a || i >= stash.attributes.size()) continue;
        a->UpgradeStep = stash.attributes[i].first;
        a->currentValue = stash.attributes[i].second;
        ++i;
    }
    if (stash.park && stash.dayPark)
        for (auto& slot : player._Data_SelectedProps)
            if (slot.get() == stash.dayPark) {
                slot = stash.park;
                break;
            }
}

// Needs a player no one has played or upgraded, since the current values of the _Data_Base
// variables become the tuning that runs must match. Names and values are copied, so the result
// does not depend on the player's lifetime.
Baseline baselineOf(const ZepBooster& fresh, const std::string& menuScene, const std::string& gameScene) {
    Baseline b;
    b.gameScene = gameScene;
    b.menuScene = menuScene;
    for (const auto& a : fresh._Data_Attributes)
        if (a) b.attributes.push_back({a->name(), a->BaseValue});
    for (const auto& p : fresh._Data_Props)
        if (p) b.props.emplace_back(p->name(), p->kind().name);
    for (ParkTheme* park : parksOf(fresh))
        b.parks.push_back(park->name());
    // Only this list is pinned by value; for the other two lists just the names are kept, and
    // refusal() checks their values for range.
    for (const auto& v : fresh._Data_Base)
        if (v) b.tuning.emplace_back(v->name(), v->value());
    for (const auto* list : {&fresh._Data_Base, &fresh._Data_Idle})
        for (const auto& v : *list)
            if (v) b.variables.push_back(v->name());
    for (const auto& v : fresh._Data_Realtime)
        if (v) b.variables.push_back(v->name());
    return b;
}

// Stops at the first rule broken, and the order matters: the day is known to be a valid date
// before the seed and park are derived from it, and maximumDeltaTime is pinned before the frame
// times are measured against it.
std::string refusal(const ReplayFile& run, const Baseline& base, const std::string& version, long firstDay,
                    long lastDay) {
    if (std::string why = run.versionRefusal(version); !why.empty()) return why;
    long day = 0;
    if (run.daily.empty()) return "it is not a daily flight";
    if (!dayNumber(run.daily, day)) return "its day \"" + run.daily + "\" is not a date";
    if (day < firstDay || day > lastDay)
        return "its day " + run.daily + " is not open: the board takes the days from " + dateOf(firstDay) +
               " to " + dateOf(lastDay);
    if (run.scene != base.gameScene || run.enabledFrom != base.menuScene)
        return "it was not flown in the game scene started from the menu";
    if (run.random != startRandom(run.daily)) return "its park is not the park of " + run.daily;

    // Clocks as a scene loaded from the menu leaves them.
    const TimeState& t = run.time;
    // The physics clock may trail the game clock by one fixed step of 0.02 s plus a little
    // rounding, and may not lead it. The delta limit of 0.34 lies just above the 1/3 s cap. Ranges
    // written as !(x >= 0 && ...) also refuse NaN, for which each comparison is false.
    if (!sameBits(t.timeScale, 1.0f) || !sameBits(t.fixedDeltaTime, 0.02f) ||
        !sameBits(t.maximumDeltaTime, 1.0f / 3.0f) || !std::isfinite(t.time) || t.time < 0 || t.time > 1e7 ||
        !std::isfinite(t.fixedTime) || t.time - t.fixedTime < 0 || t.time - t.fixedTime > 0.0201 ||
        !std::isfinite(t.unscaledTime) || t.unscaledTime < 0 || !(t.deltaTime >= 0 && t.deltaTime <= 0.34f) ||
        !(t.unscaledDeltaTime >= 0 && t.unscaledDeltaTime <= 0.34f) || t.frameCount < 0)
        return "its clocks at the start are not those of a run started from the menu";

    // Base upgrades, every attribute of the game once.
    if (run.attributes.size() != base.attributes.size())
        return "it flies " + std::to_string(run.attributes.size()) + " attributes and the game has " +
               std::to_string(base.attributes.size());
    // The sizes are equal here, so comparing index by index demands the same names in the same
    // order and leaves no room for duplicates or gaps.
    for (std::size_t i = 0; i < base.attributes.size(); ++i) {
        const ReplayFile::Attribute& a = run.attributes[i];
        if (a.name != base.attributes[i].name)
            return "it names the attribute \"" + a.name + "\" out of place";
        if (a.step != 1 || !sameBits(a.value, base.attributes[i].base))
            return "it flies " + a.name + " at level " + std::to_string(a.step) + " worth " +
                   number(a.value) + "; the daily flight is flown on base upgrades (level 1, " +
                   number(base.attributes[i].base) + ")";
    }

    // Props the game has, one of each kind at most; the park is the day's.
    auto kindOf = [&base](const std::string& name) -> const std::string* {
        // The returned pointer refers into base.props, which stays unchanged during the check.
        for (const auto& [n, k] : base.props)
            if (n == name) return &k;
        return nullptr;
    };
    std::vector<std::string> kinds;
    bool parkSeen = false;
    for (const std::string& name : run.selectedProps) {
        if (name.empty()) continue;
        const std::string* kind = kindOf(name);
        if (!kind) return "it selects the prop \"" + name + "\", which the game does not have";
        for (const std::string& k : kinds)
            if (k == *kind) return "it selects two props of the kind " + *kind;
        kinds.push_back(*kind);
        // Later entries of this kind were already refused as duplicates, so the day's park is
        // compared once at most.
        if (*kind == "ParkTheme") {
            if (name != base.parkOf(run.daily))
                return "it flies the park " + name + "; the park of " + run.daily + " is " +
                       base.parkOf(run.daily);
            parkSeen = true;
        }
    }
    if (!parkSeen && !base.parks.empty())
        return "it selects no park; the park of " + run.daily + " is " + base.parkOf(run.daily);
    // Earned props need only exist in the catalogue; repeats and kinds do not matter here.
    for (const std::string& name : run.earnedProps)
        if (!kindOf(name)) return "it has earned the prop \"" + name + "\", which the game does not have";

    // Tuning as the game ships it; progress (money, records) may be anything a save can hold.
    for (const auto& [name, value] : run.variables) {
        bool known = false;
        for (const std::string& n : base.variables)
            known = known || n == name;
        if (!known) return "it names the variable \"" + name + "\", which the game does not have";
        // The finite test comes first because NaN would pass both range comparisons.
        if (!std::isfinite(value) || value < 0 || value > 1e12f)
            return "it gives " + name + " the value " + number(value);
        // Tuning must match to the bit; a name not found in this list has passed with the range
        // check alone.
        for (const auto& [tn, tv] : base.tuning)
            if (tn == name && !sameBits(tv, value))
                return "it sets " + name + " to " + number(value) + "; the game has " + number(tv);
    }

    // What flying it again may cost.
    if (run.frames() < 1 || run.frames() > MaxFrames)
        return "it has " + std::to_string(run.frames()) + " frames; a daily flight has from 1 to " +
               std::to_string(MaxFrames);
    double seconds = 0;
    for (float dt : run.frameTime) {
        // The negated comparison also catches NaN, which would otherwise spoil the sum in
        // `seconds` and get past the limit on it.
        if (!(dt >= MinFrameTime) || dt > t.maximumDeltaTime + 1e-6f)
            return "it has a frame of " + number(dt) + " s; frames last from " + number(MinFrameTime) +
                   " to 1/3 s";
        seconds += dt;
    }
    // Needed beside the frame limit: 36000 frames of 1/3 s would last 12000 s, while this bound of
    // 900 s is already passed after about 2700 such frames.
    if (seconds > MaxRunSeconds) return "it lasts " + number(seconds) + " s, more than a daily flight may";
    if (run.events.size() > MaxEvents)
        return "it has more than " + std::to_string(MaxEvents) + " input events";
    if (run.path.size() > MaxPathSamples) return "its path has too many samples";
    if (run.screenSizes.size() > 64 || run.appEvents.size() > 1000) return "it changes the screen too often";
    if (!run.final.ended) return "it was cut short: only a run that ended is ranked";
    return {};
}

} // namespace booster::DailyRules
