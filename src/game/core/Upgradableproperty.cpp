#include "game/core/Upgradableproperty.h"

#include "engine/core/KindDefine.h"
#include "game/core/FloatVariable.h"

#include <cmath>
#include <limits>

namespace booster {

BOOSTER_DEFINE_KIND(Upgradableproperty)
BOOSTER_DEFINE_KIND(AirSupport)
BOOSTER_DEFINE_KIND(BoosterPower)
BOOSTER_DEFINE_KIND(BoosterTank)
BOOSTER_DEFINE_KIND(LaunchPad)

float Upgradableproperty::calculateNextUpgradeCost() const {
    // A float power (computed wide, narrowed to 32 bits), a narrowed product, then
    // a 32-bit addition: the price table the data is balanced against.
    const float power =
        static_cast<float>(std::pow(1.25, static_cast<double>(static_cast<float>(UpgradeStep))));
    const float product = BaseUpgradeCost * power;
    return BaseUpgradeCost + product;
}

bool Upgradableproperty::isUpgradeAvailable() const {
    const FloatAlarmingVariable* money = PayWith.get();
    return money && money->value() >= calculateNextUpgradeCost();
}

void Upgradableproperty::reset() {
    UpgradeStep = 1;
    currentValue = BaseValue;
}

float Upgradableproperty::valueAtStep(int step) const {
    float v = BaseValue;
    const float add = stepIncrement();
    for (int s = 1; s < step && s < maxUpgradeStep; ++s)
        v += add;
    return v;
}

void Upgradableproperty::onEnable() {
    if (currentValue == 0) reset();
}

void Upgradableproperty::raise(float increment) {
    // A step read from a file can be the largest int: it stays there rather than overflowing.
    if (UpgradeStep < std::numeric_limits<int>::max()) UpgradeStep += 1;
    currentValue += increment;
}

// Without a money variable there is nothing to pay from (isUpgradeAvailable is false then).
void Upgradableproperty::pay(float price) {
    if (FloatAlarmingVariable* money = PayWith.get()) money->setValue(money->value() - price);
}

void Upgradableproperty::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    kindField(v, "PropertySprite", PropertySprite, "Sprite");
    field(v, "viewNameShort", viewNameShort);
    field(v, "viewNameLong", viewNameLong);
    field(v, "BaseValue", BaseValue);
    field(v, "currentValue", currentValue);
    field(v, "BaseUpgradeCost", BaseUpgradeCost);
    field(v, "UpgradeStep", UpgradeStep);
    field(v, "PayWith", PayWith);
}

// AirSupport and LaunchPad raise before paying, BoosterPower and BoosterTank pay first: a money
// subscriber sees the first two already raised and the other two not yet.
float AirSupport::upgrade(bool isfree) {
    const float price = calculateNextUpgradeCost();
    raise(increment);
    if (!isfree) pay(price);
    return price;
}

float LaunchPad::upgrade(bool isfree) {
    const float price = calculateNextUpgradeCost();
    raise(increment);
    if (!isfree) pay(price);
    return price;
}

float BoosterPower::upgrade(bool isfree) {
    const float price = calculateNextUpgradeCost();
    if (!isfree) pay(price);
    raise(increment);
    return price;
}

void BoosterPower::applyEffects() {
    if (FloatVariable* v = PowerVariable.get()) v->setValue(currentValue);
}

void BoosterPower::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "PowerVariable", PowerVariable);
}

float BoosterTank::upgrade(bool isfree) {
    const float price = calculateNextUpgradeCost();
    if (!isfree) pay(price);
    raise(increment);
    return price;
}

void BoosterTank::applyEffects() {
    if (FloatVariable* v = TankCapacityMax.get()) v->setValue(currentValue);
}

void BoosterTank::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "TankCapacityMax", TankCapacityMax);
}

} // namespace booster
