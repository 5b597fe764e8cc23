/*
 * Destroys a scene here, where GameObject is complete, as deleting m_roots requires.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace booster {
Scene::~Scene() = default;
}
