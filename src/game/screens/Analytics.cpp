/*
 * Sends custom analytics events by name and turns numbers into text for event names and for
 * labels.
 */
#include "game/screens/Analytics.h"

#include "engine/core/Engine.h"
#include "engine/services/AnalyticsService.h"
#include "game/core/StaticUtils.h"

#include <cmath>
#include <cstdio>

namespace booster::screens {

void sendAnalytics(Engine& e, const std::string& eventName) {
    if (AnalyticsService* a = e.service<AnalyticsService>()) a->customEvent(eventName);
}

std::string generalNumber(float value) {
    // Only NaN differs from itself, which separates it from the two infinities; all three get
    // fixed spellings.
    if (!std::isfinite(value)) return value != value ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    // Seven significant digits, trailing zeros dropped: 1.45f + 0.2f shows as 1.65, not 1.6500001.
    char buf[32];
    // Large values switch to an exponent: 12345678 becomes 1.234568e+07.
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    return buf;
}

std::string fixed(double value, int decimals) {
    char buf[64];
    const std::size_t n = StaticUtils::formatFixed(value, decimals, buf, sizeof buf);
    return std::string(buf, n);
}

} // namespace booster::screens
