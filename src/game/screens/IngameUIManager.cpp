#include "game/screens/IngameUIManager.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/AnalyticsService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/Master.h"
#include "game/core/PropBase.h"
#include "game/core/SaveHooks.h"
#include "game/core/StaticUtils.h"
#include "game/core/ZepBooster.h"
#include "game/feedback/AnimatedImage.h"
#include "game/feedback/Flicker.h"
#include "game/feedback/MessageManager.h"
#include "game/feedback/ParticlesManager.h"
#include "game/feedback/TweenInOut.h"
#include "game/flight/CameraFollow.h"
#include "game/flight/FlightControls.h"
#include "game/screens/LootPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace booster {

BOOSTER_DEFINE_KIND(IngameUIManager)
BOOSTER_METHOD(IngameUIManager, collect)
BOOSTER_METHOD(IngameUIManager, Now2X)
BOOSTER_METHOD(IngameUIManager, restartScene)
BOOSTER_METHOD(IngameUIManager, countTheRest)
BOOSTER_ROUTINE(IngameUIManager, prizeCheck)
BOOSTER_ROUTINE(IngameUIManager, nextScene)

namespace {

constexpr float kPoll = 0.1f; // seconds between the settlement's checks
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kOrange{1, 0.5f, 0, 1};

float positive(const FloatVariable* v) {
    return v && v->value() > 0 ? v->value() : 0.0f;
}

// Texts of the floating messages (made once: a message shown in flight allocates nothing).
const std::string& speedRecordText() {
    static const std::string s = "NEW SPEED RECORD!!";
    return s;
}
const std::string& distanceRecordText() {
    static const std::string s = "NEW DISTANCE RECORD!";
    return s;
}
const std::string& flickerMessageKind() {
    static const std::string s = "FlickerMessage";
    return s;
}

nlohmann::json settlementJson(const IngameUIManager& hud) {
    const auto& s = hud.settlement();
    nlohmann::json payouts = nlohmann::json::array();
    for (const auto& p : s.payouts)
        payouts.push_back({{"title", p.title}, {"amount", p.amount}, {"paid", p.paid}});
    return {{"ended", hud.end},   {"speedUp", hud.speedUp}, {"prizePanelShown", s.prizePanelShown},
            {"payouts", payouts}, {"total", s.total},       {"moneyAdded", s.moneyAdded}};
}

} // namespace

IngameUIManager::IngameUIManager() = default;
IngameUIManager::~IngameUIManager() = default;

void IngameUIManager::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "end", end);
    field(v, "speedUp", speedUp);
    field(v, "TipBox", TipBox);
    field(v, "PickUp", PickUp);
    field(v, "Distance", Distance);
    field(v, "Points", Points);
    field(v, "EndGameTotalTxt", EndGameTotalTxt);
    field(v, "TankCapacity", TankCapacity);
    field(v, "CurrentVelocityText", CurrentVelocityText);
    field(v, "CurrentAltText", CurrentAltText);
    field(v, "TankLoadImage", TankLoadImage);
    field(v, "TankLoadShadowImage", TankLoadShadowImage);
    field(v, "progress", progress);
    field(v, "nextPrize", nextPrize);
    field(v, "assistant", assistant);
    field(v, "prizecheckPrefab", prizecheckPrefab);
    field(v, "LootPanelPrefab", LootPanelPrefab);
    field(v, "Celebration", Celebration);
    field(v, "TankExplosionSprite", TankExplosionSprite);
    field(v, "ObjectiveStars", ObjectiveStars);
    field(v, "MoneyExplode", MoneyExplode);
    field(v, "objectiveCompleted", objectiveCompleted);
    field(v, "now2x", now2x);
    field(v, "lastMessageFire", lastMessageFire);
    field(v, "RestartButton", RestartButton);
    field(v, "CollectButton", CollectButton);
    field(v, "CollectPanel", CollectPanel);
}

// ------------------------------------------------------------------------------- start-up

