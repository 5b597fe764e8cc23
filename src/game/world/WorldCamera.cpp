/*
 * Finds the main camera's follow component, by tag first and then by type, and caches it.
 */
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

WorldCamera* WorldCameraLink::get() {
    // m_camera is a raw pointer, valid only while m_object still holds the same object.
    if (m_object) return m_camera;
    m_camera = mainWorldCamera();
    m_object = dynamic_cast<Object*>(m_camera);
    return m_camera;
}

} // namespace booster
