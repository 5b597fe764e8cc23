/*
 * Gives scene objects their components and turns a change of active state into awake, enable and
 * disable steps of the engine. The own flag and the parent's flag are combined, and when the
 * result changes, activeChanged runs the steps and passes the state down through the children.
 * Templates run none of these steps. The steps can change the object being walked, so loops go by
 * index and state is read again after each step.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"

namespace booster {

BOOSTER_DEFINE_KIND(GameObject)

GameObject::GameObject(std::string name) : m_transform(*this) {
    setName(std::move(name));
}

// Children go while this object's components still exist. Blocks left in m_held have no component
// built in them, so they are only given back.
GameObject::~GameObject() {
    m_children.clear();
    m_components.clear();
    for (const HeldStorage& h : m_held)
        Component::giveBackStorage(*h.kind, h.block);
}

bool GameObject::isGone(const Component* c) {
    return c->destroyed();
}

Component* GameObject::addComponent(const Kind& kind) {
    if (!kind.create || !kind.isComponent) return nullptr;
    // The component goes into this object's table, whichever engine is current.
    ObjectTable::Scope own(ObjectTable::of(*this));
    Object* made = nullptr;
    for (std::size_t i = 0; i < m_held.size() && kind.createAt; ++i)
        if (m_held[i].kind == &kind) {
            void* block = m_held[i].block;
            // Off the list before construction, so the block has one owner: if the constructor
            // throws, the catch gives it back once and the destructor never meets it.
            m_held.erase(m_held.begin() + static_cast<std::ptrdiff_t>(i));
            try {
                made = kind.createAt(block);
            } catch (...) {
                Component::giveBackStorage(kind, block);
                throw;
            }
            break;
        }
    std::unique_ptr<Component> c(static_cast<Component*>(made ? made : kind.create()));
    c->m_gameObject = this;
    c->nameAfter(*this);
    Component* raw = c.get();
    m_components.push_back(std::move(c));
    // A live object gets the new component's awake and enable at once; objects still being built
    // are awoken as a whole once they join a scene.
    if (m_awoken && !m_template && activeInHierarchy())
        if (Engine* e = engine()) {
            e->componentAwake(*raw);
            // Awake may have disabled or destroyed the component.
            if (raw->m_enabled && !raw->destroyed()) e->componentActivated(*raw);
        }
    return raw;
}

void GameObject::reserveComponents(const Kind& kind, std::size_t count) {
    if (!kind.create || !kind.isComponent || count == 0) return;
    m_components.reserve(m_components.size() + count);
    if (kind.createAt) {
        std::size_t held = heldStorage(kind);
        // With 2 held and a count of 5, 3 more are taken. The list grows first, so push_back
        // cannot throw with a block in hand.
        if (held < count) m_held.reserve(m_held.size() + (count - held));
        for (; held < count; ++held)
            m_held.push_back({&kind, Component::takeStorage(kind)});
    }
    if (kind.reserveInstances) kind.reserveInstances(*this, count);
}

std::size_t GameObject::heldStorage(const Kind& kind) const {
    std::size_t n = 0;
    for (const HeldStorage& h : m_held)
        n += h.kind == &kind;
    return n;
}

Component* GameObject::getComponent(const Kind& kind) const {
    for (const auto& c : m_components)
        if (c->kind().isA(kind) && !c->destroyed()) return c.get();
    return nullptr;
}

void GameObject::setActive(bool active) {
    if (m_active == active) return;
    // Under an inactive parent the result is false before and after, so only the flag flips.
    const bool was = activeInHierarchy();
    m_active = active;
    if (was != activeInHierarchy()) activeChanged();
}

void GameObject::propagateActive(bool parentActive) {
    const bool was = activeInHierarchy();
    m_parentActive = parentActive;
    // A child whose own flag is off stops the spread here.
    if (was != activeInHierarchy()) activeChanged();
}

// Parents before children when activating (awake, then enable); children first when deactivating.
void GameObject::activeChanged() {
    const bool now = activeInHierarchy();
    // Objects still being built (in no scene yet) are awoken as a whole once they join one.
    Engine* e = m_scene ? m_scene->engine() : nullptr;
    const bool live = e && !m_template;
    if (now) {
        if (live) {
            // On a first activation m_awoken is still false, so addComponent leaves a component
            // added during an awake to this loop, which rereads the size.
            for (std::size_t i = 0; i < m_components.size(); ++i) {
                Component* c = m_components[i].get();
                if (c->destroyed()) continue;
                e->componentAwake(*c);
                if (c->m_enabled && !c->destroyed() && activeInHierarchy()) e->componentActivated(*c);
            }
            m_awoken = true;
        }
        for (std::size_t i = 0; i < m_children.size(); ++i)
            m_children[i]->propagateActive(activeInHierarchy());
    } else {
        for (std::size_t i = 0; i < m_children.size(); ++i)
            m_children[i]->propagateActive(false);
        if (live) forEachComponent([&](Component& c) { e->componentDeactivated(c); });
    }
}

void GameObject::setSceneRecursive(Scene* s) {
    m_scene = s;
    for (const auto& c : m_children)
        c->setSceneRecursive(s);
}

} // namespace booster
