// Whole runs of the shipped game, driven by the input scripts in tools/content/scripts: from the
// menu's START through the flight, the end of the run, the prize panel and the settlement back to
// the menu, with the money that reaches the save file.
#include "TestDataFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/ui/TapTarget.h"
#include "game/core/FloatVariable.h"
#include "game/core/PropBase.h"
#include "game/core/SaveHooks.h"
#include "game/core/ZepBooster.h"
#include "game/feedback/GameServices.h"
#include "platform/local/LocalAdService.h"
#include "platform/null/NullBackends.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace booster {
namespace {

struct RunResult {
    std::vector<std::string> scenes;
    nlohmann::json settlement;
    float money = 0;
    std::string problems; // the error and warning lines
};

EngineConfig config(const std::string& dataDir) {
    EngineConfig c;
    c.dataRoot = BOOSTER_SOURCE_DIR "/data";
    c.dataDir = dataDir;
    return c;
}

// Plays `script` (a file of tools/content/scripts, or the script's own text when it starts with
// "{") from the menu for up to `seconds` at 60 frames a second, as booster --headless --script
// does, with the local rewarded video (of `videoSeconds`).
RunResult play(const std::string& dataDir, const std::string& script, double seconds,
               float videoSeconds = 5) {
    LogCapture log;
    RunResult out;
    {
        Engine e(config(dataDir));
        installNullBackends(e);
        installGameServices(e);
        LocalAdService ads(e, videoSeconds);
        e.setService<AdService>(&ads);
        e.addSceneLoaded([&out](Scene& s) { out.scenes.push_back(s.name()); });
        EXPECT_TRUE(e.loadData());
        e.enableAssets("StartMenuScene");
        EXPECT_TRUE(e.loadSceneNow("StartMenuScene"));
        InputScript input;
        std::string err;
        if (!script.empty() && script[0] == '{')
            EXPECT_TRUE(input.parse(script, "script", err)) << err;
        else
            EXPECT_TRUE(input.load(BOOSTER_SOURCE_DIR "/tools/content/scripts/" + script, err)) << err;
        input.setTapFinder(findTapTarget);
        while (e.time().time < seconds) {
            input.feed(e.input(), e.time().unscaledTime + 1.0 / 60, static_cast<float>(e.screenWidth()),
                       static_cast<float>(e.screenHeight()));
            e.frame(1.0 / 60);
        }
        out.settlement = ReportSections::of(e).collect()["settlement"];
        e.shutdown();
        e.setService<AdService>(nullptr);
    }
    // What the save file holds: a fresh start reads it.
    {
        Engine e(config(dataDir));
        installNullBackends(e);
        installGameServices(e);
        EXPECT_TRUE(e.loadData());
        e.enableAssets("StartMenuScene");
        out.money =
            e.assets().find<ZepBooster>("PlayerZepBooster")->findVariable("Idle_TotalPoints")->value();
        e.shutdown();
    }
    for (const auto& l : log.lines())
        if (l.level != LogLevel::Info) out.problems += l.text + "\n";
    return out;
}

std::string freshDir(const char* name) {
    const std::string dir = ::booster::test::testDataHome().string() + "/run_settlement_" + name;
    std::filesystem::remove_all(dir);
    return dir;
}

std::vector<std::string> titles(const nlohmann::json& s) {
    std::vector<std::string> t;
    for (const auto& p : s["payouts"])
        t.push_back(p["title"]);
    return t;
}

double sumOfCeils(const nlohmann::json& s) {
    double m = 0;
    for (const auto& p : s["payouts"])
        m += std::ceil(p["amount"].get<double>());
    return m;
}

const std::vector<std::string> kRoundTrip = {"StartMenuScene", "GameScene", "StartMenuScene"};

// A save in which every prize is earned: the flight of full-run.json then wins none, and the
// settlement runs without a prize panel (the ladder of prize distances may change; this does not).
void prizesTaken(const std::string& dataDir) {
    Engine e(config(dataDir));
    installNullBackends(e);
    installGameServices(e);
    ASSERT_TRUE(e.loadData());
    e.enableAssets("StartMenuScene");
    auto* player = e.assets().find<ZepBooster>("PlayerZepBooster");
    const auto catalogue = player->_Data_Props;
    for (const auto& prop : catalogue) {
        const auto& earned = player->_Data_EarnedProps;
        if (std::none_of(earned.begin(), earned.end(), [&](const auto& e) { return e.get() == prop.get(); }))
            player->_Data_EarnedProps.emplace_back(prop.get());
    }
    SaveHooks::savePlayer(*player);
    e.shutdown();
}

// The flight of full-run.json: launch and two boosts; the rocket comes to rest at 406.3 m after
// about 15.4 s, with 20 picked up and both records new.
std::string flightThen(const std::string& events) {
    return R"({"events": [
        {"at": 0.5, "type": "tap", "on": "text:START"},
        {"at": 2.0, "type": "press", "x": 0.5, "y": 0.45}, {"at": 2.2, "type": "release"},
        {"at": 3.0, "type": "press", "x": 0.5, "y": 0.45}, {"at": 3.2, "type": "release"},
        {"at": 3.5, "type": "press", "x": 0.5, "y": 0.45}, {"at": 3.7, "type": "release"},
        )" +
           events + "]}";
}

} // namespace

