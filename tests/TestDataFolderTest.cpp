#include "TestDataFolder.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace booster;
namespace fs = std::filesystem;

namespace {
fs::path g_earlierFolder;

fs::path defaultDataFolder() {
    Engine e;
    return fs::path(e.persistentDataPath());
}
} // namespace

// An engine made without a data folder, as many fixtures make one, keeps its files in this test's
// own temporary folder: never the user's data, never a folder another test shares.
TEST(TestDataFolder, AnEngineWithoutAFolderUsesThisTestsTemporaryFolder) {
    const fs::path folder = defaultDataFolder();
    ASSERT_FALSE(test::testDataHome().empty());
    EXPECT_EQ(folder.parent_path(), test::testDataHome());
    EXPECT_EQ(folder.parent_path().parent_path(), fs::temp_directory_path()) << folder;
    if (const char* home = std::getenv("HOME")) {
        EXPECT_NE(folder, fs::path(home) / ".local/share/booster");
    }
    g_earlierFolder = folder;
}

TEST(TestDataFolder, TheNextTestGetsAFreshOne) {
    const fs::path folder = defaultDataFolder();
    EXPECT_TRUE(fs::is_empty(folder));
    if (!g_earlierFolder.empty()) {
        EXPECT_NE(folder, g_earlierFolder);
        EXPECT_FALSE(fs::exists(g_earlierFolder));
    }
}
