/*
 * Fills the menu from the player's variables and passes its presses on. awake finds the player
 * through the scene's Master, subscribes to the money, draws the labels and sets the sliders;
 * after that parameterUpdate redraws when the money reports a change, and onDestroy takes the
 * subscription back. report() describes the labels and windows as they stand, and its last answer
 * outlives the scene. MenuScenery works apart from this and only looks after the rocket.
 */
#include "game/screens/MainMenu.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "game/core/FloatVariable.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/Master.h"
#include "game/core/PlayerLookup.h"
#include "game/core/PropBase.h"
#include "game/core/SoundOptions.h"
#include "game/core/StaticUtils.h"
#include "game/core/ZepBooster.h"
#include "game/feedback/PlaySoundEvent.h"
#include "game/flight/FlightControls.h"
#include "game/screens/Analytics.h"
#include "game/screens/AttributesViewerCallButton.h"
#include "game/screens/ProViewerCallButton.h"

namespace booster {

BOOSTER_DEFINE_KIND(MainMenu)
BOOSTER_METHOD(MainMenu, startGame)
BOOSTER_METHOD(MainMenu, soundChanged)
BOOSTER_DEFINE_KIND(MenuScenery)

void MainMenu::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "MoneyText", MoneyText);
    field(v, "MaxDistanceText", MaxDistanceText);
    field(v, "MaxSpeedText", MaxSpeedText);
    field(v, "NextPrizeImg", NextPrizeImg);
    field(v, "buttonClickSound", buttonClickSound);
    field(v, "music", music);
    field(v, "sfx", sfx);
}

void MainMenu::awake() {
    Master* master = findMaster(engine());
    if (!master) {
        Log::error(gameObject().name() + ": MainMenu needs a Master in the scene");
        return;
    }
    GM = master->gameMaster.get();
    player = GM ? dynamic_cast<ZepBooster*>(GM->player.get()) : nullptr;
    // The cast gives null for a missing player as well as for one of another type. Returning here
    // leaves m_subscribed null and the report handle 0, which onDestroy relies on to skip its
    // clean-up.
    if (!player) {
        Log::error(gameObject().name() + ": MainMenu needs the game manager's player to be a ZepBooster");
        return;
    }
    totalPoints = player->ToTalPoints.get();
    MaxSpeed = player->MaxSpeed.get();
    maxDistance = player->LastReachedDistance.get();
    if (FloatAlarmingVariable* money = totalPoints.get()) {
        money->subscribe(this, &MainMenu::parameterUpdate);
        // The raw pointer remembers which variable was subscribed to, so onDestroy unsubscribes
        // from that one even if totalPoints has been pointed elsewhere.
        m_subscribed = money;
    }
    drawTexts();
    if (Image* img = NextPrizeImg.get()) {
        PropBase* prize = player->getNextPrize();
        img->sprite = prize ? prize->visual.as<Sprite>() : nullptr;
        // With no prize left the whole picture object is switched off, so no empty image shows.
        img->gameObject().setActive(prize != nullptr);
    }
    if (const SoundOptions* options = player->soundOptions.get()) {
        if (Slider* s = sfx.get()) s->setValue(options->SFXMultiplier);
        if (Slider* s = music.get()) s->setValue(options->MusicMultiplier);
    }
    // This section reads the live component through this, so it may be called only while the menu
    // exists.
    m_reportHandle = ReportSections::of(engine()).add("menu", [this] { return report(); });
}

void MainMenu::onDestroy() {
    if (m_subscribed) m_subscribed->unsubscribe(this, &MainMenu::parameterUpdate);
    m_subscribed = nullptr;
    if (m_reportHandle) {
        // The report is written after the scene is gone: keep the menu as it was last.
        nlohmann::json last = report();
        // The JSON is captured by value, so the section no longer needs this component.
        ReportSections::of(engine()).add("menu", [last] { return last; });
        m_reportHandle = 0;
    }
}

void MainMenu::parameterUpdate(const std::string&) {
    drawTexts();
}

void MainMenu::drawTexts() {
    if (Text* t = MoneyText.get(); t && totalPoints) t->text = screens::fixed(totalPoints->value(), 0);
    if (Text* t = MaxDistanceText.get(); t && maxDistance)
        t->text = StaticUtils::numberToShortSTR(maxDistance->value()) + "M";
    // The variable holds units per second and the label shows units per hour: 0.5 becomes 0.5 * 60
    // * 60 = 1800 before it is shortened.
    if (Text* t = MaxSpeedText.get(); t && MaxSpeed)
        t->text = StaticUtils::numberToShortSTR(MaxSpeed->value() * 60 * 60) + "M/H";
}

void MainMenu::soundChanged() {
    saveScenePlayer(engine());
}

void MainMenu::startGame() {
    if (PlaySoundEvent* s = buttonClickSound.get()) s->executeAction(Vec3(0, 0, 0), &gameObject(), 0);
    engine().loadScene(1);
}

nlohmann::json MainMenu::report() const {
    nlohmann::json out;
    const Text* money = MoneyText.get();
    out["money"] = money ? nlohmann::json(money->text) : nlohmann::json(nullptr);
    std::string glow = "none";
    Engine& e = engine();
    if (const AttributesViewerCallButton* b = e.findObjectOfType<AttributesViewerCallButton>())
        glow = b->glowName();
    out["upgradeGlow"] = glow;
    std::string open = "none";
    // The upgrade list is asked first; the other viewer is named only when no list is open. A list
    // already marked destroyed counts as closed.
    if (GameObject* list = AttributesViewerCallButton::ListViewerInstance(e).get();
        list && !list->destroyed())
        open = "upgrades";
    else if (const Kind* k = ProViewerCallButton::openKind(e))
        open = k->name;
    out["openWindow"] = open;
    return out;
}

void MenuScenery::keepStill() {
    GameObject* rocket = findPlayerObject(engine());
    // Runs every frame, so it stops early while there is no rocket or when this one has been dealt
    // with. A fresh clone is a different object and gets through once.
    if (!rocket || m_stilled == rocket) return;
    // Noted before the controls are looked up, so a rocket without any is not searched again each
    // frame.
    m_stilled = rocket;
    if (FlightControls* controls = rocket->getComponent<FlightControls>(); controls && controls->enabled())
        controls->setEnabled(false);
}

} // namespace booster
