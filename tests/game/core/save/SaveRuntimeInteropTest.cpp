// Files our writer produces must be read by the .NET runtime's BinaryFormatter into the same
// values. The runtime (mono) and the reference tool in tools/nrbf are built at test time.
#include "game/core/save/SaveCodec.h"

#include "game/core/save/SaveTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <unistd.h>

namespace booster::save {
namespace {

namespace fs = std::filesystem;
using test::fixtureDir;
using test::readBytes;
using test::writeBytes;

std::string quoted(const fs::path& p) {
    std::string s = "'";
    for (char c : p.string())
        s += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return s + "'";
}

bool haveRuntime() {
    return std::system("command -v mono >/dev/null 2>&1 && command -v mcs >/dev/null 2>&1") == 0;
}

// The tool, built once per test process into a folder removed at exit; an empty path when the
// build failed.
struct ReferenceTool {
    fs::path dir;
    fs::path exe;
    ReferenceTool() {
        dir = fs::temp_directory_path() / ("booster_nrbftool_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const fs::path script = fs::path(BOOSTER_SOURCE_DIR) / "tools/nrbf/build_tool.sh";
        if (std::system(("bash " + quoted(script) + " " + quoted(dir / "nrbftool.exe")).c_str()) == 0)
            exe = dir / "nrbftool.exe";
    }
    ~ReferenceTool() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

const fs::path& referenceTool() {
    static const ReferenceTool tool;
    return tool.exe;
}

class RuntimeReadsOurFiles : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (!haveRuntime())
            GTEST_SKIP() << "mono and mcs are not installed (tools/install-deps.sh installs mono-devel)";
        ASSERT_FALSE(referenceTool().empty()) << "tools/nrbf/build_tool.sh failed";
    }
};

TEST_P(RuntimeReadsOurFiles, IntoEqualValues) {
    SaveDocument doc;
    if (GetParam() == "our_default_player") {
        doc = test::defaultPlayerDocument();
    } else {
        // Every reference graph, decoded and written again by us.
        auto bytes = readBytes(fixtureDir() / (GetParam() + ".dat"));
        std::string err;
        auto decoded = decodeSave(bytes.data(), bytes.size(), err);
        ASSERT_TRUE(decoded) << err;
        doc = std::move(*decoded);
    }
    test::TempDir dir;
    const fs::path file = dir.path / "somewhereovertherainbow.dat";
    const fs::path out = dir.path / "values.json";
    writeBytes(file, encodeSave(doc));
    const std::string cmd =
        "mono " + quoted(referenceTool()) + " read " + quoted(file) + " > " + quoted(out) + " 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(rc, 0) << "the runtime could not read our file:\n" << text;
    test::expectDocumentMatches(doc, nlohmann::json::parse(text));
}

std::vector<std::string> documents() {
    std::vector<std::string> v = test::saveFixtureNames();
    v.push_back("our_default_player");
    return v;
}

INSTANTIATE_TEST_SUITE_P(SaveCodec, RuntimeReadsOurFiles, ::testing::ValuesIn(documents()));

} // namespace
} // namespace booster::save
