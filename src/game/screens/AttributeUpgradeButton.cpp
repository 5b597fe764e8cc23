/*
 * Shows one upgradable attribute and sells its next level for money or a watched video.
 * setButtonClient() has to set the attribute before start(), which draws the button and subscribes
 * to the money variable that pays for it; from then on each change of the money redraws. onclick()
 * tests the money again and either upgrades at once or asks for a video, whose result arrives
 * through a callback. Both ways raise the attribute first and save the player afterwards.
 */
#include "game/screens/AttributeUpgradeButton.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "game/core/AdsManager.h"
#include "game/core/FloatVariable.h"
#include "game/core/PlayerLookup.h"
#include "game/core/SaveHooks.h"
#include "game/core/Upgradableproperty.h"
#include "game/core/ZepBooster.h"
#include "game/feedback/FlyingIcon.h"
#include "game/feedback/PlaySoundEvent.h"
#include "game/feedback/VibrationEvent.h"
#include "game/screens/Analytics.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace booster {

BOOSTER_DEFINE_KIND(AttributeUpgradeButton)
BOOSTER_METHOD(AttributeUpgradeButton, onclick)

void AttributeUpgradeButton::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "player", player);
    field(v, "attribute", attribute);
    field(v, "CostText", CostText);
    field(v, "NameText", NameText);
    field(v, "LVL", LVL);
    field(v, "Coin", Coin);
    field(v, "Video", Video);
    field(v, "BtnImage", BtnImage);
    field(v, "icon", icon);
    field(v, "coinI", coinI);
    field(v, "Upgrade", Upgrade);
    field(v, "Buy", Buy);
    field(v, "ButtonClick", ButtonClick);
    field(v, "UpgradeSound", UpgradeSound);
    field(v, "ButtonVib", ButtonVib);
    field(v, "FlyingIcon", FlyingIcon);
}

std::string AttributeUpgradeButton::costText(float cost) {
    if (cost < 1000) return screens::fixed(cost, 0) + ".";
    const double k = cost / 1000.0f;
    // The length of the two-decimal text decides how many decimals stay. 1000 gives "1.00", 4
    // characters, so one decimal and "1.0K"; 12000 gives "12.00", 5 characters, so none and "12K";
    // 123000 gives "123.00", where 5 - 6 is clamped to 0 for "123K".
    const int decimals = std::clamp(5 - static_cast<int>(screens::fixed(k, 2).size()), 0, 2);
    return screens::fixed(k, decimals) + "K";
}

Button* AttributeUpgradeButton::getButton() {
    // Looked up on first use and kept; a failed lookup is tried again on the next call.
    if (!button) button = getComponent<Button>();
    return button.get();
}

PlayerMaster* AttributeUpgradeButton::getPlayer() {
    if (!player) player = findScenePlayer(engine());
    return player.get();
}

std::string AttributeUpgradeButton::getName() {
    return gameObject().name();
}

void AttributeUpgradeButton::setButtonClient(const std::string& ClientName, PlayerMaster* p) {
    player = p;
    // Without a player there is no attribute, and drawing and clicking then do nothing.
    attribute = p ? p->getAttributeByName(ClientName) : nullptr;
    getButton();
    if (Image* i = icon.get(); i && attribute) i->sprite = attribute->PropertySprite.as<Sprite>();
}

void AttributeUpgradeButton::start() {
    renderButton();
    if (Upgradableproperty* a = attribute.get())
        if (FloatAlarmingVariable* money = a->PayWith.get()) {
            money->subscribe(this, &AttributeUpgradeButton::onPaywithChange);
            // Remembers the very variable subscribed to, so onDestroy() leaves the right one even
            // if setButtonClient() has changed the attribute since.
            m_subscribed = money;
        }
    getButton();
    // onclick() puts the icon back to this scale.
    if (Image* i = icon.get()) iconSizeOriginal = i->transform().localScale();
}

void AttributeUpgradeButton::onDestroy() {
    // The money variable outlives the list: a destroyed button must not hear of later changes.
    if (m_subscribed) m_subscribed->unsubscribe(this, &AttributeUpgradeButton::onPaywithChange);
    m_subscribed = nullptr;
}

void AttributeUpgradeButton::renderButton() {
    Upgradableproperty* a = attribute.get();
    if (!a) return;
    const float cost = a->calculateNextUpgradeCost();
    if (Text* t = LVL.get()) t->text = std::to_string(a->UpgradeStep);
    if (Text* t = NameText.get()) t->text = a->viewNameShort;
    if (Image* i = icon.get()) i->sprite = a->PropertySprite.as<Sprite>();
    Button* b = getButton();
    const FloatAlarmingVariable* money = a->PayWith.get();
    // Money equal to the cost is enough. An attribute without a money variable falls through to
    // the video or the disabled look. onclick() has to use the same comparison, or the button
    // would offer one thing and do another.
    if (money && money->value() >= cost) {
        if (b) b->interactable = true;
        if (Image* c = coinI.get()) {
            c->sprite = Coin;
            c->color = kCoinTint;
        }
        if (Image* bg = BtnImage.get()) bg->color = Upgrade;
        if (Text* t = CostText.get()) t->text = costText(cost);
    } else if (AdsManager::isVideoAdAvailable()) {
        if (b) b->interactable = true;
        if (Text* t = CostText.get()) t->text = "Watch";
        if (Image* c = coinI.get()) {
            c->sprite = Video;
            c->color = Color::white();
        }
        if (Image* bg = BtnImage.get()) bg->color = Buy;
    } else {
        if (b) b->interactable = false;
        if (Text* t = CostText.get()) t->text = costText(cost);
        if (Image* bg = BtnImage.get()) bg->color = kDisabledTint;
    }
}