void IngameUIManager::start() {
    // The floating messages' texts are made now, not at the first record in flight.
    speedRecordText();
    distanceRecordText();
    flickerMessageKind();
    // So is the record celebration at the end of a run.
    if (ParticleSystem* fx = Celebration.get()) ParticlesManager::prewarm(engine(), fx);
    TapToBegin = gameObject().getComponentInChildren<Flicker>();
    m_endGameDistance = std::make_unique<FloatAlarmingVariable>();
    m_endGameTotal = std::make_unique<FloatAlarmingVariable>();
    m_endGameDistanceRecord = std::make_unique<FloatAlarmingVariable>();
    m_endGameVelocityRecord = std::make_unique<FloatAlarmingVariable>();
    EndGameDistance = m_endGameDistance.get();
    EndGameTotal = m_endGameTotal.get();
    EndGameDistanceRecord = m_endGameDistanceRecord.get();
    EndGameVelocityRecord = m_endGameVelocityRecord.get();
    if (!gameObject().children().empty()) maincanvas = gameObject().children().front().get();
    m_reportHandle = ReportSections::of(engine()).add("settlement", [this] { return settlementJson(*this); });
    _init();
    EndGameTotal->setValue(0);
    EndGameDistanceRecord->setValue(0);
    EndGameVelocityRecord->setValue(0);
    EndGameDistance->setValue(0);
}

void IngameUIManager::_init() {
    Master* master = findMaster(engine());
    GameManagerMaster* gm = master ? master->gameMaster.get() : nullptr;
    m_gameManager = gm;
    auto* p = gm ? dynamic_cast<ZepBooster*>(gm->player.get()) : nullptr;
    if (!p) {
        Log::error(
            "IngameUIManager: no Master whose game manager's player is a ZepBooster; the HUD shows nothing");
        return;
    }
    player = p;
    CurrentDistance = p->CurrentDistance;
    CurrentPickedUp = p->CurrentPickedUpd;
    CurrentAlt = p->CurrentAlt;
    velocity = p->CurrentVelocity;
    currentTankLoad = p->CurrentTankLoad;
    CurrentTankLoadMax = p->CurrentTankLoadMax;
    TotalPoints = p->ToTalPoints;
    currentNextTarget = p->NextTargetDistance;
    Idle_LastReachedDistance = dynamic_cast<FloatAlarmingVariable*>(p->LastReachedDistance.get());
    MaxVelocity = dynamic_cast<FloatAlarmingVariable*>(p->MaxSpeed.get());
    if (!Idle_LastReachedDistance || !MaxVelocity) {
        Log::error("IngameUIManager: \"Idle_LastReachedDistance\" and \"Idle_MaxVelocity\" must be "
                   "FloatAlarmingVariables; the HUD shows nothing");
        return;
    }
    if (!CurrentDistance || !CurrentPickedUp || !CurrentAlt || !velocity || !currentTankLoad ||
        !CurrentTankLoadMax || !TotalPoints || !currentNextTarget) {
        Log::error("IngameUIManager: the player lacks a run variable; the HUD shows nothing");
        return;
    }
    CurrentDistance->subscribe(this, &IngameUIManager::updateDistance);
    currentTankLoad->subscribe(this, &IngameUIManager::updateTankLoad);
    CurrentPickedUp->subscribe(this, &IngameUIManager::PickupUpdate);
    EndGameDistance->subscribe(this, &IngameUIManager::updateCollectConsole);
    EndGameTotal->subscribe(this, &IngameUIManager::updateCollectConsole);
    Idle_LastReachedDistance->subscribe(this, &IngameUIManager::newDistanceRecord);
    MaxVelocity->subscribe(this, &IngameUIManager::newVelocityRecord);
    velocity->subscribe(this, &IngameUIManager::VelocityUpdate);
    CurrentAlt->subscribe(this, &IngameUIManager::updateAltitude);
    m_subscribed = true;

    static const std::string none;
    UpdatePoints();
    updateTankLoad(none);
    PickupUpdate(none);
    updateDistance(none);
    updateAltitude(none);
    if (Image* img = nextPrize.get()) {
        PropBase* prize = p->getNextPrize();
        img->sprite = prize ? prize->visual.as<Sprite>() : nullptr;
        if (!prize) img->color.a = 0; // nothing left to win
    }
    if (Idle_LastReachedDistance->value() == 0 && TipBox) {
        RectTransform* under = gameObject().getComponentInChildren<RectTransform>();
        engine().instantiate(*TipBox, under ? &under->transform() : &transform());
    }
}

