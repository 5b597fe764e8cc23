/*
 * A test listener, registered before main runs, points XDG_DATA_HOME at a new folder before each
 * test and deletes it afterwards, with g_home holding the path in between.
 */
#include "TestDataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace booster::test {
namespace {

std::filesystem::path g_home;

class DataFolderPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        std::string pattern = (std::filesystem::temp_directory_path() / "booster-test-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        // mkdtemp writes the final name over the X's, so it needs a writable, terminated copy.
        buf.push_back('\0');
        if (!::mkdtemp(buf.data())) {
            std::fprintf(stderr, "cannot make a temporary data folder from %s\n", pattern.c_str());
            std::abort();
        }
        g_home = buf.data();
        ::setenv("XDG_DATA_HOME", g_home.c_str(), 1);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // With an error code a failed removal does not throw.
        std::error_code ec;
        std::filesystem::remove_all(g_home, ec);
        g_home.clear();
        ::unsetenv("XDG_DATA_HOME");
    }
};

// The listener list takes ownership of the pointer.
const bool g_registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DataFolderPerTest);
    return true;
}();

} // namespace

const std::filesystem::path& testDataHome() {
    return g_home;
}

} // namespace booster::test
