// The game on authored data with one error in it: it does not run (status 1) and its message names
// the file and the place, whatever scene the run would start in.
#include "TestDataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// An unreadable file gives an empty string rather than an error, so the caller's search for its
// text is what fails.
std::string textOf(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the first `from` in the file by `to`, failing the test when it is not there.
void edit(const fs::path& file, const std::string& from, const std::string& to) {
    // The whole file is read before it is opened for writing, because trunc empties it at once.
    std::string text = textOf(file);
    const auto at = text.find(from);
    // ASSERT leaves only this function: the file stays as it was, and the calling test still runs
    // the game, already marked as failed.
    ASSERT_NE(at, std::string::npos) << file << ": " << from;
    text.replace(at, from.size(), to);
    // The unnamed stream closes at the end of this statement, so the new text is on disk before
    // the game is started.
    std::ofstream(file, std::ios::trunc) << text;
}

// One row of the table: how to break a copy of the data, how to run the game on it, and what its
// stderr must say.
struct Defect {
    const char* what;
    const char* args; // the run: the demo starts in the game scene, not the menu
    // Called after the shipped data has been copied, with the root of the copy, so the source tree
    // keeps its own files.
    std::function<void(const fs::path& root)> make;
    const char* file; // named in the line of the message
    const char* message;
};

class DataErrors : public ::testing::TestWithParam<Defect> {};

// Runs the built game as a child process on a broken copy of the data, then judges it by exit
// status and captured stderr alone.
TEST_P(DataErrors, DataWithAnErrorDoesNotRunAndTheMessageNamesTheFileAndPlace) {
    const Defect& d = GetParam();
    const fs::path dir = booster::test::testDataHome() / "data-errors";
    const fs::path root = dir / "data", err = dir / "stderr.txt";
    // The rows share this directory. A leftover copy would carry the previous row's defect, and
    // fs::copy without an overwrite option throws on files that already exist.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(BOOSTER_SOURCE_DIR "/data", root, fs::copy_options::recursive);
    d.make(root);
    // The command goes through a shell, which does the 2> redirection. The player's folder and
    // stderr.txt sit beside the copied data, not inside it.
    const std::string cmd = std::string(BOOSTER_BINARY) + " --headless --frames 3 " + d.args +
                            " --data-root " + root.string() + " --data-dir " + (dir / "home").string() +
                            " 2>" + err.string();
    const int status = std::system(cmd.c_str());
    // A shell usually reports a child killed by a signal as 128 plus the signal number, so a crash
    // (139 for SIGSEGV) passes here and fails the comparison with 1 below.
    ASSERT_TRUE(WIFEXITED(status)) << cmd;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // One line names both: "error: FILE: JSON PATH: what was expected".
    const std::string text = textOf(err);
    const auto at = text.find(d.message);
    EXPECT_NE(at, std::string::npos) << text;
    if (at != std::string::npos) {
        // Cuts out the line around the match. With newlines at 10 and 50 it starts at 11 and takes
        // 39 characters. On the first line rfind gives npos, which wraps to start 0, and without a
        // closing newline substr stops at the end of the text.
        const std::string line =
            text.substr(text.rfind('\n', at) + 1, text.find('\n', at) - text.rfind('\n', at) - 1);
        EXPECT_NE(line.find((root / d.file).string()), std::string::npos) << line;
    }
    EXPECT_NE(text.find("booster: the data in " + root.string() + " has errors"), std::string::npos) << text;
}

// The last two rows need no edit, as they add a file. Opening a FIFO for reading normally waits
// for a writer, so a game that tried it would leave std::system waiting.
INSTANTIATE_TEST_SUITE_P(
    Booster, DataErrors,
    ::testing::Values(
        Defect{"no settings.json", "", [](const fs::path& r) { fs::remove(r / "settings.json"); },
               "settings.json", ": missing (it holds adGameId)"},
        Defect{"a menu button calling a method its component lacks", "--demo",
               [](const fs::path& r) {
                   // Only the method name changes, so the file is still valid JSON and the error
                   // lies in what the name refers to.
                   edit(r / "scenes/StartMenuScene.json", "\"method\": \"openSettings\"",
                        "\"method\": \"openSetings\"");
               },
               "scenes/StartMenuScene.json", ".onClick[0]: PauseMenu has no method \"openSetings\""},
        Defect{"invalid JSON in the scene the demo does not start", "--demo",
               [](const fs::path& r) { edit(r / "scenes/StartMenuScene.json", "{", "{{"); },
               "scenes/StartMenuScene.json", ": not valid JSON at line 1, column 2"},
        Defect{"a number beyond a float", "",
               [](const fs::path& r) {
                   // 4e38 is above the largest float, about 3.4e38, but well within a double, so
                   // it is valid JSON and has to be caught by a range check.
                   edit(r / "assets/world.json", "\"BlockWidth\": 10", "\"BlockWidth\": 4e38");
               },
               "assets/world.json", ": [1].BlockWidth: expected a number within a 32-bit float's range"},
        Defect{"a negative pool", "",
               [](const fs::path& r) {
                   edit(r / "assets/world.json", "\"SideBlockPoolSize\": 144", "\"SideBlockPoolSize\": -1");
               },
               "assets/world.json",
               ": [1].SideBlockPoolSize: expected a whole number from 0 to 4096, got -1"},
        Defect{"rows 0 wide", "",
               [](const fs::path& r) {
                   // Zero is the excluded end of the range, while the pool size above may be 0.
                   edit(r / "assets/world.json", "\"BlockWidth\": 10", "\"BlockWidth\": 0");
               },
               "assets/world.json", ": [1].BlockWidth: expected a width above 0, at most 1000"},
        Defect{"ten million rows ahead", "",
               [](const fs::path& r) {
                   edit(r / "assets/world.json", "\"DeptBlockCount\": 30", "\"DeptBlockCount\": 10000000");
               },
               "assets/world.json",
               ": [1].DeptBlockCount: expected a whole number from 0 to 1000, got 10000000"},
        Defect{"a billion floating messages", "",
               [](const fs::path& r) {
                   // A billion still fits a signed 32-bit integer, so the field's own limit has to
                   // refuse it, not an overflow.
                   edit(r / "scenes/GameScene.json", "\"poolAmount\": 3", "\"poolAmount\": 1000000000");
               },
               "scenes/GameScene.json",
               ".Messages[0].poolAmount: expected a whole number from 0 to 1024, got 1000000000"},
        Defect{"an asset file that is a FIFO", "",
               [](const fs::path& r) { ASSERT_EQ(::mkfifo((r / "assets/more.json").c_str(), 0600), 0); },
               "assets/more.json", ": is not a regular file (a FIFO)"},
        Defect{"a template that is a link to itself", "",
               [](const fs::path& r) { fs::create_symlink("Loop.json", r / "templates/Loop.json"); },
               "templates/Loop.json", ": cannot be read (Too many levels of symbolic links)"}));

} // namespace
