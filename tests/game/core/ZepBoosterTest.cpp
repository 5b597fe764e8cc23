/*
 * Drives the player through enabling, boosting, prizes, records, cloning and reset, using the
 * variables, props and attributes of the fixture. Each test calls enableAll(), which binds the
 * player's fields by variable name, runs the save hook and subscribes to the distance. Data that
 * enabling should react to must therefore be changed before that call, and data for later steps
 * after it. Results are read back from the shared variables, the prop lists and the cloned objects
 * in the scene.
 */
#include "PlayerFixture.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Master.h"

#include <cmath>

using namespace booster;
using namespace booster::testing;

namespace {

using ZepBoosterPlayer = PlayerFixture;

TEST_F(ZepBoosterPlayer, EnableBindsTheElevenVariablesByName) {
    enableAll();
    EXPECT_EQ(player->CurrentDistance.get(), distance);
    EXPECT_EQ(player->CurrentBoostPower.get(), boostPower);
    // The field is spelled differently from the variable it holds; the lookup goes by the
    // variable's own name, so renaming the field is harmless but renaming the variable is not.
    EXPECT_EQ(player->CurrentPickedUpd->name(), "CurrentPickedUp");
    EXPECT_EQ(player->CurrentTankLoad.get(), tank);
    EXPECT_EQ(player->CurrentTankLoadMax.get(), tankMax);
    EXPECT_EQ(player->CurrentVelocity->name(), "CurrentVelocity");
    EXPECT_EQ(player->CurrentAlt->name(), "CurrentAlt");
    EXPECT_EQ(player->ToTalPoints.get(), money);
    EXPECT_EQ(player->LastReachedDistance.get(), record);
    EXPECT_EQ(player->NextTargetDistance.get(), nextTarget);
    EXPECT_EQ(player->MaxSpeed.get(), maxVelocity);
}

TEST_F(ZepBoosterPlayer, AMissingOrWrongKindVariableLeavesItsFieldEmptyWithOneErrorLine) {
    // Both lists are altered before enableAll(), because the lookup happens only there.
    player->_Data_Realtime.erase(player->_Data_Realtime.begin()); // "CurrentDistance"
    auto* plainMoney = var<FloatVariable>("PlainMoney");
    plainMoney->setName("Idle_TotalPoints"); // a plain variable where an alarming one is required
    // Replaces the real money variable in its slot, so the name is found but the kind does not
    // fit. The field then stays empty instead of holding a variable that cannot notify.
    player->_Data_Idle[0] = plainMoney;
    LogCapture log;
    enableAll();
    EXPECT_FALSE(player->CurrentDistance);
    EXPECT_FALSE(player->ToTalPoints);
    EXPECT_EQ(log.count(LogLevel::Error), 2);
    EXPECT_TRUE(log.contains("PlayerZepBooster: no variable \"CurrentDistance\""));
    EXPECT_TRUE(log.contains("PlayerZepBooster: variable \"Idle_TotalPoints\" is a FloatVariable, expected a "
                             "FloatAlarmingVariable"));
}

TEST_F(ZepBoosterPlayer, NoSaveFileResetsTheSoundOptions) {
    // Both options start away from their defaults, otherwise the reset to 0.5 and unmuted could
    // not be told from doing nothing.
    sound->SFXMultiplier = 0.9f;
    sound->isMusicMute = true;
    enableAll();
    EXPECT_EQ(sound->SFXMultiplier, 0.5f);
    EXPECT_FALSE(sound->isMusicMute);
}

TEST_F(ZepBoosterPlayer, AnAppliedSaveKeepsTheSoundOptions) {
    // Has to be set first, since the load is asked for while the player is being enabled.
    loadAnswer = SaveHooks::LoadResult::Applied;
    sound->SFXMultiplier = 0.9f;
    enableAll();
    EXPECT_EQ(sound->SFXMultiplier, 0.9f);
}

TEST_F(ZepBoosterPlayer, TankLoadOfExactlyOneAllowsOneBoost) {
    enableAll();
    // A boost costs 1 and needs at least that much: 1 goes to 0, while 0 and 0.99 are both
    // refused.
    tank->setValue(1);
    int tankNotes = 0;
    tank->subscribe(ChangeAlarm(&tankNotes, [&](const std::string&) { ++tankNotes; }));

    EXPECT_TRUE(player->BoostUsed());
    EXPECT_EQ(tank->value(), 0);
    EXPECT_EQ(tankNotes, 1);

    // A refused boost must not write the tank at all, which the unchanged notification count
    // proves.
    EXPECT_FALSE(player->BoostUsed());
    EXPECT_EQ(tank->value(), 0);
    EXPECT_EQ(tankNotes, 1);

    tank->setValue(0.99f);
    EXPECT_FALSE(player->BoostUsed());
}

TEST_F(ZepBoosterPlayer, NextPrizeIsTheLowestTargetWithTiesToTheEarlierProp) {
    enableAll();
    // Set so that the change made by getNextPrize() is visible; asking for the next prize is not a
    // pure query, it clears this flag.
    boosterBlue->seen = true;
    // BoosterBlue and ParkSnow both at 150: BoosterBlue comes first in the catalogue.
    EXPECT_EQ(player->getNextPrize(), boosterBlue);
    EXPECT_FALSE(boosterBlue->seen) << "a coming prize shows as new";
    // The prize is appended to the earned list, which takes it out of the next search. ParkSnow
    // then wins with the same target, so SetNextTarget() writes 150.
    player->getPrize();
    EXPECT_EQ(player->_Data_EarnedProps.back().get(), boosterBlue);
    EXPECT_EQ(player->getNextPrize(), parkSnow);
    player->SetNextTarget();
    EXPECT_EQ(nextTarget->value(), 150);
}

TEST_F(ZepBoosterPlayer, WithEveryPropEarnedThereIsNoPrizeAndTheTargetIsZero) {
    enableAll();
    player->_Data_EarnedProps.assign(player->_Data_Props.begin(), player->_Data_Props.end());
    // A stale target, so that the 0 written at the end is visible.
    nextTarget->setValue(77);
    EXPECT_EQ(player->getNextPrize(), nullptr);
    // With nothing left to win this must add nothing, not even an empty entry, so the list size
    // stays equal.
    player->getPrize();
    EXPECT_EQ(player->_Data_EarnedProps.size(), player->_Data_Props.size());
    player->SetNextTarget();
    EXPECT_EQ(nextTarget->value(), 0);
}

TEST_F(ZepBoosterPlayer, DistanceRecordGrowsOnlyWhenStrictlyBeatenAndNotInDemo) {
    enableAll();
    record->setValue(100);
    int recordNotes = 0;
    record->subscribe(ChangeAlarm(&recordNotes, [&](const std::string&) { ++recordNotes; }));
    // Only the distance is set here; the record follows through the alarm that the player
    // subscribed on enable.
    distance->setValue(100);
    EXPECT_EQ(record->value(), 100);
    EXPECT_EQ(recordNotes, 0) << "equal is not a record";
    distance->setValue(130);
    EXPECT_EQ(record->value(), 130);
    // 500 would beat 130, so only the demo flag can be what holds the record back.
    gm->modeDemo = true;
    distance->setValue(500);
    EXPECT_EQ(record->value(), 130) << "demo mode keeps no record";
}

TEST_F(ZepBoosterPlayer, DestroyUnsubscribesFromTheDistance) {
    enableAll();
    // Taken after enabling and compared as a difference, so other subscribers to the distance do
    // not matter. A subscription left behind would call into a player that is already torn down.
    const auto before = distance->subscriberCount();
    player->onDestroy();
    EXPECT_EQ(distance->subscriberCount(), before - 1);
}

TEST_F(ZepBoosterPlayer, LoadPlayerClonesRocketAndBoosterAndPreparesTheRun) {
    enableAll();
    distance->setValue(40);
    // The values travel in steps: the attribute's 4 is written to tankMax, and the tank is then
    // filled from it. Filling before the effects are applied would use the old capacity.
    tankAttr->currentValue = 4;
    power->currentValue = 11;
    player->loadPlayer();
    GameObject* rocket = player->getMainObject();
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(rocket->transform().position(), Vec3(0, 1, 0)) << "at the template's own position";
    ASSERT_NE(player->getBooster(), nullptr);
    EXPECT_EQ(player->getBooster()->transform().parent(), &rocket->transform());
    // Compared in the rocket's space, so the result does not depend on where the rocket stands.
    EXPECT_EQ(player->getBooster()->transform().localPosition(), Vec3(0, -0.5f, 0));
    EXPECT_EQ(distance->value(), 0);
    EXPECT_EQ(boostPower->value(), 11);
    EXPECT_EQ(tankMax->value(), 4);
    EXPECT_EQ(tank->value(), 4) << "a full tank of the upgraded capacity";
    EXPECT_EQ(nextTarget->value(), 150);
}

TEST_F(ZepBoosterPlayer, TheRestoreCloneDoesNotStayAsASecondRocket) {
    enableAll();
    player->reloadPlayer(); // what the save restore ends with
    GameObject* restored = player->getMainObject();
    ASSERT_NE(restored, nullptr);
    player->loadPlayer(); // the first scene-load sequence in the same scene
    EXPECT_NE(player->getMainObject(), restored);
    // The scene roots are searched rather than the player, because a leftover rocket could no
    // longer be reached through getMainObject(). Roots that are destroyed but still listed are
    // skipped.
    std::vector<GameObject*> rockets;
    for (const auto& r : e.activeScene().roots())
        if (!r->destroyed() && r->name() == "Rocket(Clone)") rockets.push_back(r.get());
    EXPECT_EQ(rockets, (std::vector<GameObject*>{player->getMainObject()}));
}

TEST_F(ZepBoosterPlayer, ReloadPlayerKeepsThePositionAndMotionNotTheRotation) {
    enableAll();
    player->reloadPlayer();
    GameObject* first = player->getMainObject();
    ASSERT_NE(first, nullptr) << "no rocket before: only clones";
    first->transform().setPosition(Vec3(3, 40, 250));
    first->transform().setEulerAngles(Vec3(30, 0, 0));
    // Nonzero speeds and a height of 40 cannot come from a fresh clone, so finding them on the
    // second rocket shows they were copied over.
    first->getComponent<Rigidbody>()->setVelocity(Vec3(0, 5, 60));
    first->getComponent<Rigidbody>()->setAngularVelocity(Vec3(1, 0, 0));
    // The slots hold the rocket, the booster and the park, in that order.
    player->_Data_SelectedProps[0] = rocketRed;
    player->reloadPlayer();
    GameObject* second = player->getMainObject();
    ASSERT_NE(second, first);
    EXPECT_TRUE(first->destroyed());
    EXPECT_EQ(second->transform().position(), Vec3(3, 40, 250));
    // Angles read back from a rotation can carry rounding, hence a tolerance instead of equality;
    // the 30 degrees of the first rocket must be gone.
    EXPECT_LT(std::abs(second->transform().eulerAngles().x), 1e-3f);
    EXPECT_EQ(second->getComponent<Rigidbody>()->velocity(), Vec3(0, 5, 60));
    EXPECT_EQ(second->getComponent<Rigidbody>()->angularVelocity(), Vec3(1, 0, 0));
    EXPECT_EQ(player->getBooster()->transform().parent(), &second->transform());
}

TEST_F(ZepBoosterPlayer, SelectingAPropWritesTheSave) {
    enableAll();
    // The kind passed in picks the slot: a ParkTheme lands in slot 2 and leaves the others alone.
    player->SetSelectedProp(parkSnow, ParkTheme::staticKind());
    EXPECT_EQ(player->_Data_SelectedProps[2].get(), parkSnow);
    EXPECT_EQ(saves, 1);
}

TEST_F(ZepBoosterPlayer, ResetPlayerRestoresTheStartingState) {
    enableAll();
    // The reset returns an alarming variable to its base, so the money ends at 10, not at 0 and
    // not at 5000.
    money->FloatVariableValueBase = 10;
    money->setValue(5000);
    record->setValue(900);
    maxVelocity->setValue(88);
    nextTarget->setValue(150); // plain: its value is its base, which the reset keeps
    for (const auto& v : player->_Data_Realtime)
        v->setValue(3);
    for (const auto& a : player->_Data_Attributes) {
        a->upgrade(true);
        a->upgrade(true);
    }
    player->_Data_EarnedProps.push_back(rocketRed);
    player->_Data_EarnedProps.push_back(parkSnow);
    // Assigned directly, because SetSelectedProp() writes a save and would spoil the count of 0
    // checked at the end.
    player->_Data_SelectedProps = {rocketRed, boosterBasic, parkSnow};
    sound->setSFX(0.1f);
    sound->muteMusic();
    boosterBlue->seen = true;

    LogCapture log;
    player->resetPlayer();

    EXPECT_TRUE(log.contains("PlayerReset Started"));
    EXPECT_EQ(money->value(), 10);
    EXPECT_EQ(record->value(), 0);
    EXPECT_EQ(maxVelocity->value(), 0);
    EXPECT_EQ(nextTarget->value(), 150);
    for (const auto& v : player->_Data_Realtime)
        EXPECT_EQ(v->value(), 0) << v->name();
    for (const auto& a : player->_Data_Attributes) {
        EXPECT_EQ(a->UpgradeStep, 1) << a->name();
        EXPECT_EQ(a->currentValue, a->BaseValue) << a->name();
    }
    const std::vector<Ref<PropBase>> starters{rocketBasic, boosterBasic, parkBasic};
    // Full equality shows the lists are replaced: the red rocket and the snow park are gone, and
    // no starter appears twice.
    EXPECT_EQ(player->_Data_EarnedProps, starters);
    EXPECT_EQ(player->_Data_SelectedProps, starters);
    EXPECT_EQ(sound->SFXMultiplier, 0.5f);
    EXPECT_FALSE(sound->isMusicMute);
    EXPECT_TRUE(boosterBlue->seen) << "seen flags are left alone";
    EXPECT_EQ(saves, 0) << "the reset writes no save itself";
}

TEST_F(ZepBoosterPlayer, HaveAvailableUpgradesFollowsTheMoney) {
    enableAll();
    // The first upgrade costs 225 here, so 224 is just short and 225 is just enough.
    money->setValue(224);
    EXPECT_FALSE(player->HaveAvailableUpgrades());
    money->setValue(225);
    EXPECT_TRUE(player->HaveAvailableUpgrades());
}

// Restoring a save ends with reloadPlayerIfChanged: the rocket on screen stays when the selection
// is what it was cloned from, and is replaced (as reloadPlayer does) as soon as a skin differs.
TEST_F(ZepBoosterPlayer, ReloadIfChangedClonesOnlyForAnotherSelection) {
    enableAll();
    EXPECT_TRUE(player->reloadPlayerIfChanged()) << "no rocket yet: clones";
    GameObject* first = player->getMainObject();
    GameObject* firstBooster = player->getBooster();
    ASSERT_NE(first, nullptr);
    struct Step {
        const char* what;
        std::size_t slot;
        PropBase* select;
        bool clones;
    };
    // The steps build on each other: the selection left by one is the starting point of the next.
    // The two red rocket steps show that the comparison is by prop, since both skins share a
    // template, and that a clone updates what is remembered.
    const Step steps[] = {
        {"same selection", 0, rocketBasic, false},
        {"another rocket skin on the same template", 0, rocketRed, true},
        {"that selection again", 0, rocketRed, false},
        {"another booster skin", 1, boosterBlue, true},
    };
    for (const Step& s : steps) {
        GameObject* before = player->getMainObject();
        player->_Data_SelectedProps[s.slot] = s.select;
        EXPECT_EQ(player->reloadPlayerIfChanged(), s.clones) << s.what;
        EXPECT_EQ(player->getMainObject() != before, s.clones) << s.what;
        ASSERT_NE(player->getBooster(), nullptr) << s.what;
        // Holds whether or not something was cloned: the booster must hang on the rocket that is
        // current now, never on a replaced one.
        EXPECT_EQ(player->getBooster()->transform().parent(), &player->getMainObject()->transform())
            << s.what;
    }
    EXPECT_TRUE(first->destroyed());
    EXPECT_TRUE(firstBooster->destroyed());
    // The selection is unchanged here, so comparing props alone would wrongly report nothing to
    // do; the rocket's existence counts too.
    e.destroyImmediate(player->getMainObject());
    EXPECT_TRUE(player->reloadPlayerIfChanged()) << "the rocket went: clones again";
    EXPECT_NE(player->getMainObject(), nullptr);
}

} // namespace