void IngameUIManager::onDestroy() {
    if (m_subscribed) {
        CurrentDistance->unsubscribe(this, &IngameUIManager::updateDistance);
        velocity->unsubscribe(this, &IngameUIManager::VelocityUpdate);
        currentTankLoad->unsubscribe(this, &IngameUIManager::updateTankLoad);
        CurrentPickedUp->unsubscribe(this, &IngameUIManager::PickupUpdate);
        EndGameDistance->unsubscribe(this, &IngameUIManager::updateCollectConsole);
        EndGameTotal->unsubscribe(this, &IngameUIManager::updateCollectConsole);
        Idle_LastReachedDistance->unsubscribe(this, &IngameUIManager::newDistanceRecord);
        MaxVelocity->unsubscribe(this, &IngameUIManager::newVelocityRecord);
        CurrentAlt->unsubscribe(this, &IngameUIManager::updateAltitude);
        m_subscribed = false;
    }
    // The report is written after the scene is gone: keep the last state.
    if (m_reportHandle) {
        nlohmann::json last = settlementJson(*this);
        ReportSections::of(engine()).add("settlement", [last] { return last; });
        m_reportHandle = 0;
    }
}

// ------------------------------------------------------------------------------- texts

void IngameUIManager::setText(Text* label, const char* text, std::size_t length) {
    if (!label) return;
    // assign() keeps the string's storage: once it has held the longest text, nothing allocates.
    if (label->text.size() != length || std::memcmp(label->text.data(), text, length) != 0)
        label->text.assign(text, length);
}

// Builds the text on the stack and hands it to setText. A suffix that would not fit into the
// buffer is left out whole rather than cut.
void IngameUIManager::setShort(Text* label, float value, const char* suffix) {
    char buf[48];
    std::size_t n = StaticUtils::numberToShortSTR(value, buf, sizeof buf);
    const std::size_t extra = std::strlen(suffix);
    if (n + extra < sizeof buf) {
        std::memcpy(buf + n, suffix, extra);
        n += extra;
    }
    setText(label, buf, n);
}

void IngameUIManager::UpdatePoints() {
    if (!TotalPoints) return;
    // The run's earnings are in the money from its end on; the label takes them in when the
    // settlement leaves, as the player sees them arrive.
    const float shown = TotalPoints->value() - (m_moneyShown ? 0.0f : m_credited);
    char buf[48];
    // The whole number beside the coin icon, as every other screen shows money.
    const std::size_t n = StaticUtils::formatFixed(shown, 0, buf, sizeof buf);
    setText(Points.get(), buf, n);
}

void IngameUIManager::updateTankLoad(const std::string&) {
    if (!currentTankLoad || !CurrentTankLoadMax) return;
    const float load = currentTankLoad->value();
    const float max = CurrentTankLoadMax->value();
    const float fill = load / max;
    if (Image* gauge = TankLoadImage.get()) {
        if (gauge->fillAmount() < fill)
            if (AnimatedImage* fx = TankExplosionSprite.get()) fx->play();
        gauge->setFillAmount(fill);
    }
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(load));
    setText(TankCapacity.get(), buf,
            n > 0 ? std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1) : 0);
}

void IngameUIManager::PickupUpdate(const std::string&) {
    if (!CurrentPickedUp) return;
    setShort(PickUp.get(), CurrentPickedUp->value(), "");
    if (AnimatedImage* fx = MoneyExplode.get()) fx->play();
}

void IngameUIManager::updateCollectConsole(const std::string&) {
    if (EndGameTotal) setShort(EndGameTotalTxt.get(), EndGameTotal->value(), "");
    UpdatePoints();
}

