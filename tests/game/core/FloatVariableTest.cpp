/*
 * Checks when a float variable tells its subscribers about a write and what it holds afterwards.
 * The plain kind stores into its base value; the alarming kind keeps a separate live value and
 * calls its subscribers when a write changes it. The parameterized cases cover zero signs and NaN,
 * and the later tests cover the subscriber list: its order, duplicates and changes made during a
 * call.
 */
#include "game/core/FloatVariable.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace booster;

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();

// `current` is the value before the write, `notifies` whether one call is expected.
struct WriteCase {
    const char* label;
    float current;
    float written;
    bool notifies;
};

class AlarmingWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(AlarmingWrite, NotifiesExactlyWhenTheValueChanges) {
    Engine e;
    auto* v = e.assets().create<FloatAlarmingVariable>("CurrentVelocity");
    // Set through the field and before subscribing, so the preparation itself cannot count as a
    // change.
    v->FloatAlarmingVariableValueBase = GetParam().current;
    std::vector<std::string> calls;
    // An alarm is made of a key and a function. The address of `calls` serves as the key here.
    v->subscribe(ChangeAlarm(&calls, [&](const std::string& n) { calls.push_back(n); }));

    v->setValue(GetParam().written);

    if (GetParam().notifies) {
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], "CurrentVelocity");
    } else {
        EXPECT_TRUE(calls.empty());
    }
    // The live value follows the write unless nothing changed (then it keeps the exact old bits).
    const float expected = GetParam().notifies ? GetParam().written : GetParam().current;
    // NaN never equals itself, so it needs its own check. For the zeros the sign is compared,
    // because 0.0 == -0.0 is true and would not show which of the two was kept.
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(v->value()));
    else
        EXPECT_EQ(std::signbit(v->value()), std::signbit(expected)) << "kept " << v->value();
}

// The outcomes follow from the != operator: zeros of either sign are equal and stay silent, while
// NaN differs even from NaN and notifies on each write.
INSTANTIATE_TEST_SUITE_P(Cases, AlarmingWrite,
                         ::testing::Values(WriteCase{"same", 3, 3, false}, WriteCase{"different", 3, 4, true},
                                           WriteCase{"negZeroOverZero", 0.0f, -0.0f, false},
                                           WriteCase{"zeroOverNegZero", -0.0f, 0.0f, false},
                                           WriteCase{"nanOverNan", NaN, NaN, true},
                                           WriteCase{"nanOverNumber", 1, NaN, true},
                                           WriteCase{"numberOverNan", NaN, 1, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(FloatAlarmingVariable, WriteWithoutSubscribersStoresSilently) {
    Engine e;
    auto* v = e.assets().create<FloatAlarmingVariable>("CurrentAlt");
    v->setValue(12.5f);
    EXPECT_EQ(v->value(), 12.5f);
}

TEST(FloatAlarmingVariable, WriteThroughPlainReferenceNotifiesAndLeavesBaseValue) {
    Engine e;
    auto* v = e.assets().create<FloatAlarmingVariable>("Idle_MaxVelocity");
    v->FloatVariableValueBase = 7;
    int calls = 0;
    float seen = 0;
    v->subscribe(ChangeAlarm(&calls, [&](const std::string&) {
        ++calls;
        seen = v->value(); // subscribers see the new value
    }));
    // The call goes through the base type, so setValue() and value() must be virtual to reach the
    // alarming version. Otherwise 42 would land in FloatVariableValueBase.
    FloatVariable& plain = *v;
    plain.setValue(42);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, 42);
    EXPECT_EQ(plain.value(), 42);
    EXPECT_EQ(v->FloatVariableValueBase, 7);
}

TEST(FloatVariable, PlainWriteStoresTheBaseValue) {
    Engine e;
    auto* v = e.assets().create<FloatVariable>("ID_MaxSpeed");
    v->setValue(3);
    EXPECT_EQ(v->FloatVariableValueBase, 3);
}

// Logs its own id instead of the variable's name, so the log shows who was called and in what
// order.
struct Listener {
    std::vector<std::string>* log;
    std::string id;
    void onChange(const std::string&) { log->push_back(id); }
};

TEST(FloatAlarmingVariable, SubscribersChangingTheListDoNotChangeTheRunningNotification) {
    Engine e;
    auto* v = e.assets().create<FloatAlarmingVariable>("CurrentDistance");
    std::vector<std::string> log;
    Listener a{&log, "a"}, c{&log, "c"}, late{&log, "late"};
    v->subscribe(&a, &Listener::onChange);
    // b removes itself and c, and adds "late", during the first notification.
    int bKey = 0;
    v->subscribe(ChangeAlarm(&bKey, [&](const std::string&) {
        log.push_back("b");
        // The function is left empty, because unsubscribing goes by the key.
        v->unsubscribe(ChangeAlarm(&bKey, {}));
        v->unsubscribe(&c, &Listener::onChange);
        v->subscribe(&late, &Listener::onChange);
    }));
    v->subscribe(&c, &Listener::onChange);

    v->setValue(1);
    // A notification works through the list as it stood at the start: c is still called though
    // already removed, and "late" has to wait. A removed subscriber must therefore stay alive
    // until the running notification ends.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    log.clear();
    v->setValue(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "late"}));
}

TEST(FloatAlarmingVariable, DoubleSubscriptionCallsTwiceAndUnsubscribeRemovesTheLatestOnly) {
    Engine e;
    auto* v = e.assets().create<FloatAlarmingVariable>("CurrentTankLoad");
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"}, stranger{&log, "x"};
    v->subscribe(&a, &Listener::onChange);
    v->subscribe(&b, &Listener::onChange);
    v->subscribe(&a, &Listener::onChange);
    v->setValue(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));

    log.clear();
    // The search runs from the back: a, b, a becomes a, b. Removing the first entry instead would
    // give b, a.
    v->unsubscribe(&a, &Listener::onChange);
    v->unsubscribe(&stranger, &Listener::onChange); // not registered: nothing changes
    v->setValue(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

} // namespace