// One upgrade can change what the other buttons offer, and video readiness is common to them all,
// so a video result redraws the whole list.
void AttributeUpgradeButton::renderButtons(Engine& e) {
    std::vector<AttributeUpgradeButton*> all;
    e.findObjectsOfType(all);
    for (AttributeUpgradeButton* b : all)
        b->renderButton();
}

void AttributeUpgradeButton::fire(EventBase* event) {
    // The sounds and the vibration are optional: an unset one is skipped.
    if (event) event->executeAction(Vec3(0, 0, 0), &gameObject(), 0);
}

void AttributeUpgradeButton::flyIcon() {
    GameObject* prefab = FlyingIcon.get();
    if (!prefab || !attribute) return;
    Engine& e = engine();
    GameObject* clone = e.instantiate(*prefab, &transform());
    if (auto* flying = clone->getComponent<booster::FlyingIcon>()) {
        // Whole-number halves: a width of 1365 gives 682.
        const Vec3 centre(static_cast<float>(e.screenWidth() / 2), static_cast<float>(e.screenHeight() / 2),
                          0);
        flying->fly(centre, transform().position(), kFlyTime, attribute->PropertySprite.as<Sprite>(),
                    kFlyScale);
    }
}

void AttributeUpgradeButton::onclick() {
    Upgradableproperty* a = attribute.get();
    if (!a) return;
    if (Image* i = icon.get()) i->transform().setLocalScale(iconSizeOriginal);
    const FloatAlarmingVariable* money = a->PayWith.get();
    if (money && money->value() >= a->calculateNextUpgradeCost()) {
        // Paid and raised, then saved once: the money's observers only redraw.
        a->upgrade(false);
        // Follows the complete upgrade, so the file holds the reduced money together with the new
        // level.
        save();
        fire(ButtonClick.get());
        fire(UpgradeSound.get());
        fire(ButtonVib.get());
        flyIcon();
        // Read after the upgrade, so the event name carries the new value, not the one just
        // replaced.
        screens::sendAnalytics(engine(),
                               "InGameMoney_" + a->name() + "_" + screens::generalNumber(a->currentValue));
    } else if (AdService* ads = engine().service<AdService>()) {
        // The result may come after the list was closed: the attribute and the player still take it.
        Ref<AttributeUpgradeButton> self(this);
        // Held apart from the button, so that a result arriving after its destruction can still
        // reach the attribute and the player.
        Ref<Upgradableproperty> attr(a);
        Ref<PlayerMaster> owner(getPlayer());
        Engine* e = &engine(); // the ad service is the engine's: its results come while it lives
        ads->show("", [self, attr, owner, e](ShowResult r) {
            // A living button handles the whole result and the callback stops there; going on
            // would upgrade twice. The rest does the same work without the button's sounds and
            // flying icon.
            if (AttributeUpgradeButton* b = self.get()) {
                b->HandleShowResult(r);
                return;
            }
            Upgradableproperty* up = attr.get();
            // Any other result grants nothing, but the redraw and the save below still happen.
            if (r == ShowResult::Finished && up) {
                up->upgrade(true);
                screens::sendAnalytics(*e, "Rewarded_" + up->name() + "_" +
                                               screens::generalNumber(up->currentValue));
            }
            renderButtons(*e);
            if (auto* z = dynamic_cast<ZepBooster*>(owner.get())) SaveHooks::savePlayer(*z);
        });
    }
    // Runs for every click on an attribute, whether it was bought, a video was requested or
    // neither was possible. The video's result may still be pending here.
    itemClicked(a->name());
    renderButton();
}

void AttributeUpgradeButton::HandleShowResult(ShowResult result) {
    if (result == ShowResult::Finished) {
        if (Upgradableproperty* a = attribute.get()) {
            fire(ButtonClick.get());
            fire(UpgradeSound.get());
            flyIcon();
            // The argument is true for an upgrade earned by a video and false for one paid with
            // money.
            a->upgrade(true);
            screens::sendAnalytics(engine(),
                                   "Rewarded_" + a->name() + "_" + screens::generalNumber(a->currentValue));
        }
    }
    // Done for unfinished videos as well, since the readiness may have changed by now.
    renderButtons(engine());
    save();
}

// Redraws only: a purchase saves once it is whole (BoosterPower and BoosterTank pay before they
// raise, so a save from here would hold the money spent and the old level).
void AttributeUpgradeButton::onPaywithChange(const std::string&) {
    renderButton();
}

void AttributeUpgradeButton::save() {
    // Only a ZepBooster can be saved; with another kind of player, or none, this does nothing.
    if (auto* z = dynamic_cast<ZepBooster*>(getPlayer())) SaveHooks::savePlayer(*z);
}

} // namespace booster
