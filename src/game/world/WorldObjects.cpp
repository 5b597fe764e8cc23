/*
 * Builds instances with an empty object as fallback, and formats floats for object names.
 */
#include "game/world/WorldObjects.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <cstdio>

namespace booster {

GameObject* instanceOf(const GameObject* prefab, Transform* parent, const Asset& owner) {
    Engine& e = owner.engine();
    if (prefab)
        if (GameObject* g = e.instantiate(*prefab, parent)) return g;
    Log::error(owner.name() + ": no template to build from");
    return e.createGameObject(owner.name(), parent);
}

std::string decimalString(float v) {
    if (v == 0) return "0"; // also for -0
    char buf[32];
    // 1234.50 gives "1234.5"; from 1e7 on the exponent form appears, as 12345678 gives
    // "1.234568e+07".
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

} // namespace booster
