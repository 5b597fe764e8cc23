#pragma once
// Starting states of the shipped game for tests that play it from the menu.
#include <string>

namespace booster::test {

// Writes into `dataDir` the save of a fresh player who has earned every prize of the shipped
// catalogue: a scripted flight then wins none, and its settlement runs without a prize panel to
// wait for, however far it flies and whatever the ladder of prize distances says.
void saveWithEveryPrizeEarned(const std::string& dataDir);

} // namespace booster::test
