/*
 * Checks what the four attributes of the fixture cost, when a payment and the raise happen, and
 * which variables their effects write. The tests set the level either through reset() and
 * upgrade() or by writing the fields directly, then compare prices, UpgradeStep, currentValue and
 * the money variable. Alarms subscribed to a variable show the state in the middle of upgrade()
 * and count the writes made by applyEffects().
 */
#include "PlayerFixture.h"

#include <cstring>

using namespace booster;
using namespace booster::testing;

namespace {

using UpgradableAttributes = PlayerFixture;

TEST_F(UpgradableAttributes, PriceTableInThirtyTwoBitArithmetic) {
    // Levels 1 to 5 with BaseUpgradeCost 100; compared bit for bit.
    const float expected[] = {225.0f, 256.25f, 295.3125f, 344.140625f, 405.17578125f};
    air->reset();
    for (int i = 0; i < 5; ++i) {
        const float cost = air->calculateNextUpgradeCost();
        // A bitwise comparison admits no rounding difference, while EXPECT_FLOAT_EQ would let a
        // few units in the last place pass.
        EXPECT_EQ(std::memcmp(&cost, &expected[i], sizeof cost), 0)
            << "level " << air->UpgradeStep << ": " << cost;
        EXPECT_EQ(air->currentUpgradeCost(), cost);
        // A free upgrade moves to the next level without needing money, so both prices above have
        // to be read before it.
        air->upgrade(true);
    }
}

TEST_F(UpgradableAttributes, PriceTableAtHighStepsOfTheShippedBases) {
    // Where 32-bit rounding shows: the power, the narrowed product and the 32-bit addition, from
    // the rule (not from this code); some entries differ from the same sum in double arithmetic.
    const struct {
        float base;
        int step;
        float price;
    } table[] = {
        {135, 10, 1392.2855224609375f}, {135, 20, 11844.3837890625f}, {135, 40, 1015762.125f},
        {162, 10, 1670.7425537109375f}, {162, 20, 14213.2607421875f}, {162, 40, 1218914.625f},
        {330, 10, 3403.364501953125f},  {330, 20, 28952.9375f},       {330, 40, 2482974.25f},
        {148, 10, 1526.357421875f},     {148, 20, 12984.9541015625f}, {148, 40, 1113576.25f},
    };
    for (const auto& row : table) {
        // The step is written directly, so step 40 needs no chain of upgrades before it.
        power->BaseUpgradeCost = row.base;
        power->UpgradeStep = row.step;
        const float cost = power->calculateNextUpgradeCost();
        EXPECT_EQ(std::memcmp(&cost, &row.price, sizeof cost), 0)
            << "base " << row.base << " step " << row.step << ": " << cost;
    }
}

struct OrderCase {
    const char* kind;
    float increment;
    bool raisedWhenPaid; // what a money subscriber sees during the payment
};

TEST_F(UpgradableAttributes, PayAndRaiseOrderSeenByAMoneySubscriber) {
    const OrderCase cases[] = {
        {"AirSupport", 0.25f, true},
        {"BoosterPower", 0.2f, false},
        {"BoosterTank", 1.0f, false},
        {"LaunchPad", 0.05f, true},
    };
    // Runs parallel to cases; the kind check in the loop stops the test if the two orders ever
    // drift apart.
    Upgradableproperty* byKind[] = {air, power, tankAttr, pad};
    for (std::size_t i = 0; i < 4; ++i) {
        const OrderCase& c = cases[i];
        Upgradableproperty* a = byKind[i];
        ASSERT_EQ(a->kind().name, c.kind);
        a->reset();
        money->setValue(1000);
        const float before = a->currentValue;
        int seenStep = -1;
        float seenValue = -1;
        // Only the address matters: it identifies the subscription, so the same key with an empty
        // callback can remove it later.
        int key = 0;
        // Subscribed after the money is set to 1000, so the first notification seen is the payment
        // inside upgrade(). If none comes, seenStep stays -1 and the check below fails.
        money->subscribe(ChangeAlarm(&key, [&](const std::string&) {
            seenStep = a->UpgradeStep;
            seenValue = a->currentValue;
        }));

        const float price = a->upgrade(false);

        // The callback holds references to locals of this loop pass, so it has to go before the
        // pass ends.
        money->unsubscribe(ChangeAlarm(&key, {}));
        EXPECT_EQ(price, 225.0f) << c.kind;
        EXPECT_EQ(money->value(), 775.0f) << c.kind;
        EXPECT_EQ(a->UpgradeStep, 2) << c.kind;
        EXPECT_FLOAT_EQ(a->currentValue, before + c.increment) << c.kind;
        EXPECT_EQ(seenStep, c.raisedWhenPaid ? 2 : 1) << c.kind;
        EXPECT_EQ(seenValue, c.raisedWhenPaid ? a->currentValue : before) << c.kind;
    }
}

TEST_F(UpgradableAttributes, AvailabilityAndFreeUpgrades) {
    power->reset();
    money->setValue(225);
    EXPECT_TRUE(power->isUpgradeAvailable()) << "money exactly the price";
    power->upgrade(false);
    // Paying 225 leaves 0 while the next price is 256.25, so the same attribute is now out of
    // reach.
    EXPECT_EQ(money->value(), 0);
    EXPECT_FALSE(power->isUpgradeAvailable());

    money->setValue(50);
    EXPECT_EQ(power->upgrade(true), 256.25f) << "a free upgrade returns the price";
    EXPECT_EQ(money->value(), 50) << "and pays nothing";
    EXPECT_EQ(power->UpgradeStep, 3);

    // Without a variable to pay from nothing counts as available, yet a free upgrade still raises
    // the step because it never touches the money.
    power->PayWith = nullptr;
    EXPECT_FALSE(power->isUpgradeAvailable());
    power->upgrade(true);
    EXPECT_EQ(power->UpgradeStep, 4);
}

TEST_F(UpgradableAttributes, EnableStartsAnUnsetAttributeAtLevelOne) {
    air->currentValue = 0;
    air->UpgradeStep = 0;
    pad->currentValue = 1.35f;
    pad->UpgradeStep = 8;
    // Enabling runs after the fields are written, as it would on loaded data: zeros are replaced
    // by the base value and step 1, while a stored 1.35 at step 8 survives.
    e.assets().enable(*air);
    e.assets().enable(*pad);
    EXPECT_EQ(air->UpgradeStep, 1);
    EXPECT_EQ(air->currentValue, air->BaseValue);
    EXPECT_EQ(pad->UpgradeStep, 8);
    EXPECT_EQ(pad->currentValue, 1.35f);
}

TEST_F(UpgradableAttributes, EffectsWriteOnlyTheirOwnVariables) {
    power->currentValue = 12;
    tankAttr->currentValue = 5;
    // One counter serves five variables, so the final 2 means one write each to boostPower and
    // tankMax and none to money, distance or tank.
    int notified = 0;
    for (FloatAlarmingVariable* v : {boostPower, tankMax, money, distance, tank})
        v->subscribe(ChangeAlarm(&notified, [&](const std::string&) { ++notified; }));
    air->applyEffects();
    pad->applyEffects();
    EXPECT_EQ(notified, 0);
    power->applyEffects();
    tankAttr->applyEffects();
    EXPECT_EQ(boostPower->value(), 12);
    EXPECT_EQ(tankMax->value(), 5);
    EXPECT_EQ(notified, 2);
}

} // namespace
