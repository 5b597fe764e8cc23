/*
 * Loads data into a whole engine, once from the source tree and once from a small file with
 * deliberate mistakes. The first test brings up the opening scene, runs a frame, shuts down and
 * compares the player's report with the values of a new game. The second expects loading to fail
 * and checks the collected messages and what was left in the fields. Both save into temporary
 * directories, so no earlier progress takes part.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/MaterialContainer.h"
#include "game/core/PropBase.h"
#include "game/core/ZepBooster.h"
#include "game/feedback/GameServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace booster;
namespace fs = std::filesystem;

namespace {

// The process id keeps test programs running side by side apart. Leftovers are deleted first,
// since a process id can come round again.
fs::path freshDir(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("booster_core_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

TEST(CoreDataSet, TheFirstDataSetLoadsAndReportsARealPlayer) {
    const fs::path dataDir = freshDir("dataset");
    EngineConfig cfg;
    // The two strings are joined by the compiler, so BOOSTER_SOURCE_DIR has to be a string
    // literal.
    cfg.dataRoot = BOOSTER_SOURCE_DIR "/data";
    cfg.dataDir = dataDir.string();
    // Declared outside the block so that the report outlives the engine it is taken from.
    nlohmann::json report;
    {
        Engine e(cfg);
        installGameServices(e);
        ASSERT_TRUE(e.loadData()) << (e.assets().errors().empty() ? "" : e.assets().errors()[0]);
        const std::string first = e.buildScenes().at(0);
        EXPECT_EQ(first, "StartMenuScene");
        // The scene's assets are enabled before its objects are created, and a frame runs before
        // the player is examined.
        e.enableAssets(first);
        ASSERT_TRUE(e.loadSceneNow(first));
        e.frame(1.0 / 60);

        auto* player = e.assets().find<ZepBooster>("PlayerZepBooster");
        ASSERT_NE(player, nullptr);
        ASSERT_NE(player->getMainObject(), nullptr);
        EXPECT_EQ(player->getMainObject()->name(), "RocketClassic(Clone)");
        EXPECT_EQ(player->CurrentTankLoad->value(), 4) << "a full tank at the base capacity";
        auto* materials = e.assets().find<MaterialContainer>("MaterialHolder");
        ASSERT_NE(materials, nullptr);
        for (const char* m : {"ButtonFireStrong", "ButtonFireLow", "Glitter"})
            EXPECT_NE(materials->getMaterialByName(m), nullptr) << m;
        e.shutdown();
        // Collected after shutdown but while `e` still exists, as the sections are reached through
        // it.
        report = ReportSections::of(e).collect().at("player");
    }
    EXPECT_EQ(report.at("money"), 0);
    EXPECT_EQ(report.at("distanceRecord"), 0);
    EXPECT_EQ(report.at("speedRecord"), 0);
    EXPECT_EQ(report.at("nextTargetDistance"), 100) << "RocketRed is the cheapest prize";
    // A braced list of pairs that each begin with a string becomes a JSON object. 6.25 has an
    // exact binary form, so comparing for equality is sound.
    EXPECT_EQ(report.at("attributes").at("BoosterPower"), (nlohmann::json{{"step", 1}, {"value", 6.25}}));
    EXPECT_EQ(report.at("attributes").size(), 4u);
    // Four plain strings become an array, and arrays compare in order: the same names in another
    // order would fail.
    const nlohmann::json starters = {"RocketClassic", "BoosterFlame", "ParkGreen", "PadClassic"};
    EXPECT_EQ(report.at("earnedProps"), starters);
    EXPECT_EQ(report.at("selectedProps"),
              (nlohmann::json{"RocketClassic", "BoosterFlame", "ParkGreen", "PadClassic"}));
    EXPECT_EQ(report.at("sound"),
              (nlohmann::json{{"sfx", 0.5}, {"music", 0.5}, {"sfxMute", false}, {"musicMute", false}}));
    fs::remove_all(dataDir);
}

void write(const fs::path& p, const std::string& text) {
    // An ofstream creates a file but no directories. As a temporary it closes at the end of its
    // statement, so the text is complete before the engine reads it.
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// References to kinds owned by other parts of the game are checked like typed ones: data can only
// ever connect the classes the fields are meant for.
TEST(CoreDataSet, ReferencesOfTheWrongKindAreLoadErrors) {
    const fs::path root = freshDir("wrongkind");
    // The messages name an asset by its position in this array, counted from zero: Park is [2],
    // Skin is [3], BoosterPower is [4].
    write(root / "assets" / "a.json", R"([
      { "kind": "SoundOptions", "name": "SoundOptions" },
      { "kind": "FloatVariable", "name": "Plain" },
      { "kind": "ParkTheme", "name": "Park", "BasicBlock": "@SoundOptions", "Clouds": ["@Plain"] },
      { "kind": "BoosterSkin", "name": "Skin", "TriggerEvents": ["@SoundOptions"] },
      { "kind": "BoosterPower", "name": "BoosterPower", "PayWith": "@Plain", "UpgradeStep": "one" }
    ])");
    EngineConfig cfg;
    cfg.dataRoot = root.string();
    cfg.dataDir = (root / "save").string();
    Engine e(cfg);
    installGameServices(e);
    LogCapture log;
    // Loading reports failure at the end but goes on after the first mistake, so one run gathers
    // the messages for three different assets.
    EXPECT_FALSE(e.loadData());
    const auto& errors = e.assets().errors();
    // Looks for part of a line, so the text around it, such as a file name, does not matter.
    auto has = [&](const std::string& text) {
        for (const auto& line : errors)
            if (line.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("[2].BasicBlock: asset \"SoundOptions\" is a SoundOptions, not of the field's type"));
    EXPECT_TRUE(has("[2].Clouds[0]: asset \"Plain\""));
    EXPECT_TRUE(has("[3].TriggerEvents[0]: asset \"SoundOptions\""));
    EXPECT_TRUE(has("[4].PayWith: asset \"Plain\" is a FloatVariable"));
    EXPECT_TRUE(has("[4].UpgradeStep: expected a whole number"));
    auto* park = e.assets().find<ParkTheme>("Park");
    ASSERT_NE(park, nullptr);
    EXPECT_FALSE(park->BasicBlock);
    // A rejected reference in a list keeps its slot as an empty entry, so positions still match
    // the data. Code that walks the list has to expect empty ones.
    ASSERT_EQ(park->Clouds.size(), 1u);
    EXPECT_FALSE(park->Clouds[0]);
    fs::remove_all(root);
}

} // namespace
