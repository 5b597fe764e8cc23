// The game's save layer is each engine's own: an engine made after another, or beside it, finds
// none of the other's.
#include "game/feedback/GameServices.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/SaveHooks.h"
#include "game/core/ZepBooster.h"

#include <gtest/gtest.h>

#include <memory>

namespace booster {
namespace {

// Counters at namespace scope, which the save callbacks can reach without capturing anything.
int g_savesA = 0, g_savesB = 0;

TEST(GameServices, EachEngineKeepsItsOwnSaveLayer) {
    g_savesA = g_savesB = 0;
    {
        // The inner block destroys this engine before the next two are made, so anything found in
        // them would have outlived it.
        Engine before;
        installGameServices(before);
        EXPECT_TRUE(SaveHooks::installed(before));
    }
    Engine a, b;
    EXPECT_FALSE(SaveHooks::installed(a)) << "nothing is left over from the engine before";
    SaveHooks::install(a, {[](ZepBooster&, const std::string&) { ++g_savesA; },
                           [](ZepBooster&, const std::string&) { return SaveHooks::LoadResult::NoFile; }});
    SaveHooks::install(b, {[](ZepBooster&, const std::string&) { ++g_savesB; },
                           [](ZepBooster&, const std::string&) { return SaveHooks::LoadResult::Applied; }});
    // The player belongs to `a`, yet it is saved through `b` as well: the current engine picks the
    // save layer, not the one that made the asset.
    ZepBooster* player = a.assets().create<ZepBooster>("PlayerZepBooster");

    a.makeCurrent();
    SaveHooks::savePlayer(*player);
    EXPECT_EQ(SaveHooks::loadPlayer(*player), SaveHooks::LoadResult::NoFile);
    b.makeCurrent();
    SaveHooks::savePlayer(*player);
    SaveHooks::savePlayer(*player);
    // The two layers return different results, which shows whose load callback ran.
    EXPECT_EQ(SaveHooks::loadPlayer(*player), SaveHooks::LoadResult::Applied);
    EXPECT_EQ(g_savesA, 1);
    EXPECT_EQ(g_savesB, 2);
}

TEST(GameServices, AnEngineWithoutASaveLayerSaysSoOnceItself) {
    // The second round shows that the warning is remembered per engine: a flag shared by the
    // process would leave its log empty.
    for (int i = 0; i < 2; ++i) {
        Engine e;
        ZepBooster* player = e.assets().create<ZepBooster>("PlayerZepBooster");
        LogCapture log;
        SaveHooks::savePlayer(*player);
        SaveHooks::savePlayer(*player);
        // Two saves, one warning: the second save stays silent.
        EXPECT_EQ(log.count(LogLevel::Warning), 1) << "engine " << i;
    }
}

} // namespace
} // namespace booster
