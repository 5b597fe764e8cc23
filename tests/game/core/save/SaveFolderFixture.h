#pragma once
// The fixture's player with the real save layer this build links, on the fixture's own persistent
// folder: what the save manager's and the save safety tests stand on.
#include "game/core/PlayerFixture.h"
#include "game/core/SaveManager.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace booster::testing {

// The names of the files in `dir`, sorted.
inline std::vector<std::string> filesIn(const std::filesystem::path& dir) {
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

class SaveFolderFixture : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        SaveHooks::install(e, previousHooks);
        ASSERT_TRUE(SaveHooks::installed(e));
        file = SaveManager::pathOf(SaveHooks::SaveFile);
        folder = file.parent_path();
    }
    std::filesystem::path file, folder; // the save file and the folder it is in
};

} // namespace booster::testing
