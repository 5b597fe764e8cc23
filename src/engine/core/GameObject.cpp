#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(GameObject)

GameObject::GameObject(std::string name) : m_transform(*this) { setName(std::move(name)); }

GameObject::~GameObject() {
    m_children.clear();
    m_components.clear();
}

bool GameObject::isGone(const Component* c) { return c->destroyed(); }

Component* GameObject::addComponent(const Kind& kind) {
    if (!kind.create || !kind.isComponent) return nullptr;
    std::unique_ptr<Component> c(static_cast<Component*>(kind.create()));
    c->m_gameObject = this;
    c->setName(name());
    Component* raw = c.get();
    m_components.push_back(std::move(c));
    // A live object gets the new component's awake and enable at once; objects still being built
    // are awoken as a whole once they join a scene.
    if (m_awoken && !m_template && activeInHierarchy())
        if (Engine* e = engine()) {
            e->componentAwake(*raw);
            if (raw->m_enabled && !raw->destroyed()) e->componentActivated(*raw);
        }
    return raw;
}

Component* GameObject::getComponent(const Kind& kind) const {
    for (const auto& c : m_components)
        if (c->kind().isA(kind) && !c->destroyed()) return c.get();
    return nullptr;
}

void GameObject::setActive(bool active) {
    if (m_active == active) return;
    const bool was = activeInHierarchy();
    m_active = active;
    if (was != activeInHierarchy()) activeChanged();
}

void GameObject::propagateActive(bool parentActive) {
    const bool was = activeInHierarchy();
    m_parentActive = parentActive;
    if (was != activeInHierarchy()) activeChanged();
}

// Parents before children when activating (awake, then enable); children first when deactivating.
void GameObject::activeChanged() {
    const bool now = activeInHierarchy();
    Engine* e = engine();
    const bool live = e && !m_template;
    if (now) {
        if (live) {
            for (std::size_t i = 0; i < m_components.size(); ++i) {
                Component* c = m_components[i].get();
                if (c->destroyed()) continue;
                e->componentAwake(*c);
                if (c->m_enabled && !c->destroyed() && activeInHierarchy()) e->componentActivated(*c);
            }
            m_awoken = true;
        }
        for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->propagateActive(activeInHierarchy());
    } else {
        for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->propagateActive(false);
        if (live) forEachComponent([&](Component& c) { e->componentDeactivated(c); });
    }
}

Engine* GameObject::engine() const { return m_scene ? m_scene->engine() : nullptr; }

void GameObject::setSceneRecursive(Scene* s) {
    m_scene = s;
    for (const auto& c : m_children) c->setSceneRecursive(s);
}

} // namespace booster
