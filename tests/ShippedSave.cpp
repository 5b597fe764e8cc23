/*
 * Starts an engine on null backends with the source tree's data, adds the prizes the player lacks,
 * and writes the save through SaveHooks into the given folder.
 */
#include "ShippedSave.h"

#include "engine/core/Engine.h"
#include "game/core/PropBase.h"
#include "game/core/SaveHooks.h"
#include "game/core/ZepBooster.h"
#include "game/feedback/GameServices.h"
#include "platform/null/NullBackends.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace booster::test {

void saveWithEveryPrizeEarned(const std::string& dataDir) {
    EngineConfig c;
    c.dataRoot = BOOSTER_SOURCE_DIR "/data";
    c.dataDir = dataDir;
    Engine e(c);
    installNullBackends(e);
    installGameServices(e);
    // A failed ASSERT returns from this function only; the calling test goes on.
    ASSERT_TRUE(e.loadData());
    e.enableAssets("StartMenuScene");
    auto* player = e.assets().find<ZepBooster>("PlayerZepBooster");
    ASSERT_NE(player, nullptr);
    const auto catalogue = player->_Data_Props;
    for (const auto& prop : catalogue) {
        const auto& earned = player->_Data_EarnedProps;
        // Compared by identity, so a prize already held is not added twice.
        if (std::none_of(earned.begin(), earned.end(), [&](const auto& e) { return e.get() == prop.get(); }))
            player->_Data_EarnedProps.emplace_back(prop.get());
    }
    SaveHooks::savePlayer(*player);
    e.shutdown();
}

} // namespace booster::test
