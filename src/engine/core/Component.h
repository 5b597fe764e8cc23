#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Kind.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstddef>
#include <new>
#include <string_view>

namespace booster {

struct Collision;
class Collider;
class Engine;

// A behaviour attached to a game object. Steps are opt-in: a class that declares update(),
// lateUpdate() or fixedUpdate() is visited for that step; others never are.
//
// Order for an object that is active when created: awake, onEnable, then start before its first
// update (in the frame after creation). Destroy: onDisable, onDestroy, deleted at the end of the frame.
class Component : public Object {
    BOOSTER_KIND(Component, Object)

    enum Step : unsigned { StepUpdate = 1, StepLateUpdate = 2, StepFixedUpdate = 4 };

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const { return m_gameObject->transform(); }

    bool enabled() const { return m_enabled; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const { return m_enabled && m_gameObject->activeInHierarchy() && !m_destroyed; }

    template <class T> T* getComponent() const { return m_gameObject->getComponent<T>(); }

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onDestroy() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    // True for the few components that keep running while the engine is paused (the event system
    // and the panels that resume the game).
    virtual bool runsWhilePaused() const { return false; }

    // Whether the object's own scale must be positive on every axis for this component.
    virtual bool needsPositiveScale() const { return false; }

    // The engine the component was made for (the current engine for one made outside every engine).
    Engine& engine() const;
    // Runs the routine up to its first wait right away, then in the routine phase of later frames.
    RoutineId startRoutine(Routine routine);
    // Starts a routine registered by name for this component's class; false when there is none.
    bool startRoutine(std::string_view name);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Calls a method registered by name (BOOSTER_METHOD); false when the class has none of that name.
    bool call(std::string_view method, const CallArg& arg = {});

    // Component storage: every component lives in a block of a per-size free list, so that one
    // destroyed in play leaves its block for the next component of that size instead of giving it
    // back to the heap. Components larger than the largest block (and over-aligned ones) use the
    // heap directly.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(p, align);
    }
    // Blocks waiting in the free list of the size of `kind`'s components.
    static std::size_t spareStorage(const Kind& kind);

  private:
    // A block for a component of `kind` (from its free list, else the heap), and its return.
    static void* takeStorage(const Kind& kind);
    static void giveBackStorage(const Kind& kind, void* block) noexcept;
    friend class GameObject;
    friend struct TreeAccess;
    friend class Scene;
    friend class Engine;
    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledCalled = false; // onEnable ran and onDisable has not
    int m_stepIndex[3] = {-1, -1, -1};
    int m_startIndex = -1;
    // Where this component sits in the engine's component lists (ComponentList) while enabled.
    struct ListSlot {
        int list = -1;
        int index = -1;
    };
    static constexpr int kMaxLists = 3;
    ListSlot m_lists[kMaxLists];
};

inline bool GameObject::isLiveA(const Component* c, const Kind& k) {
    return !c->destroyed() && c->kind().isA(k);
}

} // namespace booster
