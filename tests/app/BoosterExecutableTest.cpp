// The booster executable run whole, as a player or a script starts it: headless runs, the offscreen
// screenshot, and how start-up failures and usage errors end (status and message).
#include "TestDataFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {
nlohmann::json runBooster(const std::string& args, const std::string& environment = "") {
    static int run = 0;
    const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(run++);
    const std::string report = booster::test::testDataHome().string() + "/booster-report-" + tag + ".json";
    // A fresh data folder per run, so that one run's save file does not feed the next.
    const std::string home = booster::test::testDataHome().string() + "/booster-home-" + tag;
    std::filesystem::remove_all(home);
    const std::string cmd = environment + std::string(BOOSTER_BINARY) + " --headless --data-dir " + home +
                            " " + args + " --report " + report + " 2>/dev/null";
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
    j.erase("startup");
}
} // namespace

TEST(BoosterExecutable, HeadlessRunsWithTheSameSeedReportTheSame) {
    nlohmann::json a = runBooster("--seconds 3 --seed 5");
    nlohmann::json b = runBooster("--seconds 3 --seed 5");
    ASSERT_TRUE(a.is_object());
    for (const char* key :
         {"frames", "gameTime", "scene", "frameCost", "frameTime", "startup", "heapAllocationsPerFrame",
          "heapAllocationsMaxPerFrame", "logErrors", "logWarnings"})
        EXPECT_TRUE(a.contains(key)) << key;
    for (const char* key : {"medianUs", "p99Us", "maxUs"})
        EXPECT_TRUE(a["frameCost"].contains(key)) << key;
    for (const char* key : {"medianMs", "p99Ms"})
        EXPECT_TRUE(a["frameTime"].contains(key)) << key;
    EXPECT_GT(a["startup"]["firstFrameMs"].get<double>(), 0);
    EXPECT_EQ(a["frames"], 180);
    dropTimings(a);
    dropTimings(b);
    EXPECT_EQ(a, b);
}

TEST(BoosterExecutable, HeadlessScreenshotRendersOffscreenAndFliesTheSame) {
    const std::string png =
        testing::TempDir() + "booster-headless-shot-" + std::to_string(::getpid()) + ".png";
    std::remove(png.c_str());
    // The GL driver, unloaded when the window goes, keeps a few allocations that the leak checker of
    // a sanitizer build can no longer name (the GL tests check our own GL code for leaks).
    nlohmann::json shot = runBooster("--scene GameScene --seconds 1 --seed 3 --screenshot " + png,
                                     "ASAN_OPTIONS=detect_leaks=0 ");
    nlohmann::json plain = runBooster("--scene GameScene --seconds 1 --seed 3");
    ASSERT_TRUE(shot.is_object() && plain.is_object());
    std::ifstream in(png, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG") << "the last frame was written";
    EXPECT_GT(shot["renderer"]["draws"].get<int>(), 0) << "drawn by the GL renderer";
    EXPECT_EQ(shot["frames"], plain["frames"]);
    EXPECT_EQ(shot["run"], plain["run"]) << "rendering changes nothing of the run";
    EXPECT_EQ(shot["logErrors"], 0);
    std::remove(png.c_str());
}

// Authored data with an error does not run: status 1, and the message names the file and place.
TEST(BoosterExecutable, ADataErrorAtStartUpEndsTheGameWithStatusOne) {
    const auto root = booster::test::testDataHome() / "bad-data";
    std::filesystem::create_directories(root / "assets");
    std::ofstream(root / "assets" / "numbers.json") << "[\n  1e400\n]\n";
    const auto err = booster::test::testDataHome() / "stderr.txt";
    const std::string cmd = std::string(BOOSTER_BINARY) + " --headless --frames 2 --data-root " +
                            root.string() + " --data-dir " +
                            (booster::test::testDataHome() / "home").string() + " 2>" + err.string();
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(err);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("numbers.json: not valid JSON at line 2"), std::string::npos) << text;
}

// No display: one line of the game's own, status 1, and nothing printed by a library before it
// (the Wayland library's "XDG_RUNTIME_DIR is invalid" read as the failure).
TEST(BoosterExecutable, WithoutADisplayTheGameSaysSoAloneAndEndsWithStatusOne) {
    const auto err = booster::test::testDataHome() / "nodisplay-stderr.txt";
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER " +
                            std::string(BOOSTER_BINARY) + " --frames 2 --data-dir " +
                            (booster::test::testDataHome() / "nodisplay-home").string() + " 2>" +
                            err.string();
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(err);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("booster: ", 0), 0u) << "the game's message comes first:\n" << text;
    EXPECT_NE(text.find("no display"), std::string::npos) << text;
    EXPECT_EQ(text.find("XDG_RUNTIME_DIR"), std::string::npos) << text;
}

// An input script that cannot be read is a run-time failure, as any input file that cannot be
// read is (status 1); a wrong command line is a usage error (status 2).
TEST(BoosterExecutable, AScriptThatCannotBeReadEndsTheGameWithStatusOne) {
    const auto dir = booster::test::testDataHome() / "script-errors";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "bad.json") << "{\"events\": [\n  {\"at\": 1,, \"type\": \"press\"}]}";
    for (const char* script : {"missing.json", "bad.json"}) {
        const std::string cmd = std::string(BOOSTER_BINARY) + " --headless --frames 2 --data-dir " +
                                (dir / "home").string() + " --script " + (dir / script).string() + " 2>" +
                                (dir / "stderr.txt").string();
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << script;
        EXPECT_EQ(WEXITSTATUS(status), 1) << script;
        std::ifstream in(dir / "stderr.txt");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find((dir / script).string()), std::string::npos) << text;
    }
}

TEST(BoosterExecutable, UsageErrorsExitWithTwoAndAnUnknownSceneListsTheScenes) {
    const std::string out =
        booster::test::testDataHome().string() + "/booster-usage-" + std::to_string(::getpid()) + ".txt";
    const char* cases[] = {"--no-such-flag", "--seconds inf", "--scene NoSuchScene"};
    for (const char* args : cases) {
        const std::string cmd = std::string(BOOSTER_BINARY) + " --headless --data-dir " +
                                booster::test::testDataHome().string() + "/" + "booster-usage-home " + args +
                                " >" + out + " 2>&1";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << args;
        EXPECT_EQ(WEXITSTATUS(status), 2) << args;
    }
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("the scenes are: GameScene, StartMenuScene"), std::string::npos) << ss.str();
    std::remove(out.c_str());
}
