/*
 * Backs the test doubles with one log, created on first use and shared by all of them, and records
 * whether the player had its main object at clear().
 */
#include "TestKinds.h"

#include "engine/core/KindDefine.h"
#include "game/core/PlayerMaster.h"

namespace booster::testing {

std::vector<std::string>& callLog() {
    static std::vector<std::string> log;
    return log;
}

BOOSTER_DEFINE_KIND(RecordingLevelManager)

void RecordingLevelManager::clear() {
    PlayerMaster* p = player.get();
    callLog().push_back(p && p->getMainObject() ? "clear(rocket)" : "clear");
}
BOOSTER_DEFINE_KIND(RecordingGameManager)
BOOSTER_DEFINE_KIND(CountingEvent)

} // namespace booster::testing
