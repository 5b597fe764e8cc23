/*
 * Connects saving, vibration and the settings check to an engine; the check is only registered
 * here and runs when data is loaded.
 */
#include "game/feedback/GameServices.h"

#include "engine/core/Engine.h"

#include "game/core/Master.h"
#include "game/core/SaveManager.h"
#include "game/feedback/Vibration.h"

namespace booster {

void installGameServices(Engine& engine) {
    SaveManager::install(engine);
    Vibration::prepare();
    engine.addDataCheck(checkGameSettings);
}

} // namespace booster
