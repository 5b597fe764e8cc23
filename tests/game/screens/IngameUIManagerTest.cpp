/*
 * Plays the shipped game scene frame by frame through the HudGame fixture and checks what the HUD
 * shows, pays and saves. Tests drive it by writing named float variables, queued taps or direct
 * calls, then read the HUD's widgets, its settlement record and the save. Order matters: the
 * reached distance is set before play() where the scene's start depends on it, while the next
 * target is overwritten after play(), since starting the scene derives it from the props still to
 * be won. After endRun() come the prize panel if a target was passed, the payouts, and CONTINUE or
 * a doubling video.
 */
#include "HudFixture.h"
#include "game/core/save/SavedProgress.h"

#include "engine/core/AllocCounter.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TapTarget.h"
#include "engine/ui/Text.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/Master.h"
#include "game/core/PropBase.h"
#include "game/feedback/AnimatedImage.h"
#include "game/feedback/Flicker.h"
#include "game/feedback/ParticlesManager.h"
#include "game/feedback/TweenInOut.h"
#include "game/screens/LootPanel.h"
#include "game/screens/NewPropPanel.h"
#include "game/screens/RestPrompt.h"

using namespace booster;
using booster::test::HudGame;

namespace {
// An empty reference counts as inactive, so a check on a panel that is gone gives false instead of
// a dereference.
bool active(const Ref<GameObject>& g) {
    return g && g->activeSelf();
}
} // namespace

TEST_F(HudGame, FirstRunShowsTheTipBoxOnceAndItsButtonRemovesIt) {
    play();
    TipPanel* tip = e.findObjectOfType<TipPanel>();
    ASSERT_NE(tip, nullptr);
    // Taken while the box still exists: the reference turns false once the object is gone, whereas
    // the plain tip pointer must not be used after that.
    Ref<GameObject> box(&tip->gameObject());
    tip->Destroy();
    // Destruction takes effect in a frame, not inside Destroy(), so one has to run before the
    // check.
    frames(1);
    EXPECT_FALSE(box);
    // Any earlier distance means this is no first run; the second play() loads the scene anew and
    // has to come up without the tip.
    var("Idle_LastReachedDistance").setValue(50);
    play();
    EXPECT_EQ(e.findObjectOfType<TipPanel>(), nullptr);
    EXPECT_EQ(problems(), "");
}

TEST_F(HudGame, TheAssistantTurnsInTheScreensPlaneToWhereTheNosePoints) {
    IngameUIManager* hud = play();
    auto* player = e.assets().find<ZepBooster>("PlayerZepBooster");
    GameObject* rocket = player->getMainObject();
    ASSERT_TRUE(rocket && hud->assistant);
    // The nose is the rocket's -forward; the icon is drawn nose to the right (flying on, level).
    struct Case {
        Vec3 nose;
        float degrees; // counter-clockwise on screen
    } cases[] = {{{0, 0, 1}, 0}, {{0, 1, 0}, 90}, {{0, 1, 1}, 45}, {{0, -1, 1}, -45}, {{0, 0, -1}, 180}};
    for (const Case& c : cases) {
        Transform& t = rocket->transform();
        // Looking at the point behind the nose makes forward the opposite of the nose. The up hint
        // is the x axis because every case's nose lies in the y-z plane, so the two are never
        // parallel and the rotation is well defined.
        t.lookAt(t.position() - glm::normalize(c.nose), Vec3(1, 0, 0));
        frames(1);
        // Read again after the frame, because the simulation may have turned the rocket a little.
        // The icon must match this actual nose to 0.01 degrees, but the angle in the table only to
        // 2.
        const Vec3 nose = -t.forward(); // as the frame left it
        const Vec3 right = hud->assistant->transform().rotation() * Vec3(1, 0, 0);
        EXPECT_NEAR(right.z, 0, 1e-4f) << c.degrees << ": it stays in the screen's plane";
        const float shown = std::atan2(right.y, right.x) * math::kRad2Deg;
        // World z runs to the right of the screen and y up, hence atan2(y, z): a nose of (0, 1, 1)
        // gives 45 degrees. The remainder folds the difference into -180 to 180, so -179.9 shown
        // against 180 wanted is 0.1 apart, not 359.9.
        EXPECT_NEAR(std::remainder(shown - std::atan2(nose.y, nose.z) * math::kRad2Deg, 360.0f), 0, 0.01f)
            << c.degrees;
        EXPECT_NEAR(std::remainder(shown - c.degrees, 360.0f), 0, 2.0f) << c.degrees;
    }
}

