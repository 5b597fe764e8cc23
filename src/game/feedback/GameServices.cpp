#include "game/feedback/GameServices.h"

#include "game/core/SaveManager.h"
#include "game/feedback/Vibration.h"

namespace booster {

void installGameServices(Engine& engine) {
    SaveManager::install(engine);
    Vibration::prepare();
}

} // namespace booster