TEST(RunSettlement, AFirstRunPaysEverySourceTakesThePrizeAndSavesTheMoney) {
    const std::string dir = freshDir("first");
    const RunResult first = play(dir, "full-run.json", 60);
    EXPECT_EQ(first.scenes, kRoundTrip);
    const nlohmann::json& s = first.settlement;
    EXPECT_TRUE(s["ended"]);
    EXPECT_FALSE(s["speedUp"]);
    EXPECT_EQ(s["prizePanelShown"], 1);
    EXPECT_EQ(titles(s),
              (std::vector<std::string>{"Distance", "Picked Up", "Dist. Record", "Speed. Record"}));
    // money = ceil(distance) + ceil(picked up) + ceil(2 x distance record) + ceil(speed record)
    const auto& p = s["payouts"];
    EXPECT_FLOAT_EQ(p[2]["amount"].get<float>(), 2 * p[0]["amount"].get<float>()); // the record is this run
    EXPECT_EQ(first.money, sumOfCeils(s));
    EXPECT_EQ(s["moneyAdded"].get<double>(), sumOfCeils(s));
    EXPECT_EQ(first.problems, "");

    // A second, weaker run beats neither record: no bonus, and the money adds up.
    const RunResult second = play(dir, "weak-run.json", 60);
    EXPECT_EQ(second.scenes, kRoundTrip);
    EXPECT_EQ(second.settlement["prizePanelShown"], 0);
    const auto t = titles(second.settlement);
    EXPECT_EQ(std::count(t.begin(), t.end(), "Dist. Record"), 0);
    EXPECT_EQ(std::count(t.begin(), t.end(), "Speed. Record"), 0);
    EXPECT_EQ(second.money, first.money + sumOfCeils(second.settlement));
    EXPECT_EQ(second.problems, "");
}

TEST(RunSettlement, AVideoFinishedBeforeTheEndDoublesTheExactTotalAndLeavesWithoutContinue) {
    const RunResult run = play(freshDir("video"), "video-before-end.json", 40, 0.5f);
    EXPECT_EQ(run.scenes, kRoundTrip);
    const nlohmann::json& s = run.settlement;
    EXPECT_TRUE(s["speedUp"]);
    EXPECT_EQ(s["prizePanelShown"], 0);
    double exact = 0;
    for (const auto& p : s["payouts"]) {
        EXPECT_EQ(p["paid"], p["amount"]) << p["title"]; // fast payouts move the exact amount
        exact += p["amount"].get<double>();
    }
    EXPECT_GT(exact, 0);
    EXPECT_NEAR(run.money, 2 * exact, 1e-3);
    EXPECT_NEAR(s["moneyAdded"].get<double>(), 2 * exact, 1e-3);
    EXPECT_EQ(run.problems, "");
}

// When a rewarded video finishes decides what the run pays: nothing doubled without one; before
// the end, the whole run counted fast and doubled; during a payout, what was counted stays (each
// payout done at its own pace is rounded up), the rest is counted as it is, and the whole is
// doubled; after the tally, the total doubled, added by CONTINUE. The video's length puts its end
// in the moment named (the flight is the same in every row); `slow` is the number of payouts done
// at their own pace before it ends. What reaches the save is what the report says was added.
TEST(RunSettlement, AVideoFinishedAtAnyMomentDoublesTheWholeRunOnceAndTheSaveHoldsIt) {
    const std::string doubleNow = R"({"at": 4.0, "type": "tap", "on": "click:IngameUIManager.Now2X"})";
    const std::string collect =
        R"({"at": 12, "type": "tap", "on": "click:IngameUIManager.collect", "timeout": 60})";
    const std::string cont =
        R"({"at": 12, "type": "tap", "on": "click:IngameUIManager.restartScene", "timeout": 60})";
    const std::string contLater = R"({"at": 40, "type": "tap", "on": "click:IngameUIManager.restartScene"})";
    const struct {
        const char* moment;
        std::string events;
        float videoSeconds;
        int slow; // -1: no video
    } rows[] = {
        {"none", cont, 5, -1},
        {"before the end", doubleNow, 1, 0},
        {"during Distance", doubleNow, 7, 0},
        {"during Picked Up", collect, 1, 1},
        {"during Dist. Record", collect, 5, 2},
        {"during Speed. Record", collect, 10, 3},
        {"after the tally", collect + "," + contLater, 15, 4},
    };
    std::printf("%-22s %6s %12s %12s\n", "video", "length", "moneyAdded", "saved money");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.moment);
        const std::string dir = freshDir("moment");
        prizesTaken(dir);
        const RunResult run = play(dir, flightThen(row.events), 50, row.videoSeconds);
        EXPECT_EQ(run.scenes, kRoundTrip);
        EXPECT_EQ(run.problems, "");
        const nlohmann::json& s = run.settlement;
        EXPECT_EQ(s["speedUp"], row.slow >= 0);
        EXPECT_EQ(s["prizePanelShown"], 0);
        ASSERT_EQ(titles(s),
                  (std::vector<std::string>{"Distance", "Picked Up", "Dist. Record", "Speed. Record"}));
        double expected = 0;
        for (int i = 0; i < 4; ++i) {
            const double amount = s["payouts"][i]["amount"].get<double>();
            const bool atOwnPace = row.slow < 0 || i < row.slow;
            const double paid = atOwnPace ? std::ceil(amount) : amount;
            EXPECT_NEAR(s["payouts"][i]["paid"].get<double>(), paid, 1e-3) << s["payouts"][i]["title"];
            expected += paid;
        }
        if (row.slow >= 0) expected *= 2;
        EXPECT_NEAR(s["moneyAdded"].get<double>(), expected, 1e-2);
        EXPECT_NEAR(s["total"].get<double>(), expected, 1e-2);
        EXPECT_EQ(run.money, s["moneyAdded"].get<float>()) << "the save holds what was added, once";
        std::printf("%-22s %5.0fs %12.3f %12.3f\n", row.moment, row.videoSeconds,
                    s["moneyAdded"].get<double>(), run.money);
    }
}

} // namespace booster
