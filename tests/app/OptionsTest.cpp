#include "app/Options.h"
#include "TestDataFolder.h"
#include "engine/core/Input.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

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
    ASSERT_TRUE(
        parse({"--headless", "--frames", "30", "--seconds=2.5", "--seed", "9", "--geometry", "1280x720",
               "--demo", "--report", "r.json", "--data-dir", "d", "--scene-resolution", "low"},
              o, err))
        << err;
    EXPECT_EQ(o.sceneResolution, "low");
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
        {"--bogus"},
        {"--frames"},
        {"--frames", "ten"},
        {"--seconds", "-1"},
        {"--geometry", "100"},
        {"--geometry", "10x10"},
        {"--headless=yes"},
        {"--report", ""},
        {"-x"},
        {"--seconds", "inf"},
        {"--seconds", "-inf"},
        {"--seconds", "nan"},
        {"--seconds", "1e999"},
        {"--seed", "-1"},
        {"--seed", "18446744073709551616"},
        {"--seed", "0x10"},
        {"--seed", "+5"},
        {"--seed", ""},
        {"--scene-resolution", "ultra"},
        {"--scene-resolution"},
        {"--bot", "aimed", "--script", "s.json"},
        {"--bot", "aimed", "--demo"},
        {"--bot-log", "runs.jsonl"},
    };
    for (const auto& args : bad) {
        app::Options o;
        std::string err;
        EXPECT_FALSE(parse(args, o, err)) << args[0];
        EXPECT_NE(err.find("see --help"), std::string::npos) << err;
    }
    // A number out of range says what range there is.
    app::Options o;
    std::string err;
    EXPECT_FALSE(parse({"--seconds", "-1"}, o, err));
    EXPECT_NE(err.find("--seconds needs seconds of game time, 0 or more"), std::string::npos) << err;
}

TEST(Options, SeedTakesEveryUnsigned64BitValue) {
    for (const auto& [text, value] : {std::pair<const char*, std::uint64_t>{"0", 0},
                                      {"9223372036854775808", 9223372036854775808ull},
                                      {"18446744073709551615", 18446744073709551615ull}}) {
        app::Options o;
        std::string err;
        ASSERT_TRUE(parse({"--seed", text}, o, err)) << err;
        EXPECT_EQ(o.seed, value) << text;
    }
}

TEST(Options, ReportFolderIsMadeAtStartAndTheReportNeverOverwritesTheScript) {
    const std::filesystem::path dir = booster::test::testDataHome() / "options-report";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string err;
    app::Options o;
    o.report = (dir / "new" / "deeper" / "r.json").string();
    EXPECT_TRUE(app::checkPaths(o, err)) << err;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "new" / "deeper"));

    std::ofstream(dir / "run.json") << "{\"events\": []}";
    o.script = (dir / "run.json").string();
    o.report = (dir / "." / "run.json").string();
    EXPECT_FALSE(app::checkPaths(o, err));
    EXPECT_NE(err.find("input script"), std::string::npos) << err;

    std::ofstream(dir / "file") << "x";
    o.script.clear();
    o.report = (dir / "file" / "r.json").string();
    EXPECT_FALSE(app::checkPaths(o, err)) << "a file where the folder should be";
    o.report = dir.string();
    EXPECT_FALSE(app::checkPaths(o, err)) << "a folder for a report";
}

TEST(InputScriptFile, ParsesEventsAndReportsWhereAFileIsWrong) {
    InputScript s;
    std::string err;
    ASSERT_TRUE(s.parse(
        R"({"events": [{"at": 0.5, "type": "press", "x": 0.25, "y": 0.5}, {"at": 1, "type": "release"}]})",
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
    EXPECT_EQ(in.pointerPosition(), Vec2(25, 100))
        << "a release without coordinates stays where the press was";
    EXPECT_TRUE(s.finished());

    const std::pair<const char*, const char*> bad[] = {
        {"[]", "expected an object with an \"events\" array"},
        {R"({"events": [{"at": 1, "type": "jump"}]})", "events[0].type: unknown event type \"jump\""},
        {R"({"events": [{"at": 1, "type": "tap"}]})", "events[0].on: a tap needs the UI object"},
        {R"({"events": [{"at": 1, "type": "tap", "on": "A", "timeout": -1}]})",
         "events[0].timeout: expected seconds"},
        {R"({"events": [{"at": 1, "type": "press"}, {"at": 0.5, "type": "release"}]})",
         "events[1]: \"at\" must not go back"},
        {R"({"events": [{"at": 1, "type": "press", "x": 2}]})", "events[0].x: expected a fraction"},
        {"{", "not valid JSON"},
        // Where to look: the line and column of the event, or of the syntax error.
        {"{\"events\": [\n  {\"at\": 1, \"type\": \"press\"},\n  {\"at\": 2, \"type\": \"jump\"}]}",
         "s.json: line 3, column 3: events[1].type: unknown event type"},
        {"{\"events\": [\n  {\"at\": 1,, \"type\": \"press\"}]}",
         "s.json: not valid JSON at line 2, column "},
        {R"({"events": [{"at": 1e400, "type": "press"}]})", "not valid JSON at line 1, column"},
        // A first event before the start says so, rather than that time went back.
        {R"({"events": [{"at": -0.5, "type": "press"}]})", "events[0].at: expected 0 or more seconds"},
    };
    for (auto [text, msg] : bad) {
        EXPECT_FALSE(s.parse(text, "s.json", err)) << text;
        EXPECT_NE(err.find(msg), std::string::npos) << err;
    }

    // A syntax error is one line with one place: the JSON reader's own place and the text it last
    // read (which can span lines) are not repeated.
    EXPECT_FALSE(s.parse("{\"events\": [\n  {\"at\": 1,, \"type\": \"press\"}]}", "s.json", err));
    EXPECT_EQ(err, "s.json: not valid JSON at line 2, column 12: syntax error while parsing object key - "
                   "unexpected ','; expected string literal");

    // A script holds at most InputScript::maxEvents events; one more is refused before it is read.
    std::string many = R"({"events": [)";
    for (std::size_t i = 0; i <= InputScript::maxEvents; ++i)
        many += i ? R"(, {"at": 1, "type": "move"})" : R"({"at": 1, "type": "move"})";
    many += "]}";
    EXPECT_FALSE(s.parse(many, "s.json", err));
    EXPECT_EQ(err, "s.json: 100001 events; a script holds at most 100000");
    many.replace(many.find(R"({"at": 1, "type": "move"}, )"), 27, "");
    EXPECT_TRUE(s.parse(many, "s.json", err)) << err;
    EXPECT_EQ(s.steps().size(), InputScript::maxEvents);
}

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

TEST(Booster, HeadlessRunsWithTheSameSeedReportTheSame) {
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

TEST(Booster, HeadlessScreenshotRendersOffscreenAndFliesTheSame) {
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
TEST(Booster, ADataErrorAtStartUpEndsTheGameWithStatusOne) {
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
TEST(Booster, WithoutADisplayTheGameSaysSoAloneAndEndsWithStatusOne) {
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
TEST(Booster, AScriptThatCannotBeReadEndsTheGameWithStatusOne) {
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

TEST(Booster, UsageErrorsExitWithTwoAndAnUnknownSceneListsTheScenes) {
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