// The record bonuses are the records as they stood at the end of the run.
void IngameUIManager::newDistanceRecord(const std::string&) {
    if (end) return;
    if (Idle_LastReachedDistance && EndGameDistanceRecord)
        EndGameDistanceRecord->setValue(2 * Idle_LastReachedDistance->value());
}

void IngameUIManager::newVelocityRecord(const std::string&) {
    if (end || !MaxVelocity || !EndGameVelocityRecord) return;
    const float now = Time::time();
    if (now > lastMessageFire + 5) {
        lastMessageFire = now;
        MessageManager::show(engine(), flickerMessageKind(), speedRecordText());
    }
    EndGameVelocityRecord->setValue(MaxVelocity->value());
}

void IngameUIManager::updateAltitude(const std::string&) {
    if (CurrentAlt) setShort(CurrentAltText.get(), CurrentAlt->value(), "M");
}

void IngameUIManager::updateDistance(const std::string&) {
    if (!CurrentDistance) return;
    const float d = CurrentDistance->value();
    char buf[48];
    std::size_t n =
        d < 1000 ? StaticUtils::formatFixed(d, 0, buf, 32) : StaticUtils::formatFixed(d / 1000.0, 2, buf, 32);
    const char* unit = d < 1000 ? " Mt." : " KM.";
    std::memcpy(buf + n, unit, 4);
    setText(Distance.get(), buf, n + 4);
    // Without a next prize (every prop earned) the target is 0: there is no objective to reach.
    const float target = currentNextTarget ? currentNextTarget->value() : 0.0f;
    if (Image* bar = progress.get()) {
        bar->setFillAmount(target > 0 ? d / target : 0.0f);
        if (target > 0 && bar->fillAmount() >= 1 && !objectiveCompleted) {
            objectiveCompleted = true;
            if (AnimatedImage* stars = ObjectiveStars.get()) stars->play();
        }
    }
}

// ------------------------------------------------------------------------------- flight

void IngameUIManager::VelocityUpdate(const std::string&) {
    if (!velocity) return;
    const float speed = velocity->value();
    GameObject* rocket = player ? player->getMainObject() : nullptr;
    Rigidbody* body = rocket ? rocket->getComponent<Rigidbody>() : nullptr;
    if (Flicker* prompt = TapToBegin.get(); prompt && prompt->flickering && body && body->useGravity)
        prompt->stop(false);
    if (speed > 10)
        if (Camera* cam = Camera::main())
            if (auto* follow = cam->getComponent<CameraFollow>()) follow->SpeedShake(speed);
    setShort(CurrentVelocityText.get(), speed * 60 * 60, "M/H");

    const float tank = currentTankLoad ? currentTankLoad->value() : 0.0f;
    checkRunEnd();
    if (!end && body && body->velocity().z <= 0 && tank < 1)
        if (GameObject* offer = now2x.get(); offer && !offer->activeSelf())
            if (AdService* ads = engine().service<AdService>(); ads && ads->isReady("rewardedVideo"))
                offer->setActive(true);
}

void IngameUIManager::checkRunEnd() {
    if (end || !velocity) return;
    const float tank = currentTankLoad ? currentTankLoad->value() : 0.0f;
    if (runIsOver(velocity->value(), tank)) {
        if (EndGameDistanceRecord && EndGameDistanceRecord->value() > 0) {
            if (ParticleSystem* fx = Celebration
                                         ? ParticlesManager::GetParticleInstance(engine(), Celebration.get())
                                         : nullptr) {
                if (!fx->transform().parent())
                    if (Camera* cam = Camera::main()) {
                        const Vec3 at = fx->transform().position();
                        fx->transform().setParent(&cam->transform(), false);
                        fx->transform().setLocalPosition(at);
                    }
                fx->play();
            }
            MessageManager::show(engine(), flickerMessageKind(), distanceRecordText());
        }
        endRun();
    }
}

