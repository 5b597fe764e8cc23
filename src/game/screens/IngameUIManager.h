#pragma once
// The game scene's HUD: shows a run while it is flown (distance, altitude, speed, tank gauge, money
// picked up, total money, progress towards the next prize, the tap prompt), detects the end of the
// run, offers the rewarded video that doubles the run's earnings, and settles the run: the prize
// panel, the loot panels that count the earnings into EndGameTotal, and the way back to the menu.
//
// The money of a run is never held only on screen: when the run ends, what it pays is credited to
// the player's money and saved at once, and a finished video credits the doubling the moment it
// finishes. The loot panels then count up what is already credited, and the money label keeps
// showing the money before the run until the continue button (or a doubled settlement) leaves.
// So quitting, closing or killing the game at any moment after the end loses nothing, and nothing
// is paid twice: CONTINUE adds what is not credited yet, which is nothing.
// It listens to the player's variables instead of polling them; every handler runs on the frame
// loop (ad results included). Texts are written into the labels' own strings from fixed buffers,
// so a changing number allocates nothing once a label has held its longest text.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/services/AdService.h"
#include "game/core/FloatVariable.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace booster {

class AnimatedImage;
class GameManagerMaster;
class Button;
class Flicker;
class Image;
class LootPanel;
class ParticleSystem;
class Text;
class ZepBooster;

class IngameUIManager : public Component {
    BOOSTER_KIND(IngameUIManager, Component)

    bool end = false;
    bool speedUp = false;
    Ref<GameObject> TipBox; // template
    Ref<Text> PickUp;
    Ref<Text> Distance;
    Ref<Text> Points;
    Ref<Text> EndGameTotalTxt;
    Ref<Text> TankCapacity;
    Ref<Text> CurrentVelocityText;
    Ref<Text> CurrentAltText;
    Ref<ZepBooster> player;
    Ref<FloatAlarmingVariable> CurrentPickedUp;
    Ref<FloatAlarmingVariable> CurrentDistance;
    Ref<FloatAlarmingVariable> velocity;
    Ref<FloatAlarmingVariable> currentTankLoad;
    Ref<FloatAlarmingVariable> CurrentTankLoadMax;
    Ref<FloatAlarmingVariable> TotalPoints;
    Ref<FloatAlarmingVariable> EndGameDistance;
    Ref<FloatAlarmingVariable> EndGameTotal;
    Ref<FloatAlarmingVariable> Idle_LastReachedDistance;
    Ref<FloatAlarmingVariable> EndGameDistanceRecord;
    Ref<FloatAlarmingVariable> MaxVelocity;
    Ref<FloatAlarmingVariable> EndGameVelocityRecord;
    Ref<FloatAlarmingVariable> CurrentAlt;
    Ref<FloatVariable> currentNextTarget;
    Ref<Image> TankLoadImage;
    Ref<Image> TankLoadShadowImage;
    Ref<Image> progress;
    Ref<Image> nextPrize;
    Ref<Image> assistant;
    Ref<GameObject> prizecheckPrefab; // template
    Ref<GameObject> LootPanelPrefab;  // template
    Ref<GameObject> prizeCheckPrp;
    Ref<GameObject> LootPanelObj;
    Ref<GameObject> maincanvas;      // the first child of the HUD's object
    Ref<ParticleSystem> Celebration; // effect template
    Ref<AnimatedImage> TankExplosionSprite;
    Ref<AnimatedImage> ObjectiveStars;
    Ref<AnimatedImage> MoneyExplode;
    bool objectiveCompleted = false;
    Ref<GameObject> now2x; // object with the double-now button
    float lastMessageFire = 0;
    Ref<Flicker> TapToBegin;
    Ref<GameObject> RestartButton;
    Ref<GameObject> CollectButton;
    Ref<GameObject> CollectPanel;

    IngameUIManager();
    ~IngameUIManager() override;

    void visitFields(FieldVisitor& v) override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;

    void _init();
    void UpdatePoints();
    void updateTankLoad(const std::string& callerName);
    void PickupUpdate(const std::string& callerName);
    void updateCollectConsole(const std::string& parameter);
    void newDistanceRecord(const std::string& parameter);
    void newVelocityRecord(const std::string& parameter);
    void updateAltitude(const std::string& parameter);
    void updateDistance(const std::string& CallerName);
    void VelocityUpdate(const std::string& callerName);
    void collect();
    void Now2X();
    void Now2X_ResulsHandler(ShowResult result);
    void restartScene();
    // A tap on the collect panel: what is still being counted is counted at once (no doubling; the
    // money was credited when the run ended).
    void countTheRest();

    Routine prizeCheck();
    Routine nextScene();

    // What the settlement did, for the run report.
    struct Payout {
        std::string title;
        float amount = 0; // the source's value when the payout started
        float paid = 0;   // what it moved into the total
    };
    struct Settlement {
        int prizePanelShown = 0;
        std::vector<Payout> payouts;
        float total = 0;
        float moneyAdded = 0;
        bool settled = false;
    };
    const Settlement& settlement() const { return m_settlement; }

  private:
    // The one place that decides that the flown run is over: the tank is empty and the rocket has
    // come to rest.
    bool runIsOver(float speed, float tank) const;
    // Ends the run when it is over (celebrating a distance record).
    void checkRunEnd();
    // Ends the run: its distance and records stay as they stood, its earnings are credited and
    // saved, and the settlement starts.
    void endRun();
    // What the run pays in all, as far as it is known now.
    float runTotalNow() const;
    // What the settlement has still to count of each source, in payout order.
    std::array<float, 4> stillToCount() const;
    // Makes `total` what the run has put into the player's money (never less than before), and
    // saves when that changed the money.
    void credit(float total);
    void showVideo(const char* analyticsEvent);
    Routine pay(FloatAlarmingVariable* source, const Color& tint, const char* title);
    void setText(Text* label, const char* text, std::size_t length);
    void setShort(Text* label, float value, const char* suffix);
    bool prizeDue();
    void prepareSettlement();

    // The four run-local variables, owned here (never in the registry, never saved).
    std::unique_ptr<FloatAlarmingVariable> m_endGameDistance, m_endGameTotal, m_endGameDistanceRecord,
        m_endGameVelocityRecord;
    Ref<GameManagerMaster> m_gameManager; // its demo flag: a demo run is never settled
    bool m_subscribed = false;
    bool m_leaving = false;
    int m_prizePanels = 0;
    int m_updates = 0, m_prepared = 0; // prepareSettlement's progress
    float m_runDistance = 0;           // CurrentDistance at the end of the run
    float m_credited = 0;              // what the run has put into the player's money (and the save)
    bool m_collectOpened = false;
    bool m_countNow = false;   // the player tapped the panel: the payouts finish at once
    bool m_moneyShown = false; // the money label shows the money with this run's earnings
    Settlement m_settlement;
    int m_reportHandle = 0;
};

} // namespace booster
