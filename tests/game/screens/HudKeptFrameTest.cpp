// The shipped HUD over a whole run, its settlement and the way back to the menu: in every frame the
// UI the game shows (elements kept from frame to frame where nothing changed) is the UI a frame
// built from nothing shows.
#include "../../engine/ui/FreshUiFrame.h"
#include "HudFixture.h"
#include "engine/ui/Button.h"

namespace booster::test {
namespace {

TEST_F(HudGame, EveryFrameOfARunShowsWhatAFreshFrameShows) {
    var("Idle_LastReachedDistance").setValue(100);
    IngameUIManager* hud = play();
    var("Idle_NextTargetDistance").setValue(1000);
    int frame = 0;
    auto step = [&](const char* stage) {
        const std::string scene = e.activeScene().name();
        e.frame(1.0 / 60);
        // The frame that loads the next scene was drawn before the old one went.
        if (e.activeScene().name() == scene)
            expectSameAsFresh(e, std::string(stage) + ", frame " + std::to_string(frame));
        ++frame;
    };
    for (int i = 0; i < 90; ++i) { // flying: the counters and gauges move every frame
        var("CurrentDistance").setValue(2.5f * static_cast<float>(i));
        var("CurrentVelocity").setValue(30 - 0.2f * static_cast<float>(i));
        var("CurrentAlt").setValue(static_cast<float>(i % 40));
        var("CurrentTankLoad").setValue(i % 30 == 0 ? 3.0f : 1.5f);
        if (i % 7 == 0) var("CurrentPickedUp").setValue(static_cast<float>(i));
        step("flight");
        if (HasFailure()) return;
    }
    endRun();
    Button* cont = hud->RestartButton->getComponent<Button>();
    for (int i = 0; i < 60 * 30 && !cont->interactable; ++i) {
        step("settlement");
        if (HasFailure()) return;
    }
    ASSERT_TRUE(cont->interactable);
    hud->restartScene();
    for (int i = 0; i < 120 && e.activeScene().name() != "StartMenuScene"; ++i)
        step("leaving");
    ASSERT_EQ(e.activeScene().name(), "StartMenuScene");
    for (int i = 0; i < 30; ++i)
        step("menu");
}

} // namespace
} // namespace booster::test