TEST_F(HudGame, TheTipBoxGoesAtTheLaunch) {
    play();
    TipPanel* tip = e.findObjectOfType<TipPanel>();
    ASSERT_NE(tip, nullptr);
    Ref<GameObject> box(&tip->gameObject());
    // Half a second without input, to show that time alone does not remove the box.
    frames(30);
    EXPECT_TRUE(box) << "on the pad the tip stays";
    const float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
    // Press and release at the middle of the screen make one tap, and with the rocket still on its
    // pad that tap is the launch.
    e.input().queue({InputEvent::Type::Press, Vec2(0.5f * w, 0.5f * h)});
    e.input().queue({InputEvent::Type::Release, Vec2(0.5f * w, 0.5f * h)});
    frames(3);
    // Gravity is switched on by the launch, so it tells a tap that launched from one that was
    // swallowed; without this check a missing box could have another cause.
    ASSERT_TRUE(player().getMainObject()->getComponent<Rigidbody>()->useGravity) << "launched";
    EXPECT_FALSE(box);
    EXPECT_EQ(problems(), "");
}

// Launched and never boosted again, the rocket comes to rest with boosts left: the run goes on and
// a prompt blinks to tap; a boost hides it.
TEST_F(HudGame, ARocketAtRestWithBoostsLeftIsPromptedToTap) {
    play();
    auto* prompt = e.findObjectOfType<RestPrompt>();
    ASSERT_NE(prompt, nullptr);
    const float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
    // The same tap serves twice: the first launches the rocket, the second boosts it out of its
    // rest.
    auto tap = [&] {
        e.input().queue({InputEvent::Type::Press, Vec2(0.5f * w, 0.5f * h)});
        e.input().queue({InputEvent::Type::Release, Vec2(0.5f * w, 0.5f * h)});
    };
    tap();
    frames(10);
    EXPECT_FALSE(prompt->showing()) << "in flight";
    // Up to 3600 frames, a minute of game time, for the flight to die out by itself.
    ASSERT_TRUE(runUntil([&] { return prompt->showing(); }, 60 * 60));
    // With less than one load left this would be the end of the run, not a rest that can be
    // boosted out of.
    EXPECT_GE(var("CurrentTankLoad").value(), 1);
    EXPECT_FALSE(e.findObjectOfType<IngameUIManager>()->end) << "boosts left: the run goes on";
    tap();
    frames(10);
    EXPECT_FALSE(prompt->showing()) << "boosted, moving again";
    EXPECT_EQ(problems(), "");
}

// An empty tank and a low speed at the top of a bounce is no end: the run ends once the rocket has
// come to rest.
TEST_F(HudGame, TheRunEndsAtRestNotAtTheTopOfABounce) {
    IngameUIManager* hud = play();
    GameObject* rocket = player().getMainObject();
    Rigidbody* rb = rocket->getComponent<Rigidbody>();
    // Launches by hand instead of by a tap, so that no boost adds to the speed set below.
    rb->useGravity = true;
    rb->setPosition(Vec3(0, 30, rocket->transform().position().z));
    rb->setVelocity(Vec3(0, 4, 0)); // straight up: the top comes after 0.4 s
    var("CurrentTankLoad").setValue(0);
    bool slowAtTheTop = false;
    // 50 frames are 0.83 s. The top comes near frame 24, so the loop covers the rise, the slow
    // stretch around the top and the fall back to about the starting height.
    for (int i = 0; i < 50; ++i) {
        frames(1);
        // Remembers whether the speed ever dropped below 1 while the tank was empty. If it had
        // not, the loop would pass without having met the situation it is about.
        slowAtTheTop = slowAtTheTop || var("CurrentVelocity").value() < 1;
        ASSERT_FALSE(hud->end) << "frame " << i << " of the throw";
    }
    EXPECT_TRUE(slowAtTheTop);
    ASSERT_TRUE(runUntil([&] { return hud->end; }, 60 * 60)) << "it lands and comes to rest";
    EXPECT_LT(rocket->transform().position().y, 5) << "at rest on the ground, not in the air";
    EXPECT_EQ(problems(), "");
}

TEST_F(HudGame, CountersShowTheRunInTheirFormats) {
    var("Idle_TotalPoints").setValue(1250); // the money is drawn at start and by the settlement
    IngameUIManager* hud = play();
    // No frame runs between these writes and the checks: the labels are updated by the change of
    // the variable itself.
    var("CurrentDistance").setValue(999.6f);
    var("CurrentVelocity").setValue(10);
    var("CurrentPickedUp").setValue(1234);
    // The unit is chosen from the raw value and the number rounded afterwards: 999.6 is below
    // 1000, so it stays in metres and reads 1000, while 1500 further down turns into 1.50 KM.
    EXPECT_EQ(hud->Distance->text, "1000 Mt.");
    // The variable holds metres per second: 10 x 3.6 = 36.0.
    EXPECT_EQ(hud->CurrentVelocityText->text, "36.0KM/H");
    EXPECT_EQ(hud->PickUp->text, "1.2K");
    EXPECT_EQ(hud->Points->text, "1250") << "beside the coin icon, as everywhere";
    EXPECT_EQ(hud->TankCapacity->text, "4");
    var("CurrentDistance").setValue(1500);
    EXPECT_EQ(hud->Distance->text, "1.50 KM.");
    var("CurrentTankLoad").setValue(2.5f);
    EXPECT_EQ(hud->TankCapacity->text, "2.5");
}

