// The player bot: its command-line setup, its finger's reaction, a rhythm's beat, and whole headless
// sessions of the game played by each model through the screens.
#include "app/Bot.h"
#include "TestDataFolder.h"
#include "app/BotPilots.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace booster;
using namespace booster::app;

// The level key sets every upgrade and tank then replaces one of them, so BoosterPower stays at 4
// while BoosterTank ends at 9.
TEST(BotSetup, ReadsTheModelAndItsKeys) {
    BotSetup s;
    std::string err;
    ASSERT_TRUE(
        parseBotSetup("rhythm:interval=0.7,hold=0.2,buy=power-tank,minutes=120,level=4,tank=9", s, err))
        << err;
    EXPECT_EQ(s.model, "rhythm");
    EXPECT_DOUBLE_EQ(s.pilot["interval"], 0.7);
    EXPECT_DOUBLE_EQ(s.pilot["hold"], 0.2);
    EXPECT_EQ(s.buy, "power-tank");
    EXPECT_DOUBLE_EQ(s.minutes, 120);
    EXPECT_EQ(s.levels["BoosterPower"], 4);
    EXPECT_EQ(s.levels["BoosterTank"], 9) << "a later key wins";

    // The same setup object is parsed into again, which shows that the earlier purchase choice and
    // levels are cleared, not merged.
    ASSERT_TRUE(parseBotSetup("aimed", s, err)) << err;
    EXPECT_EQ(s.buy, "cheapest");
    EXPECT_DOUBLE_EQ(s.pilot["reaction"], 0.2) << "the defaults are filled in";
    EXPECT_TRUE(s.levels.empty());
}

// Each text breaks one rule, such as an unknown model, a fraction of a run, a level of zero, a key
// its model does not take, or a missing value.
TEST(BotSetup, RefusesWhatItCannotPlay) {
    const char* bad[] = {"",
                         "walker",
                         "aimed:buy=all",
                         "aimed:runs=1.5",
                         "aimed:level=0",
                         "mash:hold=1",
                         "aimed:reaction=-1",
                         "aimed:minutes",
                         "rhythm:interval=fast"};
    for (const char* setup : bad) {
        BotSetup s;
        std::string err;
        EXPECT_FALSE(parseBotSetup(setup, s, err)) << setup;
        // Position 0: the message has to begin with the option it is about.
        EXPECT_EQ(err.rfind("--bot", 0), 0u) << err;
    }
}

TEST(BotHand, MovesFollowTheReactionTime) {
    Hand hand(0.2);
    hand.press(1.0);
    EXPECT_TRUE(hand.down()) << "the decision is made";
    EXPECT_EQ(hand.take(1.1), 0) << "the finger has not moved yet";
    hand.release(1.1); // refused while the press is on its way
    EXPECT_EQ(hand.take(1.2), 1);
    hand.release(1.3);
    EXPECT_EQ(hand.take(1.45), 0);
    EXPECT_EQ(hand.take(1.5), -1);
    EXPECT_FALSE(hand.down());
}

TEST(BotPilots, ARhythmPressesOnItsBeatFromTheLaunchAndHolds) {
    std::unique_ptr<Pilot> p = makePilot("rhythm", {{"interval", 0.5}, {"hold", 0.2}});
    ASSERT_NE(p, nullptr);
    p->reset();
    Hand hand(p->reaction());
    std::vector<std::pair<int, int>> moves; // frame, +1 press / -1 release
    FlightView v;
    // At 60 frames a second the 0.5 interval is 30 frames and the 0.2 hold is 12, so presses fall
    // on 30 and 60 and releases on 42 and 72. Frame 75 lies past the last release and short of the
    // next press at 90.
    for (int f = 0; f <= 75; ++f) {
        v.sinceLaunch = f / 60.0;
        p->fly(v, hand, v.sinceLaunch);
        if (int m = hand.take(v.sinceLaunch)) moves.push_back({f, m});
    }
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{30, 1}, {42, -1}, {60, 1}, {72, -1}}));
}

