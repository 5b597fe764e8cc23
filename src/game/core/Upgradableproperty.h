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

    // The levels a stored attribute may have: from 1 (a fresh one) to this. The price of a level
    // past about 380 no longer fits a float, so no player's money buys that far.
    static constexpr int maxUpgradeStep = 1000;
    // What one level adds to the value (0 for a kind that says nothing).
    virtual float stepIncrement() const { return 0; }
    // The value at `step`: BaseValue raised step - 1 times by stepIncrement, in 32-bit floats as
    // the upgrades add it.
    float valueAtStep(int step) const;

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
    static constexpr float increment = 0.25f;
    float stepIncrement() const override { return increment; }
    float upgrade(bool isfree) override;
    void applyEffects() override {}
};

// Raised by 0.2 per level; pay, then raise. Drives PowerVariable.
class BoosterPower : public Upgradableproperty {
    BOOSTER_KIND(BoosterPower, Upgradableproperty)
    static constexpr float increment = 0.2f;
    float stepIncrement() const override { return increment; }
    Ref<FloatVariable> PowerVariable;
    float upgrade(bool isfree) override;
    void applyEffects() override;
    void visitFields(FieldVisitor& v) override;
};

// Raised by 1 per level; pay, then raise. Drives TankCapacityMax.
class BoosterTank : public Upgradableproperty {
    BOOSTER_KIND(BoosterTank, Upgradableproperty)
    static constexpr float increment = 1.0f;
    float stepIncrement() const override { return increment; }
    Ref<FloatVariable> TankCapacityMax;
    float upgrade(bool isfree) override;
    void applyEffects() override;
    void visitFields(FieldVisitor& v) override;
};

// Raised by 0.05 per level; raise, then pay.
class LaunchPad : public Upgradableproperty {
    BOOSTER_KIND(LaunchPad, Upgradableproperty)
    static constexpr float increment = 0.05f;
    float stepIncrement() const override { return increment; }
    float upgrade(bool isfree) override;
    void applyEffects() override {}
};

} // namespace booster