TEST_F(HudGame, TankGaugeFadesByLoadAndOnlyARefillPlaysItsEffect) {
    IngameUIManager* hud = play();
    Image& gauge = *hud->TankLoadImage;
    const Color start = gauge.color;
    struct Case {
        float fraction;
        Color towards;
        bool moves;
    } cases[] = {{0.2f, {1, 0, 0, 1}, true}, {0.4f, {1, 0.5f, 0, 1}, true}, {0.6f, start, false}};
    const float max = var("CurrentTankMax").value();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        // Back to the authored colour, so that each case shows its own fade and not what the
        // previous one left.
        gauge.color = start;
        var("CurrentTankLoad").setValue(c.fraction * max);
        // Three seconds, enough for the fade to arrive within 0.01 of its colour.
        frames(180);
        if (c.moves) {
            EXPECT_NEAR(gauge.color.r, c.towards.r, 0.01f);
            EXPECT_NEAR(gauge.color.g, c.towards.g, 0.01f);
            EXPECT_NEAR(gauge.color.b, c.towards.b, 0.01f);
        } else {
            EXPECT_EQ(gauge.color, start);
        }
        EXPECT_FLOAT_EQ(gauge.fillAmount(), c.fraction);
        // The shadow trails a drained gauge down and stays below a refilled one.
        if (c.fraction == 0.2f) {
            EXPECT_GT(hud->TankLoadShadowImage->fillAmount(), gauge.fillAmount());
        }
        if (c.fraction == 0.6f) {
            // The loads rise from case to case, so only the first one drained the gauge. The
            // shadow sank towards 0.2 then and must still be there, not pulled up to 0.6 with the
            // gauge.
            EXPECT_LT(hud->TankLoadShadowImage->fillAmount(), 0.21f);
        }
    }
    AnimatedImage& fx = *hud->TankExplosionSprite;
    // The rising loads above may have started the effect. It has to run out first, or the check
    // after the drain would see that earlier play.
    runUntil([&] { return !fx.isPlaying; });
    var("CurrentTankLoad").setValue(0.5f * max);
    EXPECT_FALSE(fx.isPlaying); // drained
    var("CurrentTankLoad").setValue(max);
    EXPECT_TRUE(fx.isPlaying); // refilled
}

TEST_F(HudGame, ObjectiveStarsPlayOnceWhenTheRunReachesThePrizeDistance) {
    IngameUIManager* hud = play();
    const float target = var("Idle_NextTargetDistance").value();
    ASSERT_GT(target, 0);
    AnimatedImage& stars = *hud->ObjectiveStars;
    // One metre short and one metre past the target, to pin the start of the stars to the crossing
    // itself.
    var("CurrentDistance").setValue(target - 1);
    EXPECT_FALSE(stars.isPlaying);
    var("CurrentDistance").setValue(target + 1);
    EXPECT_TRUE(stars.isPlaying);
    // Waits for the stars to finish; while they were still playing, a second start at the next
    // distance could not be told from the first.
    EXPECT_TRUE(runUntil([&] { return !stars.isPlaying; }));
    var("CurrentDistance").setValue(target + 50);
    EXPECT_FALSE(stars.isPlaying);
    // The distance is 50 past the target here, so the bar is held at full instead of going above
    // 1.
    EXPECT_FLOAT_EQ(hud->progress->fillAmount(), 1);
}

TEST_F(HudGame, TheRunEndsOnlyWhenASlowSpeedArrivesWithAnEmptyTank) {
    IngameUIManager* hud = play();
    // Slow but with fuel: one of the two conditions alone must not end the run. endRun() below
    // then supplies both.
    var("CurrentVelocity").setValue(0.5f); // at rest with fuel left
    frames(2);
    EXPECT_FALSE(hud->end);
    EXPECT_FALSE(active(hud->CollectPanel));
    endRun();
    EXPECT_TRUE(hud->end);
    frames(2);
    EXPECT_TRUE(active(hud->CollectPanel)); // no prize: 0 m did not pass the target
    EXPECT_EQ(e.findObjectOfType<NewPropPanel>(), nullptr);
}

