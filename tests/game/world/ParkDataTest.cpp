// The authored park: every theme is buildable, the game scene builds its rows and the run report
// carries the park's keys.
#include "engine/core/Engine.h"
#include "engine/core/Report.h"
#include "game/core/PropBase.h"
#include "game/feedback/GameServices.h"
#include "game/feedback/PoolManager.h"
#include "game/world/BarrierBlockHolder.h"
#include "game/world/ParkLevelManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace booster {
namespace {

TEST(ParkData, TheGameSceneBuildsTheParkFromTheSelectedTheme) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes that run at the same time out of each
    // other's data.
    const fs::path dataDir = fs::temp_directory_path() / ("booster_park_" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    EngineConfig cfg;
    cfg.dataRoot = BOOSTER_SOURCE_DIR "/data";
    cfg.dataDir = dataDir.string();
    // Declared outside the block so that the report outlives the engine, which is gone before the
    // checks and before the directory is removed.
    nlohmann::json run;
    {
        Engine e(cfg);
        installGameServices(e);
        ASSERT_TRUE(e.loadData()) << (e.assets().errors().empty() ? "" : e.assets().errors()[0]);
        std::vector<ParkTheme*> themes;
        e.assets().findAll(themes);
        ASSERT_FALSE(themes.empty());
        for (ParkTheme* t : themes) {
            // A theme that lacks one of these parts could not fill the matching pool, so each
            // loaded theme is checked, not just the selected one.
            EXPECT_NE(t->BasicBlock.as<BarrierBlockHolder>(), nullptr) << t->name();
            EXPECT_FALSE(t->CenterBlocks.empty()) << t->name();
            EXPECT_FALSE(t->sideBlocks.empty()) << t->name();
            EXPECT_FALSE(t->levelCollectables.empty()) << t->name();
            EXPECT_FALSE(t->Clouds.empty()) << t->name();
        }
        const std::string game = e.buildScenes().at(1);
        // The scene's assets have to be enabled before the scene is loaded. Scene 1 of the build
        // list is the game scene.
        e.enableAssets(game);
        ASSERT_TRUE(e.loadSceneNow(game));
        e.frame(1.0 / 60);
        auto* lm = e.assets().find<ParkLevelManager>("LevelManagerZepBooster");
        ASSERT_NE(lm, nullptr);
        // After one frame the booster has not moved far enough to need a new row, so only the rows
        // of the load are counted.
        EXPECT_EQ(lm->runStats().rowsBuilt, lm->DeptBlockCount);
        // Collected while the engine still runs, since the numbers come from its live objects.
        run = ReportSections::of(e).collect().at("run");
        e.shutdown();
    }
    for (const char* k :
         {"distance", "pickedUp", "tankLoad", "velocity", "altitude", "pullbacks", "pullbackTotal", "maxAbsZ",
          "maxAbsCoordinate", "rowsBuilt", "pools", "launchToEndSeconds"})
        EXPECT_TRUE(run.contains(k)) << k;
    // Exactly the twelve keys above: a key added to the report must be added to the list as well.
    EXPECT_EQ(run.size(), 12u) << run.dump();
    for (const char* p : {"SideBlocks", "CenterBlocks", "BasicBlocks", "CollectablesPool", "Clouds"}) {
        ASSERT_TRUE(run["pools"].contains(p)) << p;
        EXPECT_GT(run["pools"][p]["live"].get<int>(), 0) << p;
    }
    fs::remove_all(dataDir);
}

} // namespace
} // namespace booster