namespace {

// Plays a whole session in a process of its own and returns the bot's log, one JSON object a line.
// The setup goes to the shell unquoted, so it must hold no spaces or shell characters.
std::vector<nlohmann::json> session(const std::string& name, const std::string& setup) {
    const std::string home = booster::test::testDataHome().string() + "/bot_" + name;
    const std::string log = home + "/runs.jsonl";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    const std::string cmd = std::string(BOOSTER_BINARY) + " --headless --no-ghost --data-dir " + home +
                            "/save --data-root " BOOSTER_SOURCE_DIR "/data --bot " + setup + " --bot-log " +
                            log + " --report " + home + "/report.json 2>" + home + "/stderr";
    // An ASSERT cannot be used in a function that returns a value. After a failure the rows may be
    // too few, which is why callers check the count before indexing.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<nlohmann::json> rows;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        rows.push_back(nlohmann::json::parse(line));
    return rows;
}

// The shipped catalogue's first prize and the distance that wins it.
double firstPrizeDistance() {
    // Read from the shipped data, so the test follows a change to the prize's distance. Without a
    // RocketRed the result is 0, and any flight is then expected to win it.
    std::ifstream in(BOOSTER_SOURCE_DIR "/data/assets/props.json");
    const nlohmann::json props = nlohmann::json::parse(in);
    for (const nlohmann::json& p : props)
        if (p.value("name", "") == "RocketRed") return p.value("pointsToGain", 0.0);
    return 0;
}

} // namespace

// Each model plays from the menu through a run and its settlement back to the menu, through the
// game's screens, and logs the run.
TEST(BotSession, EveryModelPlaysARunThroughTheScreensAndLogsIt) {
    for (const char* model : {"aimed", "rhythm", "falling", "mash"}) {
        const std::vector<nlohmann::json> rows = session(model, std::string(model) + ":runs=2");
        ASSERT_EQ(rows.size(), 2u) << model;
        const nlohmann::json& first = rows[0];
        EXPECT_EQ(first["run"], 1);
        EXPECT_TRUE(first["ended"].get<bool>()) << model;
        EXPECT_FALSE(first["abandoned"].get<bool>()) << model;
        EXPECT_GT(first["distance"].get<double>(), 50) << model;
        EXPECT_GT(first["flightFrames"].get<long>(), 0) << model;
        EXPECT_FALSE(first["launchToEndSeconds"].is_null()) << model;
        EXPECT_FALSE(first["settlementSeconds"].is_null()) << model;
        if (first["distance"].get<double>() > firstPrizeDistance())
            EXPECT_EQ(first["prize"], "RocketRed")
                << model << ": the first run passed the first prize and took it";
        else
            EXPECT_TRUE(first["prize"].is_null()) << model;
        // The first run pays for upgrades; the bot buys them in the menu, and the next run flies with them.
        ASSERT_FALSE(first["purchases"].empty()) << model;
        // At least, not equal: an upgrade bought more than once in a visit flies at a higher level
        // than its first purchase records.
        for (const nlohmann::json& p : first["purchases"])
            EXPECT_GE(rows[1]["levels"][p["attribute"].get<std::string>()], p["level"]) << model;
        // The small margin, in minutes, allows for rounding when the next run starts just as the
        // menu is left.
        EXPECT_GT(rows[1]["startMinutes"].get<double>(), first["leaveMinutes"].get<double>() - 1e-6);
        // Six seconds plus one and a half for each purchase: four purchases need at least 12
        // seconds on the session's clock.
        EXPECT_GE(first["leaveMinutes"].get<double>() * 60, 6 + 1.5 * first["purchases"].size())
            << model << ": a person's time in the menu counts";
    }
}

// The opposite of the sessions above: the run is abandoned, not ended, so the two flags swap and
// nothing is earned.
TEST(BotSession, APassivePlayerGivesUpAtRestThroughThePausePanel) {
    const std::vector<nlohmann::json> rows = session("passive", "passive:runs=1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0]["abandoned"].get<bool>());
    EXPECT_FALSE(rows[0]["ended"].get<bool>()) << "with fuel left the run never ends by itself";
    EXPECT_EQ(rows[0]["boosts"], 1) << "the launch alone";
    EXPECT_EQ(rows[0]["earned"], 0) << "a run ended from the pause panel pays nothing";
}
