// Every control of the shipped screens is big enough for a finger on a small phone: at least 44 CSS
// px a side on a 360 x 640 screen and on a 412 x 915 one (a window of that many pixels draws the
// canvas as a phone of that many CSS pixels does), slider knobs included. Each screen is opened as
// the player opens it, then every control that can take a tap is measured.
#include "TestDataFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/core/GameSettings.h"
#include "game/feedback/GameServices.h"
#include "game/screens/IngameUIManager.h"
#include "game/screens/PauseMenu.h"
#include "platform/null/NullBackends.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace booster {
namespace {

constexpr float kFinger = 44; // pixels of the screens below, CSS pixels of a phone

struct Screen {
    int width, height;
};

class TouchTargets : public ::testing::TestWithParam<Screen> {
  protected:
    LogCapture log;
    Engine e{config()};
    GameSettings settings;

    EngineConfig config() const {
        EngineConfig c;
        c.dataRoot = BOOSTER_SOURCE_DIR "/data";
        c.screenWidth = GetParam().width;
        c.screenHeight = GetParam().height;
        c.dataDir = ::booster::test::testDataHome().string() + "/touch_" + std::to_string(GetParam().width);
        std::filesystem::remove_all(c.dataDir);
        return c;
    }
    void SetUp() override {
        installNullBackends(e);
        installGameServices(e);
        e.setService<GameSettings>(&settings);
        ASSERT_TRUE(e.loadData());
        e.enableAssets(e.buildScenes().front());
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            e.frame(1.0 / 60);
    }
    void press(const char* path) {
        GameObject* g = e.findPath(path);
        ASSERT_NE(g, nullptr) << path;
        g->getComponent<Button>()->press();
        run(2);
    }
    // Every control that can take a tap now, and every slider's knob: "what: W x H" when smaller.
    std::vector<std::string> tooSmall(const std::string& screen) {
        std::vector<std::string> out;
        auto measure = [&](const RectTransform* r, const std::string& what) {
            if (!r) return;
            Vec2 lo, hi;
            r->screenRect(lo, hi);
            const Vec2 size = hi - lo;
            if (size.x < kFinger - 0.01f || size.y < kFinger - 0.01f)
                out.push_back(screen + ": " + what + " " + std::to_string(size.x) + " x " +
                              std::to_string(size.y));
        };
        std::vector<Selectable*> controls;
        e.findObjectsOfType(controls);
        for (Selectable* s : controls) {
            if (!s->isInteractable()) continue;
            measure(s->getComponent<RectTransform>(), s->gameObject().name());
            if (const auto* slider = dynamic_cast<Slider*>(s))
                measure(slider->handleRect.get(), s->gameObject().name() + "'s knob");
        }
        ++screensMeasured;
        return out;
    }
    int screensMeasured = 0;
};

TEST_P(TouchTargets, EveryControlOfEveryScreenIsAFingerWide) {
    std::vector<std::string> small;
    auto check = [&](const std::string& screen) {
        for (const std::string& s : tooSmall(screen))
            small.push_back(s);
    };
    ASSERT_TRUE(e.loadSceneNow("StartMenuScene"));
    run(5);
    check("menu");
    for (const char* opener :
         {"Menu/Upgrades", "Menu/RocketSkins", "Menu/BoosterSkins", "Menu/ParkThemes", "Menu/PadThemes"}) {
        press(opener);
        check(std::string("menu with ") + opener);
        press(opener); // closes it again
    }
    press("Settings/SettingsButton");
    check("settings");
    e.findObjectOfType<PauseMenu>()->closeSettings();
    e.findObjectOfType<PauseMenu>()->askQuit();
    run(2);
    check("quit question");

    ASSERT_TRUE(e.loadSceneNow("GameScene"));
    run(5);
    check("first run, tip box");
    auto* hud = e.findObjectOfType<IngameUIManager>();
    ASSERT_NE(hud, nullptr);
    hud->now2x->setActive(true);
    hud->CollectPanel->setActive(true);
    for (GameObject* b : {hud->RestartButton.get(), hud->CollectButton.get()})
        b->getComponent<Button>()->interactable = true;
    GameObject* prize = e.instantiate(*hud->prizecheckPrefab.get(), &hud->maincanvas->transform());
    run(30); // past the panels' pop-in
    check("settlement");
    e.destroy(prize);
    e.findObjectOfType<PauseMenu>()->pause();
    run(2);
    check("pause panel");
    e.findObjectOfType<PauseMenu>()->openSettings();
    run(2);
    check("pause settings");

    EXPECT_EQ(screensMeasured, 12);
    std::string list;
    for (const std::string& s : small)
        list += s + "\n";
    EXPECT_TRUE(small.empty()) << list;
}

INSTANTIATE_TEST_SUITE_P(Phones, TouchTargets, ::testing::Values(Screen{360, 640}, Screen{412, 915}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
} // namespace booster