TEST_F(HudGame, ADemoRunIsNeverSettled) {
    IngameUIManager* hud = play();
    auto* gm = e.findObjectOfType<Master>()->gameMaster.get();
    ASSERT_NE(gm, nullptr);
    gm->modeDemo = true; // its boosts go ahead on an empty tank: a stop is no end
    // Past the target, so a run that was settled by mistake would also bring up the prize panel
    // checked below.
    var("CurrentDistance").setValue(var("Idle_NextTargetDistance").value() + 10);
    // The helper waits for the end for at most 120 frames and then returns without failing, which
    // is what lets this test go on with a run that does not end.
    endRun();
    frames(30);
    EXPECT_FALSE(hud->end);
    EXPECT_FALSE(active(hud->CollectPanel));
    EXPECT_EQ(e.findObjectOfType<NewPropPanel>(), nullptr);
}

TEST_F(HudGame, APassedTargetHoldsTheSettlementUntilThePrizeIsTaken) {
    IngameUIManager* hud = play();
    var("CurrentDistance").setValue(var("Idle_NextTargetDistance").value() + 10);
    // Counted before the end, so that the check after the two presses measures exactly what the
    // panel handed out.
    const std::size_t earned = player()._Data_EarnedProps.size();
    endRun();
    frames(30);
    NewPropPanel* panel = e.findObjectOfType<NewPropPanel>();
    ASSERT_NE(panel, nullptr);
    PropBase* prize = panel->pr.get();
    ASSERT_NE(prize, nullptr);
    // The prize pictured in the HUD during the run and the one handed out by the panel must be the
    // same prop.
    EXPECT_EQ(hud->nextPrize->sprite.get(), prize->visual.get());
    EXPECT_FALSE(active(hud->CollectPanel));
    panel->getAndGo();
    panel->getAndGo(); // a second press hands out nothing more
    EXPECT_EQ(player()._Data_EarnedProps.size(), earned + 1);
    const TweenInOut* tween = panel->getComponent<TweenInOut>();
    ASSERT_NE(tween, nullptr);
    frames(2);
    EXPECT_EQ(e.findObjectOfType<NewPropPanel>(), panel); // it goes once its tween-out is complete
    EXPECT_TRUE(tween->OutStarted);
    EXPECT_FALSE(tween->outComplete);
    // The collect panel opens only after the prize panel has tweened out, so its appearance marks
    // the end of the hold.
    EXPECT_TRUE(runUntil([&] { return active(hud->CollectPanel); }, 120));
    EXPECT_EQ(e.findObjectOfType<NewPropPanel>(), nullptr);
    EXPECT_EQ(hud->settlement().prizePanelShown, 1);
}

TEST_F(HudGame, EquipPutsThePrizeOnAndTakeOnlyEarnsIt) {
    for (bool equip : {false, true}) {
        SCOPED_TRACE(equip);
        play();
        var("CurrentDistance").setValue(var("Idle_NextTargetDistance").value() + 10);
        endRun();
        frames(30);
        NewPropPanel* panel = e.findObjectOfType<NewPropPanel>();
        ASSERT_NE(panel, nullptr);
        PropBase* prize = panel->pr.get();
        // What the player wears in the prize's own slot. It is the expected result when the prize
        // is only taken, and is needed to undo the equip case.
        PropBase* before = player().getSelectedPropOfType(prize->kind());
        ASSERT_NE(before, nullptr);
        equip ? panel->equip() : panel->getAndGo();
        EXPECT_EQ(player().getSelectedPropOfType(prize->kind()), equip ? prize : before);
        EXPECT_EQ(player()._Data_EarnedProps.back().get(), prize);
        // Read from the save with no frame in between: taking the prize has to write it at once,
        // not when the scene is left.
        const test::SavedProgress saved = test::readSaved(e.persistentDataPath());
        EXPECT_EQ(saved.earned.back(), prize->name()) << "the prize is in the save at once";
        EXPECT_EQ(std::count(saved.selected.begin(), saved.selected.end(), prize->name()), equip ? 1 : 0);
        // Back to the start for the next case.
        player()._Data_EarnedProps.pop_back();
        // The player's props outlive a scene load. Without undoing both the earned prop and the
        // selection, the second pass would start from the first one's result and be offered
        // another prize.
        player().SetSelectedProp(before, before->kind());
    }
}

TEST_F(HudGame, WithEveryPropEarnedThereIsNoPrizePanel) {
    // Done before play(), because the next target is worked out as the scene starts; with nothing
    // left to win it becomes 0.
    for (const auto& p : player()._Data_Props)
        player()._Data_EarnedProps.emplace_back(p.get());
    IngameUIManager* hud = play();
    EXPECT_EQ(var("Idle_NextTargetDistance").value(), 0);
    // A target of 0 means there is no prize, so 500 m must not count as having passed it.
    var("CurrentDistance").setValue(500);
    endRun();
    frames(3);
    EXPECT_EQ(e.findObjectOfType<NewPropPanel>(), nullptr);
    EXPECT_TRUE(active(hud->CollectPanel));
    EXPECT_FALSE(hud->ObjectiveStars->isPlaying);
    EXPECT_EQ(problems(), "");
}

