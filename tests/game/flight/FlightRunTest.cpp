// Whole-game runs of the flight scene through the booster executable: the demo flies and pulls the
// world back, a scripted player launches, aims, empties the tank and comes to rest.
#include "TestDataFolder.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace booster {
namespace {

const std::string kData = BOOSTER_SOURCE_DIR "/tests/data/flight";

nlohmann::json run(const std::string& name, const std::string& flags) {
    const std::string report = booster::test::testDataHome().string() + "/flight_" + name + ".json";
    std::remove(report.c_str());
    // A fresh data folder per run: the save file of one run must not feed another.
    const std::string home = booster::test::testDataHome().string() + "/flight_" + name + "_home";
    std::filesystem::remove_all(home);
    const std::string cmd = std::string(BOOSTER_BINARY) + " --headless --data-dir " + home + " --data-root " +
                            kData + " --scene GameScene --seed 1 " + flags + " --report " + report +
                            " 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(report);
    if (!in) return nlohmann::json::object();
    return nlohmann::json::parse(in);
}

TEST(FlightRun, DemoFliesByItselfPullsBackAndKeepsNoRecord) {
    const nlohmann::json r = run("demo", "--demo --seconds 90");
    ASSERT_TRUE(r.contains("flight"));
    const nlohmann::json& f = r["flight"];
    EXPECT_TRUE(f["demo"].get<bool>());
    EXPECT_GE(r["run"]["pullbacks"].get<int>(), 2);
    EXPECT_GT(f["distance"].get<double>(), 2000);
    EXPECT_EQ(f["distanceDrops"], 0);
    EXPECT_LT(f["maxDistanceStep"].get<double>(), 2); // a pull-back is no jump
    EXPECT_LE(f["maxAbsZ"].get<double>(), 1001);
    EXPECT_EQ(f["speedRecord"].get<double>(), 0);
    EXPECT_EQ(r["player"]["distanceRecord"].get<double>(), 0);
    EXPECT_EQ(r["logErrors"], 0);
}

TEST(FlightRun, ScriptedLaunchAimAndEmptyTankComesToRest) {
    const nlohmann::json r =
        run("script", "--seconds 40 --script " + kData + "/scripts/launch-aim-empty.json");
    ASSERT_TRUE(r.contains("flight"));
    const nlohmann::json& f = r["flight"];
    EXPECT_FALSE(f["demo"].get<bool>());
    EXPECT_EQ(f["boosts"], 6); // the launch and five aimed boosts; the seventh press has no tank
    EXPECT_EQ(f["tank"].get<double>(), 0);
    EXPECT_LT(f["speed"].get<double>(), 1);
    EXPECT_GT(f["distance"].get<double>(), 100);
    EXPECT_GT(f["speedRecord"].get<double>(), 30);
    EXPECT_EQ(r["player"]["speedRecord"], f["speedRecord"]);
    EXPECT_EQ(r["player"]["distanceRecord"], f["distance"]);
    EXPECT_EQ(r["logErrors"], 0);
    // Aiming ran the game clock slow: more frames than 60 a second of game time.
    EXPECT_GT(r["frames"].get<double>(), 60 * r["gameTime"].get<double>() + 60);
}

} // namespace
} // namespace booster

namespace booster {
namespace {

// The shipped game: the flight as a player meets it.
const std::string kShipped = BOOSTER_SOURCE_DIR "/data";
const std::string kScripts = BOOSTER_SOURCE_DIR "/tools/content/scripts";

nlohmann::json shipped(const std::string& name, const std::string& flags) {
    return run(name, flags + " --data-root " + kShipped);
}

TEST(ShippedFlight, HowLongTheAimIsHeldDecidesTheFlight) {
    // The same launch and second press; only the release of the second press differs.
    const nlohmann::json quick =
        shipped("aim_short", "--seconds 40 --script " + kScripts + "/aim-short.json");
    const nlohmann::json held = shipped("aim_long", "--seconds 40 --script " + kScripts + "/aim-long.json");
    ASSERT_TRUE(quick.contains("flight") && held.contains("flight"));
    EXPECT_EQ(quick["flight"]["boosts"], 2);
    EXPECT_EQ(held["flight"]["boosts"], 2);
    auto apart = [&](const char* key) {
        const double a = quick["flight"][key].get<double>(), b = held["flight"][key].get<double>();
        return std::fabs(a - b) / std::min(a, b);
    };
    EXPECT_GE(std::max(apart("distance"), apart("maxAltitude")), 0.2) << quick["flight"].dump() << "\n"
                                                                      << held["flight"].dump();
}

// Blind taps on base upgrades (a boost every 2.5 s, whatever the nose does) still fly out over the
// park, bounce off it and come to rest.
TEST(ShippedFlight, BaseRunBouncesOffBlocksAndComesToRest) {
    const nlohmann::json r =
        shipped("balance", "--seconds 60 --script " + kScripts + "/boost-every-2.5s.json");
    ASSERT_TRUE(r.contains("flight"));
    const nlohmann::json& f = r["flight"];
    EXPECT_GT(f["distance"].get<double>(), 50);
    EXPECT_GE(f["landedAt"].get<double>(), 0) << "a rocket held against a block never comes to rest";
    EXPECT_GT(f["maxAltitude"].get<double>(), 10);
    ASSERT_GT(f["impacts"]["count"].get<int>(), 0);
    EXPECT_GE(f["impacts"]["medianSpeedRatio"].get<double>(), 0.3) << "hits bounce, they do not stop dead";
    EXPECT_EQ(f["hiddenFrames"], 0);
    EXPECT_EQ(r["logErrors"], 0);
}

} // namespace
} // namespace booster
