/*
 * Checks what the game accepts from outside before a run: command-line arguments, the paths they
 * name, and input scripts. Argument lists go through a small helper into a fresh options object,
 * and the path checks then work on options filled in by hand. Scripts are parsed from text and fed
 * to an input object frame by frame, to see when each event arrives. Refusals are tested along
 * with their messages, which must tell the user what is wrong or where to look.
 */
#include "app/Options.h"
#include "TestDataFolder.h"
#include "engine/core/Input.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace booster;

namespace {
// Puts a program name in front, since parseOptions takes its arguments the way main does. The
// vector is a copy, so the caller's list stays unchanged, and it has no closing null pointer: the
// count alone marks its end.
bool parse(std::vector<const char*> args, app::Options& o, std::string& err) {
    args.insert(args.begin(), "booster");
    return app::parseOptions(static_cast<int>(args.size()), args.data(), o, err);
}
} // namespace

TEST(Options, ParsesTheFlags) {
    app::Options o;
    std::string err;
    // Values are given both ways, as the next argument (--frames 30) and after an equals sign
    // (--seconds=2.5).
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
    // Rows cover unknown flags, missing or empty values, a value on a flag that takes none, and
    // flags that exclude each other. 1e999 overflows a double, and 18446744073709551616 is 2^64,
    // one more than a 64-bit seed can hold.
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
        // New options for each row, so nothing set by one bad list can affect the next.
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
    // 9223372036854775808 is 2^63, the first value a signed 64-bit parse would lose, and the last
    // row is 2^64 - 1, the highest seed.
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
    // Neither "new" nor "deeper" exists yet, so the check has to create both levels.
    EXPECT_TRUE(app::checkPaths(o, err)) << err;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "new" / "deeper"));

    std::ofstream(dir / "run.json") << "{\"events\": []}";
    o.script = (dir / "run.json").string();
    // The extra "." makes the two path strings differ while they name the same file, so comparing
    // the text alone would miss the clash.
    o.report = (dir / "." / "run.json").string();
    EXPECT_FALSE(app::checkPaths(o, err));
    EXPECT_NE(err.find("input script"), std::string::npos) << err;

    std::ofstream(dir / "file") << "x";
    // Cleared so that the refusals below come from the report path and not from the script.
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
    // feed hands over the events due by the given time, and beginFrame makes them visible to the
    // queries. At 0.4 the press at 0.5 is not due yet.
    s.feed(in, 0.4, 100, 200);
    in.beginFrame();
    EXPECT_FALSE(in.pointerHeld());
    s.feed(in, 0.5, 100, 200);
    in.beginFrame();
    EXPECT_TRUE(in.pointerDown());
    // Script coordinates are fractions of the screen size passed to feed: 0.25 of 100 is 25 and
    // 0.5 of 200 is 100.
    EXPECT_EQ(in.pointerPosition(), Vec2(25, 100));
    // The release was due at 1, and a later feed still delivers it.
    s.feed(in, 2, 100, 200);
    in.beginFrame();
    EXPECT_TRUE(in.pointerUp());
    EXPECT_EQ(in.pointerPosition(), Vec2(25, 100))
        << "a release without coordinates stays where the press was";
    EXPECT_TRUE(s.finished());

    // Each script is paired with a part of the message it must give. 1e400 is too large for a
    // double, so the JSON reader itself rejects it and no event path is named.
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
    // Column 12 is the second comma: two spaces, then {"at": 1, fills columns 3 to 11.
    EXPECT_EQ(err, "s.json: not valid JSON at line 2, column 12: syntax error while parsing object key - "
                   "unexpected ','; expected string literal");

    // A script holds at most InputScript::maxEvents events; one more is refused before it is read.
    std::string many = R"({"events": [)";
    // The <= makes one event more than the limit. They all share the same time, which is allowed,
    // as only going back is an error.
    for (std::size_t i = 0; i <= InputScript::maxEvents; ++i)
        many += i ? R"(, {"at": 1, "type": "move"})" : R"({"at": 1, "type": "move"})";
    many += "]}";
    EXPECT_FALSE(s.parse(many, "s.json", err));
    EXPECT_EQ(err, "s.json: 100001 events; a script holds at most 100000");
    // The 27 characters are the first event with its comma and space, so the array stays valid and
    // holds exactly the limit.
    many.replace(many.find(R"({"at": 1, "type": "move"}, )"), 27, "");
    EXPECT_TRUE(s.parse(many, "s.json", err)) << err;
    EXPECT_EQ(s.steps().size(), InputScript::maxEvents);
}
