#include "game/flight/StaticUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <locale>

namespace booster {

namespace {

// Fixed-point with `decimals` digits, ties rounded away from zero (printf would round them to
// even), digits grouped nowhere, the decimal mark taken from the global locale.
std::string fixed(double value, int decimals) {
    const bool finite = std::isfinite(value);
    if (finite) {
        const double scale = std::pow(10.0, decimals);
        value = std::round(value * scale) / scale;
        if (value == 0) value = 0; // no "-0" for small negatives
    }
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s(buf, n > 0 ? std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1) : 0);
    if (finite && decimals > 0) {
        // Whatever mark the C library used (it follows LC_NUMERIC), the C++ locale decides.
        const char mark = std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
        for (char& c : s)
            if (c != '-' && (c < '0' || c > '9')) {
                c = mark;
                break;
            }
    }
    return s;
}

} // namespace

std::string StaticUtils::numberToShortSTR(float value) {
    if (!(value >= 1000.0f)) return fixed(value, 0); // NaN lands here too
    const float k = value / 1000.0f;
    // The choice counts the characters of k in the default two decimals, after rounding, so
    // 99.996 thousand ("100.00", six characters) is written without decimals.
    const std::size_t length = fixed(k, 2).size();
    const int decimals = length >= 6 ? 0 : (length >= 4 ? 1 : 2);
    return fixed(k, decimals) + "K";
}

} // namespace booster