bool IngameUIManager::runIsOver(float speed, float tank) const {
    // The demo flies on by itself (its boosts go ahead on an empty tank): it has no end to settle.
    const bool demo = m_gameManager && m_gameManager->modeDemo;
    if (tank >= 1 || demo) return false;
    // Over once the rocket has come to rest, not when its speed passes a low value at the top of a
    // bounce; a rocket without flight controls (none to say) is over when slow.
    GameObject* rocket = player ? player->getMainObject() : nullptr;
    if (const FlightControls* controls = rocket ? rocket->getComponent<FlightControls>() : nullptr)
        return controls->atRest();
    return speed < 1;
}

void IngameUIManager::endRun() {
    end = true;
    if (ZepBooster* p = player.get()) p->endRun();
    m_runDistance = CurrentDistance ? CurrentDistance->value() : 0.0f;
    credit(runTotalNow());
    startRoutine(prizeCheck());
}

std::array<float, 4> IngameUIManager::stillToCount() const {
    // The distance is the run's own until the collect panel copies it into its payout's source;
    // every other source is counted down in its own variable.
    const float distance = m_collectOpened ? positive(EndGameDistance.get()) : std::max(m_runDistance, 0.0f);
    return {distance, positive(CurrentPickedUp.get()), positive(EndGameDistanceRecord.get()),
            positive(EndGameVelocityRecord.get())};
}

// The settlement at its own pace pays each source rounded up to a whole amount (a tenth of what is
// left, rounded up, at a time). After a finished video what it has counted stays, the rest is
// counted as it is, and the whole is doubled.
float IngameUIManager::runTotalNow() const {
    float total = EndGameTotal ? EndGameTotal->value() : 0.0f;
    for (float rest : stillToCount())
        total += speedUp ? rest : std::ceil(rest);
    return speedUp ? 2 * total : total;
}

void IngameUIManager::credit(float total) {
    if (!TotalPoints || !(total > m_credited)) return;
    TotalPoints->setValue(TotalPoints->value() + (total - m_credited));
    m_credited = total;
    m_settlement.moneyAdded = m_credited;
    UpdatePoints();
    if (ZepBooster* p = player.get()) SaveHooks::savePlayer(*p);
}

void IngameUIManager::update() {
    prepareSettlement();
    // At rest the speed stops changing, so the end is looked for every frame as well.
    checkRunEnd();
    Image* gauge = TankLoadImage.get();
    if (!gauge) return;
    if (Image* shadow = TankLoadShadowImage.get(); shadow && shadow->fillAmount() > gauge->fillAmount()) {
        const float s = shadow->fillAmount();
        shadow->setFillAmount(s + (gauge->fillAmount() - s) * 0.028f); // smoothstep weight at t = 0.1
    }
    if (!currentTankLoad || !CurrentTankLoadMax) return;
    const float load = currentTankLoad->value(), max = CurrentTankLoadMax->value();
    const float w = std::min(2 * Time::deltaTime(), 1.0f);
    if (load * 4 < max)
        gauge->color = lerp(gauge->color, kRed, w);
    else if (load * 2 < max)
        gauge->color = lerp(gauge->color, kOrange, w);
}

void IngameUIManager::lateUpdate() {
    Image* icon = assistant.get();
    GameObject* rocket = player ? player->getMainObject() : nullptr;
    if (!icon || !rocket) return;
    // The icon is the rocket seen from the side, nose to the right (the way it flies): it turns in
    // the screen's plane by the nose's pitch. (Turning it in 3D with the rocket, as a model would,
    // shows it edge-on: the rocket pitches about the screen's horizontal axis.) Boosts push along
    // the nose, the rocket's -forward.
    const Vec3 nose = -rocket->transform().forward();
    const float degrees = std::atan2(nose.y, nose.z) * math::kRad2Deg;
    icon->transform().setLocalRotation(math::euler(0, 0, degrees));
}

// ------------------------------------------------------------------------------- video

void IngameUIManager::showVideo(const char* analyticsEvent) {
    Engine& e = engine();
    if (AdService* ads = e.service<AdService>()) {
        Ref<IngameUIManager> self(this);
        ads->show({}, [self](ShowResult r) {
            if (IngameUIManager* hud = self.get()) hud->Now2X_ResulsHandler(r);
        });
    }
    if (AnalyticsService* a = e.service<AnalyticsService>()) a->customEvent(analyticsEvent);
}

