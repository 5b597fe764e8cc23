// The run meter on the shipped game scene: flight frames from the launch to the end of the run, the
// frames with the rocket out of the camera's view or over ground no row is built on, and the
// run's and the settlement's length, as the report's keys show them.
#include "game/screens/RunMeter.h"
#include "HudFixture.h"
#include "engine/core/Report.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/core/GameManagerMaster.h"
#include "game/flight/CameraFollow.h"
#include "game/flight/FlightControls.h"
#include "game/world/ParkLevelManager.h"

namespace booster::test {
namespace {

class RunMeterTest : public HudGame {
  protected:
    GameObject& rocket() { return *player().getMainObject(); }
    Rigidbody& body() { return *rocket().getComponent<Rigidbody>(); }
    void launch() { rocket().getComponent<FlightControls>()->fire(); }
    nlohmann::json report() { return ReportSections::of(e).collect(); }
    ParkLevelManager& level() {
        return *dynamic_cast<ParkLevelManager*>(player().getGameManager()->levelManager.get());
    }
    // Holds the rocket at `at` for the next frames, moving too slowly to go anywhere, too fast to rest.
    void holdAt(const Vec3& at, int n) {
        for (int i = 0; i < n; ++i) {
            body().setPosition(at);
            body().setVelocity(Vec3(0, 0, 5));
            frames(1);
        }
    }
};

TEST_F(RunMeterTest, FlightFramesRunFromTheLaunchToTheEndAndTheSettlementToLeavingTheScene) {
    IngameUIManager* hud = play();
    frames(30);
    nlohmann::json r = report();
    EXPECT_EQ(r["flight"]["frames"], 0) << "on the pad nothing is flight";
    EXPECT_TRUE(r["run"]["launchToEndSeconds"].is_null());

    launch();
    const double launchedAt = e.time().time;
    frames(120);
    r = report();
    EXPECT_NEAR(r["flight"]["frames"].get<double>(), 120, 1);
    EXPECT_EQ(r["flight"]["offscreenFrames"], 0) << "a launch from the pad stays in view";
    EXPECT_TRUE(r["run"]["launchToEndSeconds"].is_null()) << "the run has not ended";

    endRun(); // the rocket comes to rest: half a second later the run ends
    ASSERT_TRUE(hud->end);
    const double endedAt = e.time().time;
    const double flightFrames = report()["flight"]["frames"].get<double>();
    EXPECT_GT(flightFrames, 120 + 25) << "the rest before the end is flight";
    frames(60);
    r = report();
    EXPECT_NEAR(r["flight"]["frames"].get<double>(), flightFrames, 1) << "frames after the end are no flight";
    EXPECT_NEAR(r["run"]["launchToEndSeconds"].get<double>(), endedAt - launchedAt, 2.0 / 60);
    EXPECT_TRUE(r["settlement"]["seconds"].is_null()) << "the scene has not been left";

    const double leftAt = e.time().unscaledTime;
    ASSERT_TRUE(e.loadSceneNow("StartMenuScene"));
    r = report();
    EXPECT_NEAR(r["settlement"]["seconds"].get<double>(), leftAt - endedAt, 2.0 / 60);
    EXPECT_NEAR(r["flight"]["frames"].get<double>(), flightFrames, 1)
        << "the run's figures stay after its scene";
    EXPECT_EQ(problems(), "");
}

TEST_F(RunMeterTest, CountsFramesOutOfViewAndOverUnbuiltGround) {
    play();
    launch();
    frames(2);
    body().useGravity = false;
    const Vec3 start = rocket().transform().position();
    // The camera stands still (its follow keeps the rocket in view): far above it the rocket is out of view.
    Camera::main()->getComponent<CameraFollow>()->setEnabled(false);
    holdAt(start + Vec3(0, 400, 0), 30);
    nlohmann::json r = report();
    EXPECT_EQ(r["flight"]["offscreenFrames"], 30);
    EXPECT_EQ(r["flight"]["overUnbuiltFrames"], 0);
    holdAt(start, 10);
    EXPECT_EQ(report()["flight"]["offscreenFrames"], 30) << "back in view";

    // The newest row's far edge behind the rocket, as when the park has not been built out so far:
    // over unbuilt ground for as long as it stays so.
    ParkLevelManager& lm = level();
    const float built = lm.LastBlockZCenter;
    lm.LastBlockZCenter = start.z - lm.BlockWidth;
    holdAt(start, 12);
    lm.LastBlockZCenter = built;
    holdAt(start, 5);
    EXPECT_EQ(report()["flight"]["overUnbuiltFrames"], 12);
}

TEST(RunMeterView, APointIsInViewOnlyOnTheScreenAndInFrontOfTheCamera) {
    Engine e;
    GameObject* g = e.createGameObject("Camera");
    auto* cam = g->addComponent<Camera>();
    g->transform().setPosition(Vec3(0, 0, 0)); // looking along +z
    const struct {
        Vec3 point;
        bool inView;
    } cases[] = {{{0, 0, 10}, true}, {{0, 0, -10}, false},  {{0, 50, 10}, false},
                 {{0, 5, 10}, true}, {{0, 0, 0.1f}, false}, {{0, 0, 5000}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(RunMeter::inView(*cam, c.point), c.inView)
            << c.point.x << "," << c.point.y << "," << c.point.z;
}

} // namespace
} // namespace booster::test
