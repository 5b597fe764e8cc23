/*
 * Looks up the main camera's follow component, by tag before type, and caches it.
 */
#include "game/world/WorldCamera.h"

#include "engine/core/Engine.h"

namespace booster {

WorldCamera* mainWorldCamera(Engine& e) {
    if (GameObject* cam = e.findWithTag("MainCamera"))
        if (auto* w = cam->getComponent<WorldCamera>()) return w;
    return e.findObjectOfType<WorldCamera>();
}

WorldCamera* WorldCameraLink::get(Engine& e) {
    if (m_object) return m_camera;
    m_camera = mainWorldCamera(e);
    // WorldCamera is no Object, so this cross-cast gives the Ref something to track.
    m_object = dynamic_cast<Object*>(m_camera);
    return m_camera;
}

} // namespace booster
