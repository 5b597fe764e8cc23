#include "game/flight/StaticUtils.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace booster {

namespace {

// Fixed-point with `decimals` digits, ties rounded away from zero (printf would round them to
// even), digits grouped nowhere, the decimal mark taken from the global locale.
std::string fixed(double value, int decimals) {
    if (std::isfinite(value)) {
        const double scale = std::pow(10.0, decimals);
        value = std::round(value * scale) / scale;
        if (value == 0) value = 0; // no "-0" for small negatives
    }
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(decimals) << value;
    std::string s = out.str();
    const char mark = std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
    if (mark != '.')
        for (char& c : s)
            if (c == '.') c = mark;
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
