#pragma once
#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "game/core/ChangeAlarm.h"

#include <string>

namespace booster {

// A named float. Its asset name is its key in the player registry and in the save file.
// Every read and write goes through the virtual accessors, so a FloatVariable reference that points
// at a FloatAlarmingVariable reads its live value and notifies its subscribers.
class FloatVariable : public Asset {
    BOOSTER_KIND(FloatVariable, Asset)

    float FloatVariableValueBase = 0;

    virtual float value() const { return FloatVariableValueBase; }
    virtual void setValue(float v) { FloatVariableValueBase = v; }

    void visitFields(FieldVisitor& v) override;
};

// ChangeAlarm(parameterName): called with the variable's asset name after its value changed.
using ChangeAlarm = Alarm<const std::string&>;

// A named float that notifies its subscribers, in subscription order, whenever a write changes it.
// FloatVariableValueBase keeps the authored base value; the live value is separate.
class FloatAlarmingVariable : public FloatVariable {
    BOOSTER_KIND(FloatAlarmingVariable, FloatVariable)

    float FloatAlarmingVariableValueBase = 0;

    float value() const override { return FloatAlarmingVariableValueBase; }
    // Equal values (0 == -0; NaN equals nothing) change nothing and notify nobody.
    void setValue(float v) override;

    void subscribe(ChangeAlarm alarm) { OnChangeAlarm.add(std::move(alarm)); }
    void unsubscribe(const ChangeAlarm& alarm) { OnChangeAlarm.remove(alarm); }
    template <class C> void subscribe(C* object, void (C::*method)(const std::string&)) {
        subscribe(ChangeAlarm::of(object, method));
    }
    template <class C> void unsubscribe(C* object, void (C::*method)(const std::string&)) {
        unsubscribe(ChangeAlarm::of(object, method));
    }
    std::size_t subscriberCount() const { return OnChangeAlarm.size(); }

    void visitFields(FieldVisitor& v) override;

  private:
    AlarmList<const std::string&> OnChangeAlarm;
};

} // namespace booster