TEST_F(HudGame, SettlementPaysEachSourceAndContinueAddsTheTotalOnce) {
    var("Idle_LastReachedDistance").setValue(100); // no tip, and a record to beat
    IngameUIManager* hud = play();
    var("CurrentDistance").setValue(120.4f); // a new record: 2 x 120.4 bonus
    var("CurrentPickedUp").setValue(30);
    var("Idle_MaxVelocity").setValue(40.2f);       // a new speed record
    var("Idle_NextTargetDistance").setValue(1000); // no prize this run
    var("Idle_TotalPoints").setValue(7);
    endRun();
    // What the run pays is in the save the moment it ends; the label counts it in on leaving.
    EXPECT_EQ(test::readSaved(e.persistentDataPath()).money(), 440);
    EXPECT_EQ(hud->Points->text, "7");
    // CONTINUE becomes pressable when the last payout has been counted, which makes it the signal
    // for a finished settlement.
    Button* cont = hud->RestartButton->getComponent<Button>();
    ASSERT_TRUE(runUntil([&] { return cont->interactable; }));
    const auto& s = hud->settlement();
    ASSERT_EQ(s.payouts.size(), 4u);
    const char* titles[] = {"Distance", "Picked Up", "Dist. Record", "Speed. Record"};
    // Each source is rounded up to whole money: 120.4 pays 121, the record bonus 2 x 120.4 = 240.8
    // pays 241, and 40.2 pays 41. With the 30 picked up that is 433, and with the 7 already owned
    // 440.
    const float paid[] = {121, 30, 241, 41};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.payouts[static_cast<std::size_t>(i)].title, titles[i]);
        EXPECT_EQ(s.payouts[static_cast<std::size_t>(i)].paid, paid[i]);
    }
    EXPECT_EQ(hud->EndGameTotal->value(), 433);
    EXPECT_EQ(hud->EndGameTotalTxt->text, "433");
    EXPECT_EQ(hud->PickUp->text, "0"); // counted down by its payout
    EXPECT_EQ(hud->Points->text, "7");
    hud->restartScene();
    // A second press while the scene is still leaving must not add the total again; the money
    // below stays at 440, not 873.
    hud->restartScene();
    EXPECT_EQ(var("Idle_TotalPoints").value(), 440);
    EXPECT_EQ(hud->Points->text, "440");
    EXPECT_TRUE(runUntil([&] { return e.activeScene().name() == "StartMenuScene"; }, 120));
    EXPECT_EQ(var("Idle_TotalPoints").value(), 440);
    EXPECT_EQ(test::readSaved(e.persistentDataPath()).money(), 440);
    EXPECT_EQ(problems(), "");
}

// A tap on the collect panel counts what is left at once: CONTINUE is ready within a few tenths of
// a second instead of the many seconds the four payouts take at their pace, and nothing is doubled.
TEST_F(HudGame, ATapOnTheCollectPanelCountsTheRestAtOnce) {
    var("Idle_LastReachedDistance").setValue(100);
    IngameUIManager* hud = play();
    var("CurrentDistance").setValue(120.4f);
    var("CurrentPickedUp").setValue(30);
    var("Idle_MaxVelocity").setValue(40.2f);
    var("Idle_NextTargetDistance").setValue(1000);
    var("Idle_TotalPoints").setValue(7);
    endRun();
    // The tap has to land while payouts are being counted, so wait for the first to begin.
    ASSERT_TRUE(runUntil([&] { return !hud->settlement().payouts.empty(); }));
    frames(30); // the panel has grown in
    const InputScript::TapTarget panel = findTapTarget("HUD/CollectPanel");
    ASSERT_TRUE(panel.ready);
    e.input().queue({InputEvent::Type::Press, panel.centre});
    e.input().queue({InputEvent::Type::Release, panel.centre});
    Button* cont = hud->RestartButton->getComponent<Button>();
    const double tappedAt = e.time().time;
    ASSERT_TRUE(runUntil([&] { return cont->interactable; }));
    // Game time, not wall-clock time, so the limit does not depend on how fast the machine runs
    // the test.
    EXPECT_LT(e.time().time - tappedAt, 0.8) << "the rest counted at once";
    EXPECT_EQ(hud->settlement().payouts.size(), 4u);
    EXPECT_FALSE(hud->speedUp) << "a tap doubles nothing";
    EXPECT_EQ(hud->EndGameTotalTxt->text, "433");
    hud->restartScene();
    EXPECT_EQ(var("Idle_TotalPoints").value(), 440);
    EXPECT_EQ(test::readSaved(e.persistentDataPath()).money(), 440);
    EXPECT_EQ(problems(), "");
}

