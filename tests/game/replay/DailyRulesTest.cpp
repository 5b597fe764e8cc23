// The daily flight's rules as the server applies them to a submitted run: the calendar behind the
// day's seed, and each way a run can fail to be the day's flight on base upgrades.
#include "game/replay/DailyRules.h"

#include <gtest/gtest.h>

#include <functional>

namespace booster {
namespace {

TEST(DailyRules, DaysAreCalendarDaysAndTheSeedIsTheDateAsANumber) {
    long d = 0;
    EXPECT_FALSE(DailyRules::dayNumber("1999-12-31", d)); // before 2000: not a board day
    ASSERT_TRUE(DailyRules::dayNumber("2000-01-01", d));
    // Days count from 1970-01-01: 30 years of 365 days are 10950, and the seven leap days from
    // 1972 to 1996 make 10957.
    EXPECT_EQ(d, 10957);
    EXPECT_EQ(DailyRules::dateOf(d), "2000-01-01");
    ASSERT_TRUE(DailyRules::dayNumber("2024-02-29", d)); // a leap day
    EXPECT_EQ(DailyRules::dateOf(d + 1), "2024-03-01");
    // Impossible dates are refused as well as malformed ones: month and day need two digits each,
    // the separators must be dashes, and a year such as 2100, divisible by 100 but not by 400, has
    // no 29 February.
    for (const char* bad : {"2023-02-29", "2100-02-29", "2027-13-01", "2027-04-31", "2027-1-01", "2027/01/01",
                            "20270101", "2027-01-0x", ""})
        EXPECT_FALSE(DailyRules::dayNumber(bad, d)) << bad;
    EXPECT_TRUE(DailyRules::dayNumber("2000-02-29", d)); // 2000 is a leap year, 2100 is not
    // The digits of the date read as one number: 2027 * 10000 + 1 * 100 + 3. An impossible date
    // gives 0 instead.
    EXPECT_EQ(DailyRules::seedOf("2027-01-03"), 20270103u);
    EXPECT_EQ(DailyRules::seedOf("2027-02-30"), 0u);
    EXPECT_EQ(DailyRules::utcDate(0), "1970-01-01");
    EXPECT_EQ(DailyRules::utcDate(1799020799), "2027-01-03"); // 23:59:59 UTC
    EXPECT_NE(DailyRules::startRandom("2027-01-03"), DailyRules::startRandom("2027-01-04"));
}

TEST(DailyRules, NamesHaveALengthAndACharacterLimit) {
    // The last name has 16 characters, the longest length accepted; the same name with a G added
    // is refused below. Single spaces may stand inside a name, but not at its ends or doubled.
    for (const char* ok : {"A", "ACE PILOT", "pilot_7.x-2", "0123456789ABCDEF"})
        EXPECT_TRUE(DailyRules::validName(ok)) << ok;
    for (const char* bad :
         {"", " ACE", "ACE ", "A  B", "0123456789ABCDEFG", "ACE\n", "<b>", "'; --", "\xc3\xa9"})
        EXPECT_FALSE(DailyRules::validName(bad)) << bad;
}

// A run as the game records the day's flight, against a small game of two attributes.
struct DailyRun : ::testing::Test {
    DailyRules::Baseline base;
    ReplayFile run;
    long today = 0;
    void SetUp() override {
        base.attributes = {{"BoosterPower", 1.25f}, {"BoosterTank", 3}};
        base.props = {{"RocketClassic", "RocketSkin"}, {"ParkGreen", "ParkTheme"}, {"ParkSnow", "ParkTheme"}};
        base.parks = {"ParkGreen", "ParkSnow"};
        // A tuning variable must keep its value here. Idle_TotalPoints is listed only by name
        // below, so a run may bring its own amount, though not a negative one.
        base.tuning = {{"ID_MaxSpeed", 55}};
        base.variables = {"ID_MaxSpeed", "Idle_TotalPoints", "CurrentDistance"};
        base.gameScene = "GameScene";
        base.menuScene = "StartMenuScene";
        DailyRules::dayNumber("2027-01-03", today);
        run = ReplayFile{};
        run.gameVersion = "1.0";
        run.scene = "GameScene";
        run.enabledFrom = "StartMenuScene";
        run.daily = "2027-01-03";
        // The random state has to be the one derived from the date; a run carrying another day's
        // state is refused.
        run.random = DailyRules::startRandom(run.daily);
        run.time.time = 5.5;
        run.time.fixedTime = 5.49;
        run.attributes = {{"BoosterPower", 1, 1.25f}, {"BoosterTank", 1, 3}};
        // The park comes from the baseline's own choice for the date, so the fixture holds
        // whichever of the two parks that turns out to be.
        run.selectedProps = {"RocketClassic", base.parkOf(run.daily)};
        run.earnedProps = {"RocketClassic", "ParkGreen"};
        run.variables = {{"ID_MaxSpeed", 55}, {"Idle_TotalPoints", 1234}};
        // 900 frames of 1/60 s make a run of 15 s.
        run.frameTime.assign(900, 1.0f / 60);
        run.final.ended = true;
    }
    // An empty string means the run is accepted. The open days reach from two days before today to
    // one day after, here 1 to 4 January 2027, which is why 5 January counts as still to come.
    std::string why() const { return DailyRules::refusal(run, base, "1.0", today - 2, today + 1); }
};

TEST_F(DailyRun, TheDaysFlightOnBaseUpgradesIsTaken) {
    EXPECT_EQ(why(), "");
    run.variables.emplace_back("CurrentDistance",
                               0); // progress and run variables may be anything a save holds
    run.variables[1].second = 9e9f;
    EXPECT_EQ(why(), "");
}

TEST_F(DailyRun, EveryWayOfNotBeingTheDaysFlightIsRefused) {
    // Picks whichever park is not the day's, so the case that uses it is wrong whatever parkOf
    // returns.
    const std::string otherPark = base.parkOf(run.daily) == "ParkGreen" ? "ParkSnow" : "ParkGreen";
    // The edits to the date also renew the random state, so that the two agree and the closed day
    // is what gets reported. The last two frame cases separate two limits: one frame of 0.5 s is
    // too long by itself, while 3000 frames of 1/3 s are refused for their total of 1000 s.
    const struct {
        const char* what;
        std::function<void(ReplayFile&)> edit;
        const char* reason; // a part of the refusal
    } cases[] = {
        {"another version", [](ReplayFile& r) { r.gameVersion = "0.9"; }, "version"},
        {"no day", [](ReplayFile& r) { r.daily.clear(); }, "not a daily flight"},
        {"a day long gone",
         [](ReplayFile& r) { r.daily = "2026-12-01", r.random = DailyRules::startRandom(r.daily); },
         "not open"},
        {"a day to come",
         [](ReplayFile& r) { r.daily = "2027-01-05", r.random = DailyRules::startRandom(r.daily); },
         "not open"},
        {"another day's park", [](ReplayFile& r) { r.random = DailyRules::startRandom("2027-01-02"); },
         "park"},
        {"another scene", [](ReplayFile& r) { r.scene = "StartMenuScene"; }, "game scene"},
        {"started elsewhere", [](ReplayFile& r) { r.enabledFrom = "GameScene"; }, "game scene"},
        {"a raised level", [](ReplayFile& r) { r.attributes[0].step = 2; }, "base upgrades"},
        {"a raised value", [](ReplayFile& r) { r.attributes[1].value = 4; }, "base upgrades"},
        {"an attribute missing", [](ReplayFile& r) { r.attributes.pop_back(); }, "attributes"},
        {"attributes swapped", [](ReplayFile& r) { std::swap(r.attributes[0], r.attributes[1]); },
         "out of place"},
        {"the player's own park", [otherPark](ReplayFile& r) { r.selectedProps[1] = otherPark; },
         "the park of"},
        {"no park", [](ReplayFile& r) { r.selectedProps.pop_back(); }, "no park"},
        {"two rockets", [](ReplayFile& r) { r.selectedProps.push_back("RocketClassic"); }, "two props"},
        {"an unknown prop", [](ReplayFile& r) { r.selectedProps[0] = "RocketGold"; }, "does not have"},
        {"the speed cap lifted", [](ReplayFile& r) { r.variables[0].second = 80; }, "ID_MaxSpeed"},
        {"an unknown variable", [](ReplayFile& r) { r.variables.emplace_back("Cheat", 1); }, "does not have"},
        {"money below nothing", [](ReplayFile& r) { r.variables[1].second = -5; }, "Idle_TotalPoints"},
        {"slow motion outside aiming", [](ReplayFile& r) { r.time.timeScale = 0.5f; }, "clocks"},
        {"a fixed clock ahead", [](ReplayFile& r) { r.time.fixedTime = r.time.time + 1; }, "clocks"},
        {"no frames", [](ReplayFile& r) { r.frameTime.clear(); }, "frames"},
        {"too many frames", [](ReplayFile& r) { r.frameTime.assign(DailyRules::MaxFrames + 1, 1.0f / 60); },
         "frames"},
        {"a frame of nothing", [](ReplayFile& r) { r.frameTime[10] = 0; }, "frame of"},
        {"a frame too long", [](ReplayFile& r) { r.frameTime[10] = 0.5f; }, "frame of"},
        {"too long altogether", [](ReplayFile& r) { r.frameTime.assign(3000, 1.0f / 3); }, "lasts"},
        {"a run cut short", [](ReplayFile& r) { r.final.ended = false; }, "cut short"},
    };
    for (const auto& c : cases) {
        // Rebuilds the run from scratch, so that an edit does not carry over into the next case.
        SetUp();
        c.edit(run);
        const std::string w = why();
        // An accepted run yields an empty string, in which no reason can be found, so a missing
        // refusal fails here too.
        EXPECT_NE(w.find(c.reason), std::string::npos) << c.what << ": " << w;
    }
}

} // namespace
} // namespace booster
