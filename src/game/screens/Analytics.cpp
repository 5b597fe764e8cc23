#include "game/screens/Analytics.h"

#include "engine/core/Engine.h"
#include "engine/services/AnalyticsService.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale>

namespace booster::screens {

void sendAnalytics(const std::string& eventName) {
    Engine* e = Engine::instance();
    if (AnalyticsService* a = e ? e->service<AnalyticsService>() : nullptr) a->customEvent(eventName);
}

std::string generalNumber(float value) {
    if (!std::isfinite(value)) return value != value ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    char buf[32];
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return buf;
}

std::string fixed(double value, int decimals) {
    const bool finite = std::isfinite(value);
    if (finite) {
        const double scale = std::pow(10.0, decimals);
        value = std::round(value * scale) / scale;
        if (value == 0) value = 0;
    }
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s(buf, n > 0 ? std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1) : 0);
    if (finite && decimals > 0) {
        const char mark = std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
        for (char& c : s)
            if (c != '-' && (c < '0' || c > '9')) {
                c = mark;
                break;
            }
    }
    return s;
}

} // namespace booster::screens