TEST_F(HudGame, ARecordSetAfterTheEndChangesNeitherTheRecordNorItsPayout) {
    var("Idle_LastReachedDistance").setValue(100);
    IngameUIManager* hud = play();
    var("Idle_NextTargetDistance").setValue(1000);
    var("CurrentDistance").setValue(120);
    var("Idle_MaxVelocity").setValue(40);
    endRun();
    // The payouts are appended one after another, so the last entry is the one now being counted.
    ASSERT_TRUE(runUntil([&] {
        return !hud->settlement().payouts.empty() && hud->settlement().payouts.back().title == "Dist. Record";
    }));
    frames(90); // the record payout is counting
    const float left = hud->EndGameDistanceRecord->value();
    EXPECT_LT(left, 240);
    // Still taken as a record, 121 would raise the bonus from 240 to 242 and restart a payout that
    // is partly counted.
    var("CurrentDistance").setValue(121); // the rocket hops at rest
    EXPECT_EQ(var("Idle_LastReachedDistance").value(), 120);
    EXPECT_EQ(hud->EndGameDistanceRecord->value(), left) << "the payout is not refilled";
    Button* cont = hud->RestartButton->getComponent<Button>();
    ASSERT_TRUE(runUntil([&] { return cont->interactable; }));
    const auto& s = hud->settlement();
    ASSERT_EQ(s.payouts.size(), 3u); // nothing picked up
    // A source with nothing to pay gets no entry, so the record bonus moves up to index 1, right
    // behind the distance.
    EXPECT_EQ(s.payouts[1].amount, 240);
    EXPECT_EQ(hud->EndGameTotal->value(), 120 + 240 + 40);
    EXPECT_EQ(test::readSaved(e.persistentDataPath()).money(), 400);
}

TEST_F(HudGame, ASkippedOrFailedVideoChangesNothing) {
    IngameUIManager* hud = play();
    var("Idle_TotalPoints").setValue(5);
    for (ShowResult r : {ShowResult::Skipped, ShowResult::Failed}) {
        // The request only starts the video; its result is delivered by hand on the next line, so
        // both outcomes can be played in one run.
        hud->Now2X();
        ads.deliver(r);
        EXPECT_FALSE(hud->end);
        EXPECT_FALSE(hud->speedUp);
        EXPECT_EQ(hud->EndGameTotal->value(), 0);
        EXPECT_TRUE(log.contains(showResultName(r)));
    }
    EXPECT_EQ(var("Idle_TotalPoints").value(), 5);
    // One request for each attempt and no completion event, which only a finished video sends.
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"Rewarded_2XNow", "Rewarded_2XNow"}));
}

TEST_F(HudGame, AVideoBeforeTheEndPaysFastDoublesAndLeavesByItself) {
    var("Idle_LastReachedDistance").setValue(100);
    IngameUIManager* hud = play();
    var("Idle_NextTargetDistance").setValue(1000);
    var("CurrentDistance").setValue(60.5f); // no record
    // The halves tell exact amounts from rounded ones: (60.5 + 10.5) x 2 is 142, while rounding
    // each up first would give 144.
    var("CurrentPickedUp").setValue(10.5f);
    hud->Now2X();
    ads.deliver(ShowResult::Finished);
    // No endRun() here: the finished video ends the run itself, and the scene is left below
    // without a call to restartScene().
    EXPECT_TRUE(hud->end);
    EXPECT_TRUE(hud->speedUp);
    EXPECT_TRUE(runUntil([&] { return e.activeScene().name() == "StartMenuScene"; }, 600));
    EXPECT_FLOAT_EQ(var("Idle_TotalPoints").value(), 2 * (60.5f + 10.5f)); // fast pays exact amounts
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"Rewarded_2XNow", "Rewarded_2X_Completed"}));
}

TEST_F(HudGame, AVideoDuringTheSettlementKeepsWhatWasCountedAndDoublesTheWholeRun) {
    var("Idle_LastReachedDistance").setValue(100);
    IngameUIManager* hud = play();
    var("Idle_NextTargetDistance").setValue(1000);
    var("CurrentDistance").setValue(80);
    var("CurrentPickedUp").setValue(20.5f);
    endRun();
    Button* video = hud->CollectButton->getComponent<Button>();
    // At this moment the distance has been counted to 80 and the picked-up money is still to come,
    // so the video arrives in the middle of the settlement.
    ASSERT_TRUE(runUntil([&] { return video->interactable; })); // offered once the distance is paid
    EXPECT_EQ(hud->EndGameTotal->value(), 80);
    hud->collect();
    ads.deliver(ShowResult::Finished);
    EXPECT_EQ(hud->EndGameTotal->value(), 80) << "what was counted stays";
    EXPECT_FALSE(video->interactable) << "one doubling per run";
    // The doubling is in the save at once: the counted 80 and the picked-up money as it is.
    EXPECT_EQ(test::readSaved(e.persistentDataPath()).money(), 201);
    // Calls the result handler directly, past the button that is now disabled, so the guard
    // against a second doubling is tested in the settlement itself.
    hud->Now2X_ResulsHandler(ShowResult::Finished); // a second video
    EXPECT_EQ(hud->settlement().moneyAdded, 201);
    EXPECT_TRUE(runUntil([&] { return e.activeScene().name() == "StartMenuScene"; }, 600));
    EXPECT_EQ(var("Idle_TotalPoints").value(), 201);
    EXPECT_EQ(test::readSaved(e.persistentDataPath()).money(), 201);
}

