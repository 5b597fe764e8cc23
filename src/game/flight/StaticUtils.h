#pragma once
#include <string>

namespace booster {

// Small helpers shared by the screens and the feedback code (a namespace: other parts of the game
// add their own helpers to it).
namespace StaticUtils {

// The short number form of every counter: below 1000 a whole number (999.6 -> "1000"),
// from 1000 up thousands with a "K" and one decimal below 100 thousand, none from there
// (1234 -> "1.2K", 250000 -> "250K", 2500000 -> "2500K"). Negative values are never shortened.
// The decimal mark is the one of the global C++ locale (the user's, once the app installs it).
std::string numberToShortSTR(float value);

} // namespace StaticUtils

} // namespace booster
