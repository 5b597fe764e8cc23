// The daily flight in the shipped game, played from the menu's DAILY button: it flies the day's
// park on base upgrades, is paid as a normal run, and leaves the player's own upgrades and park
// in play and in the save file.
#include "game/daily/DailyFlight.h"
#include "TestDataFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/TapTarget.h"
#include "game/core/FloatVariable.h"
#include "game/core/PropBase.h"
#include "game/core/Upgradableproperty.h"
#include "game/core/ZepBooster.h"
#include "game/feedback/GameServices.h"
#include "game/replay/DailyRules.h"
#include "game/replay/ReplayRecorder.h"
#include "platform/local/LocalAdService.h"
#include "platform/null/NullBackends.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace booster {
namespace {

namespace fs = std::filesystem;

EngineConfig config(const std::string& dataDir) {
    EngineConfig c;
    c.dataRoot = BOOSTER_SOURCE_DIR "/data";
    c.dataDir = dataDir;
    return c;
}

ZepBooster* playerOf(Engine& e) {
    return e.assets().find<ZepBooster>("PlayerZepBooster");
}

PropBase* selectedPark(ZepBooster& p) {
    return p.getSelectedPropOfType(ParkTheme::staticKind());
}

struct Seen {
    int powerStepInRun = 0;
    std::string parkInRun;
    float moneyBefore = 0, moneyAfter = 0;
};

TEST(DailyFlight, FliesTheDaysParkOnBaseUpgradesAndLeavesThePlayersOwnInPlayAndInTheSave) {
    const std::string dir = (test::testDataHome() / "daily").string();
    Seen seen;
    std::string day, dayPark, ownPark;
    {
        Engine e(config(dir));
        installNullBackends(e);
        installGameServices(e);
        LocalAdService ads(e, 5);
        e.setService<AdService>(&ads);
        ASSERT_TRUE(e.loadData());
        DailyFlight daily(e, "", "TESTER");
        ReplayRecorder recorder(e, "test", "StartMenuScene");
        daily.attach(recorder);
        e.enableAssets("StartMenuScene");
        ZepBooster* p = playerOf(e);
        ASSERT_TRUE(p);
        // A player with power bought up to level 6 and money in the bank.
        Upgradableproperty* power = p->getAttributeByName("BoosterPower");
        power->UpgradeStep = 6;
        power->currentValue = 3.0f;
        p->findVariable("Idle_TotalPoints")->setValue(500);
        seen.moneyBefore = 500;
        day = daily.today();
        dayPark = DailyRules::parkOf(*p, day)->name();
        // The player's own park is never the day's here, so that putting it back shows.
        for (PropBase* park : p->getPropsOfType(ParkTheme::staticKind()))
            if (park->name() != dayPark)
                for (auto& slot : p->_Data_SelectedProps)
                    if (slot && slot->kind().isA(ParkTheme::staticKind())) slot = park;
        ownPark = selectedPark(*p)->name();
        ASSERT_NE(ownPark, dayPark);
        ASSERT_TRUE(e.loadSceneNow("StartMenuScene"));

        InputScript input;
        std::string err;
        ASSERT_TRUE(input.load(BOOSTER_SOURCE_DIR "/tools/content/scripts/daily-run.json", err)) << err;
        input.setTapFinder(findTapTarget);
        while (e.time().time < 40) {
            input.feed(e.input(), e.time().unscaledTime + 1.0 / 60, static_cast<float>(e.screenWidth()),
                       static_cast<float>(e.screenHeight()));
            e.frame(1.0 / 60);
            if (!daily.flying().empty()) {
                seen.powerStepInRun = power->UpgradeStep;
                seen.parkInRun = selectedPark(*p)->name();
            }
        }
        EXPECT_EQ(e.activeScene().name(), "StartMenuScene");
        EXPECT_EQ(power->UpgradeStep, 6);
        EXPECT_EQ(power->currentValue, 3.0f);
        EXPECT_EQ(selectedPark(*p)->name(), ownPark);
        seen.moneyAfter = p->findVariable("Idle_TotalPoints")->value();
        EXPECT_EQ(daily.client().queued(), 1u);
        e.shutdown();
        e.setService<AdService>(nullptr);
    }
    EXPECT_EQ(seen.powerStepInRun, 1);
    EXPECT_EQ(seen.parkInRun, dayPark);
    EXPECT_GT(seen.moneyAfter, seen.moneyBefore); // settled and paid as any run

    // The queued run is the day's flight as the board checks it.
    std::string queued;
    for (const auto& f : fs::directory_iterator(dir + "/daily/queue"))
        queued = f.path().string();
    ReplayFile run;
    std::string err;
    ASSERT_TRUE(run.load(queued, err)) << err;
    EXPECT_EQ(run.daily, day);
    EXPECT_EQ(run.random, DailyRules::startRandom(day));
    for (const auto& a : run.attributes)
        EXPECT_EQ(a.step, 1) << a.name;
    EXPECT_TRUE(run.final.ended);

    // What the save file holds: the player's own upgrades and park, and the money paid.
    Engine e(config(dir));
    installNullBackends(e);
    installGameServices(e);
    ASSERT_TRUE(e.loadData());
    e.enableAssets("StartMenuScene");
    ZepBooster* p = playerOf(e);
    EXPECT_EQ(p->getAttributeByName("BoosterPower")->UpgradeStep, 6);
    EXPECT_EQ(selectedPark(*p)->name(), ownPark);
    EXPECT_EQ(p->findVariable("Idle_TotalPoints")->value(), seen.moneyAfter);
    e.shutdown();
}

} // namespace
} // namespace booster
