#include "game/screens/Analytics.h"

#include "engine/core/Engine.h"
#include "engine/services/AnalyticsService.h"
#include "game/feedback/StaticUtils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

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
    char buf[64];
    const std::size_t n = StaticUtils::formatFixed(value, decimals, buf, sizeof buf);
    return std::string(buf, n);
}

} // namespace booster::screens