void IngameUIManager::collect() {
    showVideo("Rewarded_EndGameMenu");
}
void IngameUIManager::Now2X() {
    showVideo("Rewarded_2XNow");
}

void IngameUIManager::Now2X_ResulsHandler(ShowResult result) {
    if (result != ShowResult::Finished) {
        Log::info(showResultName(result));
        return;
    }
    // One doubling per run: a second finished video (the double-now one still showing when the
    // collect panel offered its own) changes nothing.
    if (speedUp) {
        Log::info("a second video finished: the run is doubled already");
        return;
    }
    if (GameObject* offer = now2x.get()) offer->setActive(false);
    if (GameObject* c = CollectButton.get())
        if (Button* b = c->getComponent<Button>()) b->interactable = false;
    speedUp = true;
    if (AnalyticsService* a = engine().service<AnalyticsService>()) a->customEvent("Rewarded_2X_Completed");
    if (!end) {
        endRun(); // the whole run is settled fast and doubled
        return;
    }
    // During the settlement the running one counts the rest fast and leaves by itself; after the
    // tally the doubled total waits for CONTINUE. Either way the doubling is in the money now.
    credit(runTotalNow());
    if (m_settlement.settled && EndGameTotal) {
        EndGameTotal->setValue(m_credited);
        m_settlement.total = m_credited;
    }
}

// ------------------------------------------------------------------------------- settlement

// A prize is due when the run passed the target distance and there is a prize to hand out: with
// every prop earned the target is 0 and nothing is shown. One prize per run: a video finished
// after the prize was taken runs the check again, and the target only moves on with the next run.
// The settlement's panels are cloned from templates whose first clone is read through data (the
// prize panel's about a millisecond and 2 600 allocations): they are readied while the rocket
// stands on the pad, one a frame after the scene's first, not in the frame that opens them.
void IngameUIManager::prepareSettlement() {
    if (m_prepared >= 2) return;
    if (++m_updates < 2) return;
    const Ref<GameObject>& next = m_prepared == 0 ? prizecheckPrefab : LootPanelPrefab;
    ++m_prepared;
    if (GameObject* t = next.get()) engine().prepareTemplate(*t);
}

// A prize is due when the run passed the target distance and there is a prize to hand out: with
// every prop earned the target is 0 and nothing is shown. One prize per run: a video finished
// after the prize was taken runs the check again, and the target only moves on with the next run.
bool IngameUIManager::prizeDue() {
    if (!player || !currentNextTarget || !CurrentDistance || m_prizePanels > 0) return false;
    const float target = currentNextTarget->value();
    // The target must be passed, not just met: with a target of 2000, a distance of 2000 gives no
    // prize and 2001 does.
    return target > 0 && target < CurrentDistance->value() && player->getNextPrize() != nullptr;
}

