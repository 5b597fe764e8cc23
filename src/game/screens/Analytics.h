#pragma once
#include <string>

namespace booster {
class Engine;
}

namespace booster::screens {

// Sends a custom event to e's analytics service (nothing without one).
void sendAnalytics(Engine& e, const std::string& eventName);

// A float in the general form with up to seven significant digits and a "." mark: 1.45, 4, 0.2.
// Event names are machine-read, so they never take the user's decimal mark.
std::string generalNumber(float value);

// StaticUtils::formatFixed as a string: ties away from zero, no grouping, the locale's mark.
std::string fixed(double value, int decimals);

} // namespace booster::screens
