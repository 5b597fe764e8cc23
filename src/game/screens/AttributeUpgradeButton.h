#pragma once
#include "engine/core/Fields.h"
#include "engine/render/Sprite.h"
#include "engine/services/AdService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/screens/ListButton.h"

#include <string>

namespace booster {

class EventBase;
class FloatAlarmingVariable;
class PlaySoundEvent;
class Upgradableproperty;
class VibrationEvent;

// One entry of the upgrade list: the attribute's picture, short name, level and next cost, bought
// with money when the money covers it, else for a rewarded video when one is ready, else disabled.
// Every upgrade (paid or free) and every video result writes the save file once, after the upgrade
// is whole; a change of the money only redraws.
class AttributeUpgradeButton : public ListButton {
    BOOSTER_KIND(AttributeUpgradeButton, ListButton)

    static constexpr Color kCoinTint{1, 0.92156863f, 0.015686275f, 1};
    static constexpr Color kDisabledTint{0.5f, 0.5f, 0.5f, 1};
    static constexpr float kFlyTime = 1.5f; // seconds the bought picture flies to the screen centre
    static constexpr float kFlyScale = 4;

    Ref<PlayerMaster> player;
    Ref<Upgradableproperty> attribute;
    Ref<Text> CostText;
    Ref<Text> NameText;
    Ref<Text> LVL;
    Ref<Sprite> Coin;
    Ref<Sprite> Video;
    Ref<Image> BtnImage;
    Ref<Image> icon;
    Ref<Image> coinI;
    Color Upgrade{0.35f, 0.85f, 0.35f, 1};
    Color Buy{0.35f, 0.65f, 1, 1};
    Ref<PlaySoundEvent> ButtonClick;
    Ref<PlaySoundEvent> UpgradeSound;
    Ref<VibrationEvent> ButtonVib;
    Ref<GameObject> FlyingIcon; // a template
    Vec3 iconSizeOriginal{1, 1, 1};
    Ref<Button> button;

    void start() override;
    void onDestroy() override;

    void setButtonClient(const std::string& ClientName, PlayerMaster* player) override;
    // The list window's call after cloning: drawing waits for the first frame.
    void renderButton(const std::string&) override {}
    std::string getName() override;

    // Draws the button for the current money and video readiness.
    void renderButton();
    // Redraws every upgrade button of e's scene.
    static void renderButtons(Engine& e);
    void onclick();
    void HandleShowResult(ShowResult result);
    void onPaywithChange(const std::string& name);
    PlayerMaster* getPlayer();

    // "250." below 1000, else thousands with up to two decimals so that about four characters stand
    // before the "K" ("1.0K", "12K", "123K").
    static std::string costText(float cost);

    void visitFields(FieldVisitor& v) override;

  private:
    Button* getButton();
    void flyIcon();
    void save();
    void fire(EventBase* event);
    FloatAlarmingVariable* m_subscribed = nullptr;
};

} // namespace booster