Routine IngameUIManager::prizeCheck() {
    if (GameObject* offer = now2x.get()) offer->setActive(false);
    if (!prizeCheckPrp && prizeDue()) {
        if (!prizecheckPrefab || !maincanvas) {
            Log::error("IngameUIManager: no prize panel template or canvas; the settlement stops");
            co_return;
        }
        prizeCheckPrp = engine().instantiate(*prizecheckPrefab, &maincanvas->transform());
        ++m_prizePanels;
        m_settlement.prizePanelShown = m_prizePanels;
    }
    while (prizeCheckPrp)
        co_await waitSeconds(kPoll);

    GameObject* panel = CollectPanel.get();
    if (!panel) {
        Log::error("IngameUIManager: no collect panel; the settlement stops");
        co_return;
    }
    if (panel->activeSelf()) co_return; // settled already
    panel->setActive(true);
    EndGameDistance->setValue(m_runDistance);
    m_collectOpened = true;

    co_await waitFor(pay(EndGameDistance.get(), kRed, "Distance"));
    if (GameObject* c = CollectButton.get())
        if (Button* b = c->getComponent<Button>()) {
            AdService* ads = engine().service<AdService>();
            b->interactable = !speedUp && ads && ads->isReady("rewardedVideo");
        }
    if (CurrentPickedUp && CurrentPickedUp->value() > 0)
        co_await waitFor(pay(CurrentPickedUp.get(), kGreen, "Picked Up"));
    if (EndGameDistanceRecord->value() > 0)
        co_await waitFor(pay(EndGameDistanceRecord.get(), kGreen, "Dist. Record"));
    if (EndGameVelocityRecord->value() > 0)
        co_await waitFor(pay(EndGameVelocityRecord.get(), kGreen, "Speed. Record"));

    // The panels have counted what is credited already. At their own pace they count whole amounts,
    // so should they have counted more (money picked up after the end), that is credited too; the
    // fast count's rounding never moves the money. The total shown is what the run put into it.
    if (!speedUp) credit(EndGameTotal->value());
    EndGameTotal->setValue(m_credited);
    m_settlement.total = m_credited;
    m_settlement.settled = true;
    if (speedUp) {
        restartScene();
    } else if (GameObject* r = RestartButton.get()) {
        if (Button* b = r->getComponent<Button>()) b->interactable = true;
    }
}

// One loot panel in place of the last one, paying `source` into EndGameTotal; resumes when done.
Routine IngameUIManager::pay(FloatAlarmingVariable* source, const Color& tint, const char* title) {
    if (m_countNow && !speedUp) {
        // Tapped: counted at once, without a panel of its own (the last one stays, at 0).
        const float amount = source->value();
        m_settlement.payouts.push_back({title, amount, amount});
        EndGameTotal->setValue(EndGameTotal->value() + amount);
        source->setValue(0);
        co_return;
    }
    if (GameObject* old = LootPanelObj.get()) engine().destroy(old);
    if (!LootPanelPrefab || !CollectPanel) {
        Log::error("IngameUIManager: no loot panel template; the payout is skipped");
        co_return;
    }
    GameObject* obj = engine().instantiate(*LootPanelPrefab, &CollectPanel->transform());
    LootPanelObj = obj;
    Ref<LootPanel> panel(obj->getComponent<LootPanel>());
    if (!panel) {
        Log::error("IngameUIManager: the loot panel template has no LootPanel; the payout is skipped");
        co_return;
    }
    m_settlement.payouts.push_back({title, source->value(), 0});
    const std::size_t index = m_settlement.payouts.size() - 1;
    panel->go(source, EndGameTotal.get(), tint, title, false, speedUp || m_countNow);
    for (;;) {
        if (!panel) break;
        m_settlement.payouts[index].paid = panel->paid();
        if (panel->isDone) break;
        panel->speedUp = speedUp || m_countNow;
        co_await waitSeconds(kPoll);
    }
}

void IngameUIManager::countTheRest() {
    if (m_collectOpened) m_countNow = true;
}

void IngameUIManager::restartScene() {
    // The money is added once, however often the continue button is pressed while the panel leaves.
    if (m_leaving) return;
    // Guards both ways in, the button and the automatic leave after a doubled total.
    m_leaving = true;
    if (GameObject* r = RestartButton.get())
        if (Button* b = r->getComponent<Button>()) b->interactable = false;
    startRoutine(nextScene());
}

Routine IngameUIManager::nextScene() {
    // The run's money is in already: the total adds only what it may hold beyond that. The label
    // shows the money with the run from now on.
    if (EndGameTotal) credit(EndGameTotal->value());
    m_moneyShown = true;
    UpdatePoints();
    GameObject* panel = CollectPanel.get();
    Ref<TweenInOut> tween(panel ? panel->getComponent<TweenInOut>() : nullptr);
    if (!tween) {
        Log::error("IngameUIManager: the collect panel has no TweenInOut; staying in this scene");
        co_return;
    }
    tween->TweenOut();
    while (tween && !tween->outComplete)
        co_await waitSeconds(kPoll);
    engine().loadScene("StartMenuScene");
}

} // namespace booster