TEST_F(HudGame, TheDoubleNowOfferNeedsAnEmptyTankAReadyVideoAndARunStillOn) {
    struct Case {
        float tank;
        bool ready;
        bool ended;
        bool shown;
    } cases[] = {
        {0, true, false, true}, {2, true, false, false}, {0, false, false, false}, {0, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tank << c.ready << c.ended);
        IngameUIManager* hud = play();
        // The video's readiness and the end flag are set before the variables, because writing
        // those is what makes the HUD decide on the offer; no frame runs before the check.
        ads.ready = c.ready;
        hud->end = c.ended;
        var("CurrentTankLoad").setValue(c.tank);
        var("CurrentVelocity").setValue(3); // still moving, not forward (the rocket stands on its pad)
        EXPECT_EQ(active(hud->now2x), c.shown);
    }
}

TEST_F(HudGame, SpeedRecordsShowOneMessageInFiveSecondsAndTheBonusFollowsEach) {
    IngameUIManager* hud = play();
    // Six seconds, longer than the spacing between messages, so the first record is free to show
    // its message.
    frames(60 * 6);
    var("Idle_MaxVelocity").setValue(20);
    const float first = hud->lastMessageFire;
    EXPECT_GT(first, 0);
    // Only one second later, inside the five: the second record gets no message, yet its bonus
    // still moves on to 30.
    frames(60);
    var("Idle_MaxVelocity").setValue(30);
    EXPECT_EQ(hud->lastMessageFire, first);
    EXPECT_EQ(hud->EndGameVelocityRecord->value(), 30);
}

TEST_F(HudGame, TheTapPromptStopsAtLaunchAndTheHudUnsubscribesWhenItGoes) {
    // The cast is unchecked. It relies on these two variables being of the alarming kind, the one
    // that keeps subscribers.
    FloatAlarmingVariable& speed = static_cast<FloatAlarmingVariable&>(var("CurrentVelocity"));
    FloatAlarmingVariable& alt = static_cast<FloatAlarmingVariable&>(var("CurrentAlt"));
    IngameUIManager* hud = play();
    // Counted after play(), so the HUD's own subscriptions are included and exactly one must go
    // from each variable.
    const std::size_t speedSubscribers = speed.subscriberCount(), altSubscribers = alt.subscriberCount();
    Flicker* prompt = hud->TapToBegin.get();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->flickering);
    // The launch is set by hand; the write to the speed below is what lets the HUD notice it,
    // without a frame.
    player().getMainObject()->getComponent<Rigidbody>()->useGravity = true;
    speed.setValue(2);
    EXPECT_FALSE(prompt->flickering);
    EXPECT_FALSE(prompt->gObject->activeSelf());
    // The variables outlive the scene, so a subscription left behind would call into a destroyed
    // HUD at the next change.
    e.destroy(hud);
    frames(1);
    EXPECT_EQ(speed.subscriberCount(), speedSubscribers - 1);
    EXPECT_EQ(alt.subscriberCount(), altSubscribers - 1);
}

TEST_F(HudGame, ChangingCountersAllocateNothing) {
    var("Idle_LastReachedDistance").setValue(5000); // no tip box, no record during the test
    var("Idle_MaxVelocity").setValue(5000);
    play();
    FloatVariable& distance = var("CurrentDistance");
    FloatVariable& speed = var("CurrentVelocity");
    FloatVariable& alt = var("CurrentAlt");
    FloatVariable& tank = var("CurrentTankLoad");
    auto step = [&](int i) {
        // Passes 1000 at i = 137 and peaks at 2182.7, below the record of 5000 set above.
        distance.setValue(static_cast<float>(i) * 7.3f); // crosses 1000: "Mt." to "KM."
        speed.setValue(5 + static_cast<float>(i % 50));
        alt.setValue(static_cast<float>(i % 300) * 1.7f);
        // Runs 3, 2, 1, 0 and back to 3, so the drained and the refilled gauge are both exercised.
        tank.setValue(static_cast<float>(3 - i % 4));
        frames(1);
    };
    for (int i = 0; i < 300; ++i)
        step(i); // warm-up: every label has held its longest text
    // Counts from here on. The second pass repeats the values of the first, so no label needs more
    // room than it already has.
    alloc::Scope scope;
    for (int i = 0; i < 300; ++i)
        step(i);
    EXPECT_EQ(scope.allocations(), 0u);
}

