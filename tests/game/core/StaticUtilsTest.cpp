#include "game/core/StaticUtils.h"

#include <gtest/gtest.h>

#include <limits>
#include <locale>
#include <string>

namespace StaticUtils = booster::StaticUtils;

namespace {

// A German-style locale built in the test, so the result does not depend on what the machine has
// installed: comma as decimal mark, dots grouping thousands (which the short form must not use).
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

class NumberToShortSTR : public ::testing::Test {
protected:
    void SetUp() override { m_saved = std::locale::global(std::locale::classic()); }
    void TearDown() override { std::locale::global(m_saved); }
    std::locale m_saved;
};

struct Case {
    float value;
    const char* expected;
};

TEST_F(NumberToShortSTR, FormatsAroundEachBoundary) {
    const Case cases[] = {
        {0, "0"},
        {12.4f, "12"},
        {2.5f, "3"}, // ties away from zero, not to even
        {999, "999"},
        {999.6f, "1000"}, // still below 1000, so rounded but not shortened
        {1000, "1.0K"},
        {1234, "1.2K"},
        {1250, "1.3K"}, // k is exactly 1.25: away from zero again
        {45600, "45.6K"},
        {99940, "99.9K"},
        {99960, "100.0K"}, // "99.96" has five characters: one decimal, which then rounds up
        {99999, "100K"},   // "100.00" has six: no decimals
        {123400, "123K"},
        {250000, "250K"},
        {2500000, "2500K"}, // no larger unit
        {-0.4f, "0"},
        {-12.6f, "-13"},
        {-2500, "-2500"}, // negative values are never shortened
        {-2500000, "-2500000"},
    };
    for (const Case& c : cases) EXPECT_EQ(StaticUtils::numberToShortSTR(c.value), c.expected) << c.value;
}

TEST_F(NumberToShortSTR, UsesTheLocaleDecimalMarkWithoutGrouping) {
    std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    const Case cases[] = {
        {999, "999"},
        {1234, "1,2K"},
        {45600, "45,6K"},
        {2500000, "2500K"},
        {-2500000, "-2500000"},
    };
    for (const Case& c : cases) EXPECT_EQ(StaticUtils::numberToShortSTR(c.value), c.expected) << c.value;
}

TEST_F(NumberToShortSTR, NonFiniteValuesDoNotCrash) {
    EXPECT_EQ(StaticUtils::numberToShortSTR(std::numeric_limits<float>::infinity()), "infK");
    EXPECT_EQ(StaticUtils::numberToShortSTR(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_FALSE(StaticUtils::numberToShortSTR(std::numeric_limits<float>::quiet_NaN()).empty());
}

} // namespace
