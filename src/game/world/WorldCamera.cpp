#include "game/world/WorldCamera.h"

#include "engine/core/Engine.h"

namespace booster {

WorldCamera* mainWorldCamera() {
    Engine* e = Engine::instance();
    if (!e) return nullptr;
    if (GameObject* cam = e->findWithTag("MainCamera"))
        if (auto* w = cam->getComponent<WorldCamera>()) return w;
    return e->findObjectOfType<WorldCamera>();
}

} // namespace booster