TEST_F(HudGame, ARecordRunEndsWithTheCelebrationInFrontOfTheCamera) {
    for (bool record : {false, true}) {
        SCOPED_TRACE(record);
        // Set again in each pass, since the variables carry over from one scene load to the next:
        // 50 m is then short of the record and 150 m beats it.
        var("Idle_LastReachedDistance").setValue(100);
        IngameUIManager* hud = play();
        var("Idle_NextTargetDistance").setValue(1000);
        var("CurrentDistance").setValue(record ? 150.0f : 50.0f);
        endRun();
        ParticlesManager* cache = ParticlesManager::getInstance(e);
        ASSERT_NE(cache, nullptr);
        // The cache is keyed by the name of the authored effect's object.
        const auto it = cache->cached().find(hud->Celebration->gameObject().name());
        // The celebration is made ahead of play; only a record run plays it.
        const bool played = it != cache->cached().end() && it->second && it->second->isPlaying();
        ASSERT_EQ(played, record);
        if (!record) continue;
        ParticleSystem* fx = it->second.get();
        EXPECT_EQ(fx->transform().parent(), &Camera::main()->transform());
        // The authored effect's position is used as an offset from the camera, so the celebration
        // stays in view wherever the run ended.
        EXPECT_EQ(fx->transform().localPosition(), hud->Celebration->transform().position());
    }
}

TEST_F(HudGame, OnlyControlsTakeTapsAndTheScreenMiddleIsFreeToLaunch) {
    play();
    // The tip box has to be up, so that its graphics are part of both checks below.
    ASSERT_NE(e.findObjectOfType<TipPanel>(), nullptr);
    std::vector<Graphic*> graphics;
    e.findObjectsOfType<Graphic>(graphics, true);
    for (Graphic* g : graphics)
        if (g->raycastTarget) {
            // A graphic that takes taps without being a control would swallow those meant for the
            // rocket.
            EXPECT_NE(g->getComponent<Selectable>(), nullptr) << g->gameObject().name();
        }
    EventSystem* es = EventSystem::current();
    ASSERT_NE(es, nullptr);
    std::vector<RaycastResult> hits;
    const float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
    for (float y : {0.4f, 0.45f, 0.5f, 0.55f}) {
        // Points on the vertical middle line from 0.4 to 0.55 of the height, which include the
        // spot where the other tests tap to launch.
        es->raycastAll(Vec2(0.5f * w, y * h), hits);
        EXPECT_TRUE(hits.empty()) << y;
    }
}

TEST_F(HudGame, AVideoAfterTheSettlementDoublesTheTotalThatContinueAdds) {
    var("Idle_LastReachedDistance").setValue(100);
    IngameUIManager* hud = play();
    var("Idle_NextTargetDistance").setValue(1000);
    var("CurrentDistance").setValue(30);
    var("Idle_TotalPoints").setValue(3);
    endRun();
    Button* cont = hud->RestartButton->getComponent<Button>();
    Button* video = hud->CollectButton->getComponent<Button>();
    // The settlement is complete before the video starts, so the doubling works on the finished
    // total, unlike a video watched while payouts are still being counted.
    ASSERT_TRUE(runUntil([&] { return cont->interactable; }));
    EXPECT_EQ(hud->EndGameTotal->value(), 30);
    EXPECT_TRUE(video->interactable);
    hud->collect();
    ads.deliver(ShowResult::Finished);
    frames(30);
    EXPECT_EQ(hud->EndGameTotal->value(), 60);
    EXPECT_EQ(hud->EndGameTotalTxt->text, "60");
    EXPECT_FALSE(video->interactable);
    EXPECT_EQ(hud->settlement().payouts.size(), 1u); // nothing is counted a second time
    EXPECT_EQ(e.activeScene().name(), "GameScene");  // the doubled total waits for CONTINUE
    // 3 owned + 2 x 30 = 63 is saved when the video finishes, while the label keeps showing 3
    // until CONTINUE.
    EXPECT_EQ(test::readSaved(e.persistentDataPath()).money(), 63);
    EXPECT_EQ(hud->Points->text, "3");
    hud->restartScene();
    EXPECT_EQ(var("Idle_TotalPoints").value(), 63);
    EXPECT_EQ(hud->Points->text, "63");
    EXPECT_EQ(hud->settlement().total, 60);
    // What was added to the money must equal the doubled total; 90 here would mean that the first
    // 30 had been paid on top of the 60.
    EXPECT_EQ(hud->settlement().moneyAdded, 60);
}
