/*
 * Attaches the save manager and then the vibration hook to the engine it is given.
 */
#include "game/GameServices.h"

#include "game/core/SaveManager.h"
#include "game/flight/Vibration.h"

namespace booster {

void installGameServices(Engine& engine) {
    SaveManager::install(engine);
    Vibration::installHook(engine);
}

} // namespace booster
