#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <string>

namespace booster {

class FloatAlarmingVariable;
class FloatVariable;
class GameManagerMaster;
class PlaySoundEvent;
class ZepBooster;

// The menu scene's component: money, the two records and the next prize's picture, the two volume
// sliders, and the start of a run. Only a change of the money redraws the texts. A slider moves the
// volume as it is dragged; letting go of it saves (soundChanged), once per drag.
class MainMenu : public Component {
    BOOSTER_KIND(MainMenu, Component)

    Ref<GameManagerMaster> GM;
    Ref<Text> MoneyText;
    Ref<Text> MaxDistanceText;
    Ref<Text> MaxSpeedText;
    Ref<Image> NextPrizeImg;
    Ref<ZepBooster> player;
    Ref<FloatAlarmingVariable> totalPoints;
    Ref<FloatVariable> maxDistance;
    Ref<FloatVariable> MaxSpeed; // world units per second
    Ref<PlaySoundEvent> buttonClickSound;
    Ref<Slider> music;
    Ref<Slider> sfx;

    void awake() override;
    void onDestroy() override;

    void parameterUpdate(const std::string& parameterName);
    void startGame();
    // A volume drag has ended: the save takes the new volume.
    void soundChanged();

    // The "menu" report section: the money text, the upgrade button's glow, the open window.
    nlohmann::json report() const;

    void visitFields(FieldVisitor& v) override;

  private:
    void drawTexts();
    FloatAlarmingVariable* m_subscribed = nullptr;
    int m_reportHandle = 0;
};

// Keeps the player's rocket in the menu as scenery: its flight controls are switched off as soon as
// it is cloned (also after a skin change clones it anew), so a tap outside a control does nothing.
class MenuScenery : public Component {
    BOOSTER_KIND(MenuScenery, Component)

    void start() override { keepStill(); }
    void lateUpdate() override { keepStill(); }

  private:
    void keepStill();
    Ref<GameObject> m_stilled; // the rocket whose controls are off
};

} // namespace booster
