/*
 * Writes private members of objects, components and scenes directly, so trees can be assembled
 * without going through their public setters.
 */
#pragma once
// Internal to the engine core: building trees outside the frame loop (data loading, clones).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace booster {

struct TreeAccess {
    static void setActiveRaw(GameObject& g, bool a) { g.m_active = a; }
    static void setEnabledRaw(Component& c, bool e) { c.m_enabled = e; }
    static void attachChild(GameObject& parent, std::unique_ptr<GameObject> child) {
        // Linked before invalidate(), so that a listener called from there already sees the new
        // parent.
        child->m_parent = &parent;
        child->m_parentActive = parent.activeInHierarchy();
        child->m_transform.invalidate();
        parent.m_children.push_back(std::move(child));
    }
    // Marks the whole subtree and points it at holder, without adding anything to holder's root
    // list.
    static void markTemplate(GameObject& g, Scene* holder) {
        g.m_template = true;
        g.m_scene = holder;
        for (const auto& c : g.m_children)
            markTemplate(*c, holder);
    }
    static std::vector<std::unique_ptr<GameObject>>& roots(Scene& s) { return s.m_roots; }
};

} // namespace booster
