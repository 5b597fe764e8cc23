#pragma once
#include "engine/core/Kind.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace booster {

class Component;
class Engine;
class Scene;

// A named node of a scene: an active flag, a transform, components, and child objects, which it
// owns. Created through Scene/Engine (new scene objects, templates, clones), removed through destroy.
class GameObject final : public Object {
    BOOSTER_KIND(GameObject, Object)

    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    bool activeSelf() const { return m_active; }
    bool activeInHierarchy() const { return m_active && m_parentActive; }
    void setActive(bool active);

    const std::string& tag() const { return m_tag; }
    void setTag(std::string t) { m_tag = std::move(t); }
    int layer = 0;

    // A template is an authored tree held for cloning; it never runs its components' steps.
    bool isTemplate() const { return m_template; }
    Scene* scene() const { return m_scene; }

    // A new component of `kind`, named after this object. On a live object it is awoken and enabled
    // at once.
    Component* addComponent(const Kind& kind);
    // Room for `count` more components of `kind` to be added to this object in play without
    // touching the heap: the slots in its list, storage for each held by the object until such a
    // component is added, and what the kind's instances hold besides (an audio source's voice,
    // see Kind::reserveInstances). Made now, so call it at load; reserving again before those adds
    // happened does not add to the room.
    void reserveComponents(const Kind& kind, std::size_t count);
    // Storage this object holds for components of `kind` still to be added.
    std::size_t heldStorage(const Kind& kind) const;
    template <class T> T* addComponent() { return static_cast<T*>(addComponent(T::staticKind())); }
    template <class T> T* getComponent() const {
        if constexpr (hasOwnKind<T>()) {
            if (ownKind<T>()) {
                const Kind& k = T::staticKind();
                for (const auto& c : m_components)
                    if (isLiveA(c.get(), k)) return static_cast<T*>(c.get());
                return nullptr;
            }
        }
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isGone(c.get())) return t;
        return nullptr;
    }
    Component* getComponent(const Kind& kind) const;
    template <class T> void getComponents(std::vector<T*>& out) const {
        if constexpr (hasOwnKind<T>()) {
            if (ownKind<T>()) {
                const Kind& k = T::staticKind();
                for (const auto& c : m_components)
                    if (isLiveA(c.get(), k)) out.push_back(static_cast<T*>(c.get()));
                return;
            }
        }
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isGone(c.get())) out.push_back(t);
    }
    // Depth first, this object first. Inactive objects are skipped unless includeInactive.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (const auto& ch : m_children)
            if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        getComponents<T>(out);
        for (const auto& ch : m_children)
            ch->getComponentsInChildren<T>(out, includeInactive);
    }
    template <class T> T* getComponentInParent() const {
        for (const GameObject* g = this; g; g = g->m_parent)
            if (T* t = g->getComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return m_children; }

    // Calls f on each component in order, once, while f (or game code it calls) adds components,
    // which are visited too, or removes any of them at once. Allocates nothing.
    template <class F> void forEachComponent(F&& f) {
        for (std::size_t i = 0; i < m_components.size();) {
            Component* c = m_components[i].get();
            f(*c);
            if (i < m_components.size() && m_components[i].get() == c) {
                ++i;
                continue;
            }
            // Something before or at i went away: go on after c, or at i when c itself went.
            for (std::size_t j = 0; j < m_components.size(); ++j)
                if (m_components[j].get() == c) {
                    i = j + 1;
                    break;
                }
        }
    }
    GameObject* parent() const { return m_parent; }

    void visitFields(FieldVisitor&) override {}

  private:
    // A class that declared its own kind is found by the kind test, cheaper than a dynamic_cast.
    // A subclass without its own BOOSTER_KIND answers with its base's kind, so it keeps the cast.
    template <class T> static constexpr bool hasOwnKind() {
        if constexpr (requires { T::staticKind(); })
            return std::is_base_of_v<Component, T>;
        else
            return false;
    }
    template <class T> static bool ownKind() {
        static const bool own = T::staticKind().type && *T::staticKind().type == typeid(T);
        return own;
    }
    friend class Transform;
    friend struct TreeAccess;
    friend class Scene;
    friend class Engine;
    friend class Component;
    static bool isGone(const Component* c);
    // Of kind k (or a subclass), not destroyed. Inline, defined in Component.h (where Component is
    // complete), which every user of the component lookups includes.
    static inline bool isLiveA(const Component* c, const Kind& k);
    void propagateActive(bool parentActive);
    void setSceneRecursive(Scene* s);
    void activeChanged();

    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    struct HeldStorage {
        const Kind* kind;
        void* block;
    };
    std::vector<HeldStorage> m_held; // reserveComponents' storage, taken by addComponent
    std::vector<std::unique_ptr<GameObject>> m_children;
    GameObject* m_parent = nullptr;
    Scene* m_scene = nullptr;
    std::string m_tag = "Untagged";
    bool m_active = true;
    bool m_parentActive = true;
    bool m_template = false;
    bool m_awoken = false;
};

} // namespace booster
