#pragma once
// The shipped game scene with recording ad and analytics services: the HUD as it is authored.
#include "../../fakes/RecordingServices.h"
#include "TestDataFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/core/FloatVariable.h"
#include "game/core/ZepBooster.h"
#include "game/feedback/GameServices.h"
#include "game/screens/IngameUIManager.h"
#include "platform/null/NullBackends.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace booster::test {

class HudGame : public ::testing::Test {
  protected:
    LogCapture log;
    Engine e{config()};
    fakes::FakeAdService ads;
    fakes::FakeAnalytics analytics;

    static EngineConfig config() {
        EngineConfig c;
        c.dataRoot = BOOSTER_SOURCE_DIR "/data";
        c.dataDir = ::booster::test::testDataHome().string() + "/hud_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(c.dataDir); // a fresh player: no save from an earlier run
        return c;
    }
    void SetUp() override {
        installNullBackends(e);
        installGameServices(e);
        e.setService<AdService>(&ads);
        e.setService<AnalyticsService>(&analytics);
        ASSERT_TRUE(e.loadData());
        e.enableAssets("GameScene");
    }
    void TearDown() override {
        e.setService<AdService>(nullptr);
        e.setService<AnalyticsService>(nullptr);
    }
    // Loads the game scene and runs its first frames (the HUD starts).
    IngameUIManager* play() {
        EXPECT_TRUE(e.loadSceneNow("GameScene"));
        frames(2);
        IngameUIManager* hud = e.findObjectOfType<IngameUIManager>();
        EXPECT_NE(hud, nullptr);
        return hud;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            e.frame(1.0 / 60);
    }
    template <class F> bool runUntil(F done, int maxFrames = 60 * 60) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            e.frame(1.0 / 60);
        }
        return done();
    }
    ZepBooster& player() { return *e.assets().find<ZepBooster>("PlayerZepBooster"); }
    FloatVariable& var(const std::string& name) { return *player().findVariable(name); }
    // Empties the tank and brings the rocket to rest: the end of the run, once the rest has lasted
    // (the HUD ends the run in the frame that sees it).
    void endRun() {
        var("CurrentTankLoad").setValue(0);
        var("CurrentVelocity").setValue(0.5f);
        GameObject* rocket = player().getMainObject();
        if (Rigidbody* rb = rocket ? rocket->getComponent<Rigidbody>() : nullptr) {
            rb->useGravity = true; // launched
            rb->isKinematic = true;
            rb->setVelocity(Vec3(0, 0, 0));
        }
        IngameUIManager* hud = e.findObjectOfType<IngameUIManager>();
        runUntil([&] { return !hud || hud->end; }, 120);
    }
    std::string problems() const {
        std::string s;
        for (const auto& l : log.lines())
            if (l.level != LogLevel::Info) s += l.text + "\n";
        return s;
    }
};

} // namespace booster::test
