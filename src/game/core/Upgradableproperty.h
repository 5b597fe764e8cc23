#pragma once
#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "game/core/KindRef.h"

#include <string>

namespace booster {

class FloatAlarmingVariable;
class FloatVariable;

// An upgradable attribute: a level, a value, and a price that grows geometrically with the level,
// paid from a money variable. Identity: its asset name.
class Upgradableproperty : public Asset {
    BOOSTER_KIND(Upgradableproperty, Asset)

    KindRef<Asset> PropertySprite; // a "Sprite"
    std::string viewNameShort;
    std::string viewNameLong;
    float BaseValue = 0;
    float currentValue = 0;
    float BaseUpgradeCost = 0;
    int UpgradeStep = 0;
    Ref<FloatAlarmingVariable> PayWith; // may be unset

    float currentUpgradeCost() const { return calculateNextUpgradeCost(); }

    // BaseUpgradeCost + BaseUpgradeCost * 1.25^UpgradeStep, in 32-bit floats.
    virtual float calculateNextUpgradeCost() const;
    // Raises one level and, unless free, pays the price; returns the price at the old level. No
    // affordability check: the caller makes sure the money covers a paid upgrade.
    virtual float upgrade(bool isfree) = 0;
    // Pushes the value into the game variable it drives (when it drives one).
    virtual void applyEffects() = 0;

    bool isUpgradeAvailable() const;
    void reset();

    // A value of 0 at enable means "never set": level 1 and the base value.
    void onEnable() override;
    void visitFields(FieldVisitor& v) override;

  protected:
    void raise(float increment);
    void pay(float price);
};

// Raised by 0.25 per level; raise, then pay.
class AirSupport : public Upgradableproperty {
    BOOSTER_KIND(AirSupport, Upgradableproperty)
    float upgrade(bool isfree) override;
    void applyEffects() override {}
};

// Raised by 0.2 per level; pay, then raise. Drives PowerVariable.
class BoosterPower : public Upgradableproperty {
    BOOSTER_KIND(BoosterPower, Upgradableproperty)
    Ref<FloatVariable> PowerVariable;
    float upgrade(bool isfree) override;
    void applyEffects() override;
    void visitFields(FieldVisitor& v) override;
};

// Raised by 1 per level; pay, then raise. Drives TankCapacityMax.
class BoosterTank : public Upgradableproperty {
    BOOSTER_KIND(BoosterTank, Upgradableproperty)
    Ref<FloatVariable> TankCapacityMax;
    float upgrade(bool isfree) override;
    void applyEffects() override;
    void visitFields(FieldVisitor& v) override;
};

// Raised by 0.05 per level; raise, then pay.
class LaunchPad : public Upgradableproperty {
    BOOSTER_KIND(LaunchPad, Upgradableproperty)
    float upgrade(bool isfree) override;
    void applyEffects() override {}
};

} // namespace booster
