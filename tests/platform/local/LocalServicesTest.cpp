/*
 * Exercises the local ad, analytics and attribution services against a real Engine whose data
 * folder is a temporary one made for the test. Time moves only when a test calls frame(), so ad
 * results are checked both before and after a frame to pin down when the callback runs. Analytics
 * and attribution are checked through what they leave behind: a file of JSON lines, a report
 * section, a marker file and log lines.
 */
#include "platform/local/LocalServices.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using namespace booster;
namespace fs = std::filesystem;

namespace {

class LocalServicesTest : public ::testing::Test {
  protected:
    // The process id keeps two test programs running at once out of each other's folder. Tests
    // within one process share the path, so SetUp empties it first.
    fs::path dir = fs::temp_directory_path() / ("booster_local_" + std::to_string(::getpid()));
    std::unique_ptr<Engine> e;
    void SetUp() override {
        fs::remove_all(dir);
        EngineConfig cfg;
        cfg.dataDir = dir.string();
        e = std::make_unique<Engine>(cfg);
    }
    void TearDown() override {
        // The engine goes before the folder it was configured to use.
        e.reset();
        fs::remove_all(dir);
    }
};

TEST_F(LocalServicesTest, ARewardedVideoFinishesAfterItsCountdownOnTheFrameLoop) {
    LocalAdService ads(*e, 0.5f);
    EXPECT_FALSE(ads.isReady("rewardedVideo"));
    ads.initialize("3948127");
    EXPECT_TRUE(ads.isInitialized());
    EXPECT_TRUE(ads.isReady("rewardedVideo"));

    std::vector<ShowResult> results;
    ads.show("", [&](ShowResult r) { results.push_back(r); });
    EXPECT_TRUE(results.empty()) << "never from inside show()";
    ASSERT_NE(ads.overlay(), nullptr);
    auto* countdown = ads.overlay()->transform().find("Countdown")->gameObject().getComponent<Text>();
    // Half a second still to run is shown as 1, so a part of a second counts as a whole one.
    EXPECT_EQ(countdown->text, "Reward in 1");
    EXPECT_FALSE(ads.isReady("rewardedVideo")) << "busy while playing";
    std::vector<ShowResult> second;
    ads.show("", [&](ShowResult r) { second.push_back(r); });
    // This frame delivers the second request's failure while the first video, only 1/60 s into its
    // 0.5 s, plays on.
    e->frame(1.0 / 60);
    EXPECT_EQ(second, (std::vector<ShowResult>{ShowResult::Failed}));
    EXPECT_TRUE(results.empty());
    // With the frame above this makes 41/60 s, about 0.68 s, which is past the 0.5 s countdown.
    for (int i = 0; i < 40; ++i)
        e->frame(1.0 / 60);
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Finished}));
    EXPECT_TRUE(ads.isReady("rewardedVideo"));
    e->frame(1.0 / 60);
    EXPECT_EQ(e->find("RewardedVideo"), nullptr) << "the overlay is gone";
}

TEST_F(LocalServicesTest, ClosingTheVideoEarlySkipsIt) {
    LocalAdService ads(*e, 5.0f);
    ads.initialize("3948127");
    std::vector<ShowResult> results;
    ads.show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
    e->frame(1.0 / 60);
    auto* close = ads.overlay()->transform().find("Close")->gameObject().getComponent<Button>();
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->press());
    // Pressing Close only settles the outcome; the callback waits for the next frame, as it does
    // for a finished video.
    EXPECT_TRUE(results.empty());
    e->frame(1.0 / 60);
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Skipped}));
}

TEST_F(LocalServicesTest, AnalyticsAppendsOneJsonLinePerEvent) {
    LocalAnalyticsService analytics(*e);
    analytics.customEvent("Rewarded_2XNow");
    // One frame between the two events lets the second line show frame 1.
    e->frame(1.0 / 60);
    analytics.customEvent("InGameMoney_BoosterPower_10.2");
    std::ifstream in(analytics.path());
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].at("event"), "Rewarded_2XNow");
    EXPECT_EQ(lines[1].at("event"), "InGameMoney_BoosterPower_10.2");
    EXPECT_EQ(lines[1].at("frame"), 1);
}

TEST_F(LocalServicesTest, TheAnalyticsSectionCountsEventsAndKeepsTheLastTwentyOldestFirst) {
    LocalAnalyticsService analytics(*e);
    for (int i = 1; i <= 25; ++i)
        analytics.customEvent("E" + std::to_string(i));
    const nlohmann::json r = ReportSections::of(*e).collect()["analytics"];
    EXPECT_EQ(r["sent"], 25);
    ASSERT_EQ(r["last"].size(), 20u);
    // Of 25 events the last 20 are kept, so the oldest is number 25 - 20 + 1 = 6.
    EXPECT_EQ(r["last"].front(), "E6");
    EXPECT_EQ(r["last"].back(), "E25");
}

TEST_F(LocalServicesTest, AttributionMarksTheFirstLaunchOnly) {
    AttributionConfig cfg;
    cfg.appToken = "k2m9x4p7q1zt";
    cfg.sendInBackground = true;
    LogCapture log;
    {
        LocalAttributionService first(*e);
        first.start(cfg);
        // The marker file may exist by now, yet the same object must go on reporting a first
        // launch.
        first.start(cfg); // a later scene of the same launch
        EXPECT_TRUE(first.firstLaunch());
        EXPECT_TRUE(fs::exists(first.markerPath()));
    }
    // A new object on the same data folder stands for the next launch, which finds the marker left
    // by the first.
    LocalAttributionService relaunch(*e);
    relaunch.start(cfg);
    EXPECT_FALSE(relaunch.firstLaunch());
    const std::string line = "Attribution start: token k2m9x4p7q1zt, production, background sending";
    EXPECT_EQ(log.count(line + ", first launch"), 2);
    // The count is 1 and not 3, so the capture matches whole messages: the two longer first-launch
    // lines are not included.
    EXPECT_EQ(log.count(line), 1);
}

TEST_F(LocalServicesTest, LocalServicesRegisterAndUnregister) {
    {
        LocalServices services(*e);
        EXPECT_EQ(e->service<AdService>(), &services.ads);
        EXPECT_EQ(e->service<AnalyticsService>(), &services.analytics);
        EXPECT_EQ(e->service<AttributionService>(), &services.attribution);
    }
    EXPECT_EQ(e->service<AdService>(), nullptr);
}

} // namespace
