/*
 * Checks how the player's options are saved to and loaded from a JSON file. The rule under test is
 * that load either succeeds or leaves all options at their defaults, so a half-read file has no
 * effect. A missing file is silent, while a damaged or unreadable one gives exactly one warning
 * that names it. Each test works in its own folder, puts something at the settings path, calls
 * load or save, then compares the return value, the fields and the captured warnings.
 */
#include "game/core/GameSettings.h"
#include "TestDataFolder.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace booster;

namespace {

// The members depend on their order: path is derived from dir, so dir must be declared first. The
// folder carries the running test's name, which keeps tests from seeing each other's files.
struct SettingsFile : ::testing::Test {
    std::filesystem::path dir =
        ::booster::test::testDataHome() /
        ("settings_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::string path = (dir / "settings.json").string();
    LogCapture log;

    SettingsFile() {
        // Nothing is removed after a test, so leftovers of an earlier run go here; the
        // missing-file test and the file count both need an empty folder.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // closed before load opens it. Binary mode keeps the bytes as given.
    void writeText(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    int warnings() const { return log.count(LogLevel::Warning); }
};

TEST_F(SettingsFile, RoundTripsEveryOption) {
    GameSettings written;
    // The three switches are set opposite to their defaults, so a switch that save or load skipped
    // would show up below.
    written.vibration = false;
    written.cameraShake = false;
    written.fullscreen = true;
    written.sceneResolution = SceneResolution::Low;
    ASSERT_TRUE(written.save(path));
    GameSettings read;
    ASSERT_TRUE(read.load(path));
    EXPECT_FALSE(read.vibration);
    EXPECT_FALSE(read.cameraShake);
    EXPECT_TRUE(read.fullscreen);
    EXPECT_EQ(read.sceneResolution, SceneResolution::Low);
    // Written atomically: no temporary file is left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(SettingsFile, MissingFileGivesTheDefaultsQuietly) {
    GameSettings s;
    // Moved off its default first; otherwise the check below would pass even if load left the
    // object alone.
    s.vibration = false;
    EXPECT_FALSE(s.load(path));
    EXPECT_TRUE(s.vibration);
    EXPECT_TRUE(s.cameraShake);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_EQ(warnings(), 0);
}

TEST_F(SettingsFile, DamagedFileGivesTheDefaultsWithOneWarningLine) {
    // The first three rows fail as JSON, the fourth has the wrong top-level type, and the rest
    // have one bad member, which the warning names by its path. Those last rows also carry a valid
    // "vibration": false, so a loader that applied members as it went would leave vibration false
    // and fail. An empty file counts as damaged, not as missing.
    const struct {
        const char* what;
        const char* text;
        const char* says;
    } cases[] = {
        {"cut short", "{\"vibration\": fal", "not JSON"},
        {"binary", "\x01\x02\xff\xfe", "not JSON"},
        {"empty", "", "not JSON"},
        {"an array", "[true, false]", "expected an object"},
        {"a string for a switch", "{\"vibration\": false, \"cameraShake\": \"no\"}", "/cameraShake"},
        {"an unknown resolution", "{\"vibration\": false, \"sceneResolution\": \"ultra\"}",
         "/sceneResolution"},
        {"a resolution that is no name", "{\"vibration\": false, \"sceneResolution\": 2}",
         "/sceneResolution"},
    };
    for (const auto& c : cases) {
        // Needed in each round so that the count of one and the last line belong to this case
        // alone.
        log.clear();
        writeText(c.text);
        GameSettings s;
        s.vibration = false;
        EXPECT_FALSE(s.load(path)) << c.what;
        EXPECT_TRUE(s.vibration) << c.what << ": nothing of a damaged file is kept";
        EXPECT_TRUE(s.cameraShake) << c.what;
        // Stops the test here on failure, because the next checks read the last log line and need
        // one to exist.
        ASSERT_EQ(warnings(), 1) << c.what;
        EXPECT_NE(log.lines().back().text.find(c.says), std::string::npos) << log.lines().back().text;
        EXPECT_NE(log.lines().back().text.find(path), std::string::npos) << "the line names the file";
    }
}

// A settings file that cannot be read gives the defaults with a line that says why, as a damaged
// one does; a FIFO in its place is not waited on.
TEST_F(SettingsFile, AFileThatCannotBeReadGivesTheDefaultsWithOneWarningLine) {
    struct Case {
        const char* what;
        // A function instead of a text, as each obstacle is made by a different file system call.
        std::function<void()> make;
        const char* says;
    };
    // The link target is relative to the link's own folder, so "settings.json" points at itself
    // and opening it loops. Opening a FIFO for reading would normally block until a writer
    // appears. The reasons in brackets for the link and the permissions are the system's own error
    // texts.
    const Case cases[] = {
        {"a link to itself", [&] { std::filesystem::create_symlink("settings.json", path); },
         "cannot be opened (Too many levels of symbolic links)"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "is not a regular file (a FIFO)"},
        {"a folder", [&] { std::filesystem::create_directories(path); }, "is not a regular file (a folder)"},
        {"permission denied",
         [&] {
             // Written while the file is still writable; the permissions are taken away
             // afterwards.
             writeText("{\"vibration\": false}");
             std::filesystem::permissions(path, std::filesystem::perms::none);
         },
         "cannot be opened (Permission denied)"},
    };
    for (const Case& c : cases) {
        // Clears the previous obstacle, which may be a link, a FIFO or a folder; a link is removed
        // itself and not followed.
        std::filesystem::remove_all(path);
        c.make();
        // Permission bits do not stop root, so load would succeed and the expected warning would
        // never come.
        if (std::string(c.what) == "permission denied" && ::geteuid() == 0) continue; // root reads it
        log.clear();
        GameSettings s;
        s.vibration = false;
        EXPECT_FALSE(s.load(path)) << c.what;
        EXPECT_TRUE(s.vibration) << c.what;
        ASSERT_EQ(warnings(), 1) << c.what;
        EXPECT_NE(log.lines().back().text.find(path + ": " + c.says), std::string::npos)
            << log.lines().back().text;
        EXPECT_NE(log.lines().back().text.find("the settings are at their defaults"), std::string::npos);
    }
}

TEST_F(SettingsFile, UnknownMembersAreIgnoredAndMissingOnesStayAtTheirDefaults) {
    // The unknown member has a value that fits no switch, yet it neither fails the load nor warns.
    // vibration is absent and keeps its default of true.
    writeText("{\"cameraShake\": false, \"colourblind\": 3}");
    GameSettings s;
    EXPECT_TRUE(s.load(path));
    EXPECT_FALSE(s.cameraShake);
    EXPECT_TRUE(s.vibration);
    EXPECT_EQ(warnings(), 0);
}

TEST_F(SettingsFile, AnUnwritableFolderIsAWarningNotACrash) {
    // A regular file used as a parent folder makes the save fail for root too, which removed
    // permissions would not.
    std::ofstream(dir / "blocker") << "a file where the folder should be";
    GameSettings s;
    EXPECT_FALSE(s.save((dir / "blocker" / "settings.json").string()));
    EXPECT_EQ(warnings(), 1);
}

} // namespace
