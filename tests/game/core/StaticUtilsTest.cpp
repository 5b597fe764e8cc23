#include "game/core/StaticUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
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
    for (const Case& c : cases)
        EXPECT_EQ(StaticUtils::numberToShortSTR(c.value), c.expected) << c.value;
}

TEST_F(NumberToShortSTR, UsesTheLocaleDecimalMarkWithoutGrouping) {
    std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    const Case cases[] = {
        {999, "999"}, {1234, "1,2K"}, {45600, "45,6K"}, {2500000, "2500K"}, {-2500000, "-2500000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StaticUtils::numberToShortSTR(c.value), c.expected) << c.value;
}

TEST_F(NumberToShortSTR, NonFiniteValuesDoNotCrash) {
    EXPECT_EQ(StaticUtils::numberToShortSTR(std::numeric_limits<float>::infinity()), "infK");
    EXPECT_EQ(StaticUtils::numberToShortSTR(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_FALSE(StaticUtils::numberToShortSTR(std::numeric_limits<float>::quiet_NaN()).empty());
}

// What formatFixed wrote before it had digits of its own: the C library's fixed format of the
// value rounded away from zero, with the locale's mark. Its quick path must agree to the character.
std::string viaPrintf(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    value = std::round(value * scale) / scale;
    if (value == 0) value = 0;
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s = buf;
    const char mark = std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
    if (decimals > 0)
        for (char& c : s)
            if (c != '-' && (c < '0' || c > '9')) {
                c = mark;
                break;
            }
    return s;
}

std::string fixed(double value, int decimals, std::size_t size = 400) {
    char buf[400];
    const std::size_t n = StaticUtils::formatFixed(value, decimals, buf, size);
    EXPECT_EQ(std::strlen(buf), n);
    return std::string(buf, n);
}

TEST_F(NumberToShortSTR, FixedDigitsMatchThePrintfForm) {
    const double edges[] = {0,
                            -0.0,
                            0.5,
                            -0.5,
                            1.5,
                            2.5,
                            -2.5,
                            0.125,
                            2.675,
                            1.005,
                            -0.004,
                            -0.0049,
                            0.0001,
                            9.995,
                            99.995,
                            999.5,
                            1e6 + 0.5,
                            123456789.125,
                            4.5e14,
                            -9.99e14,
                            1e15,
                            3e17,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min()};
    for (double v : edges)
        for (int d = 0; d <= 9; ++d)
            EXPECT_EQ(fixed(v, d), viaPrintf(v, d)) << v << " to " << d;
    // Counters as the HUD shows them: floats of every size, in both marks.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> exponent(-4, 16);
    for (const std::locale& loc :
         {std::locale::classic(), std::locale(std::locale::classic(), new CommaPunct)}) {
        std::locale::global(loc);
        for (int i = 0; i < 20000; ++i) {
            double v = static_cast<float>(std::pow(10.0, exponent(rng)));
            if (i % 3 == 0) v = -v;
            const int d = i % 4;
            ASSERT_EQ(fixed(v, d), viaPrintf(v, d)) << v << " to " << d;
        }
    }
}

TEST_F(NumberToShortSTR, FixedDigitsAreCutToTheBuffer) {
    EXPECT_EQ(fixed(12345.678, 2, 5), "1234");
    EXPECT_EQ(fixed(-3.25, 1, 2), "-");
    EXPECT_EQ(fixed(7, 0, 1), "");
}

} // namespace
