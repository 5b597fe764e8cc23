#include "app/Options.h"
#include "engine/core/Input.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <sstream>

using namespace booster;

namespace {
bool parse(std::vector<const char*> args, app::Options& o, std::string& err) {
    args.insert(args.begin(), "booster");
    return app::parseOptions(static_cast<int>(args.size()), args.data(), o, err);
}
} // namespace

TEST(Options, ParsesTheFlags) {
    app::Options o;
    std::string err;
    ASSERT_TRUE(parse({"--headless", "--frames", "30", "--seconds=2.5", "--seed", "9", "--geometry", "1280x720", "--demo",
                       "--report", "r.json", "--data-dir", "d"},
                      o, err))
        << err;
    EXPECT_TRUE(o.headless && o.demo);
    EXPECT_EQ(o.frames, 30);
    EXPECT_DOUBLE_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.report, "r.json");
    EXPECT_EQ(o.dataDir, "d");
}

TEST(Options, BadArgumentsPointToHelp) {
    const std::vector<std::vector<const char*>> bad = {
        {"--bogus"}, {"--frames"}, {"--frames", "ten"}, {"--seconds", "-1"}, {"--geometry", "100"},
        {"--geometry", "10x10"}, {"--headless=yes"}, {"--report", ""}, {"-x"},
    };
    for (const auto& args : bad) {
        app::Options o;
        std::string err;
        EXPECT_FALSE(parse(args, o, err)) << args[0];
        EXPECT_NE(err.find("see --help"), std::string::npos) << err;
    }
}

TEST(InputScriptFile, ParsesEventsAndReportsWhereAFileIsWrong) {
    InputScript s;
    std::string err;
    ASSERT_TRUE(s.parse(R"({"events": [{"at": 0.5, "type": "press", "x": 0.25, "y": 0.5}, {"at": 1, "type": "release"}]})",
                        "s.json", err))
        << err;
    Input in;
    s.feed(in, 0.4, 100, 200);
    in.beginFrame();
    EXPECT_FALSE(in.pointerHeld());
    s.feed(in, 0.5, 100, 200);
    in.beginFrame();
    EXPECT_TRUE(in.pointerDown());
    EXPECT_EQ(in.pointerPosition(), Vec2(25, 100));
    s.feed(in, 2, 100, 200);
    in.beginFrame();
    EXPECT_TRUE(in.pointerUp());
    EXPECT_EQ(in.pointerPosition(), Vec2(25, 100)) << "a release without coordinates stays where the press was";
    EXPECT_TRUE(s.finished());

    const std::pair<const char*, const char*> bad[] = {
        {"[]", "expected an object with an \"events\" array"},
        {R"({"events": [{"at": 1, "type": "tap"}]})", "events[0].type: unknown event type \"tap\""},
        {R"({"events": [{"at": 1, "type": "press"}, {"at": 0.5, "type": "release"}]})", "events[1]: \"at\" must not go back"},
        {R"({"events": [{"at": 1, "type": "press", "x": 2}]})", "events[0].x: expected a fraction"},
        {"{", "not valid JSON"},
    };
    for (auto [text, msg] : bad) {
        EXPECT_FALSE(s.parse(text, "s.json", err)) << text;
        EXPECT_NE(err.find(msg), std::string::npos) << err;
    }
}

namespace {
nlohmann::json runBooster(const std::string& args) {
    static int run = 0;
    const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(run++);
    const std::string report = testing::TempDir() + "booster-report-" + tag + ".json";
    // A fresh data folder per run, so that one run's save file does not feed the next.
    const std::string home = testing::TempDir() + "booster-home-" + tag;
    std::filesystem::remove_all(home);
    const std::string cmd = std::string(BOOSTER_BINARY) + " --headless --data-dir " + home + " " + args +
                            " --report " + report + " 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(report);
    std::stringstream ss;
    ss << in.rdbuf();
    std::remove(report.c_str());
    return nlohmann::json::parse(ss.str(), nullptr, false);
}
void dropTimings(nlohmann::json& j) {
    j.erase("frameCost");
    j.erase("frameTime");
}
} // namespace

TEST(Booster, HeadlessRunsWithTheSameSeedReportTheSame) {
    nlohmann::json a = runBooster("--seconds 3 --seed 5");
    nlohmann::json b = runBooster("--seconds 3 --seed 5");
    ASSERT_TRUE(a.is_object());
    for (const char* key : {"frames", "gameTime", "scene", "frameCost", "frameTime", "heapAllocationsPerFrame",
                            "heapAllocationsMaxPerFrame", "logErrors", "logWarnings"})
        EXPECT_TRUE(a.contains(key)) << key;
    for (const char* key : {"medianUs", "p99Us", "maxUs"}) EXPECT_TRUE(a["frameCost"].contains(key)) << key;
    for (const char* key : {"medianMs", "p99Ms"}) EXPECT_TRUE(a["frameTime"].contains(key)) << key;
    EXPECT_EQ(a["frames"], 180);
    dropTimings(a);
    dropTimings(b);
    EXPECT_EQ(a, b);
}

TEST(Booster, UnknownFlagFails) {
    const std::string cmd = std::string(BOOSTER_BINARY) + " --no-such-flag 2>/dev/null";
    EXPECT_NE(std::system(cmd.c_str()), 0);
}
