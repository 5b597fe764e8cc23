#pragma once
// The enabled components of one kind and its subclasses, kept by the engine as components come
// and go: a component joins when its onEnable runs (enabled, on an active object, awake, not in a
// template) and leaves when its onDisable runs (disabled, object deactivated, destroyed). Systems
// walk such a list every frame instead of the scene.
//
// Order: the order in which the components joined. A component that left leaves a null slot until
// the end of the frame, so a walk by index stays valid while game code runs; a component that
// joins during a walk is appended (walk up to a count taken at the start to skip it).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace booster {

class Component;
struct Kind;

class ComponentList {
  public:
    const Kind& kind() const { return *m_kind; }
    std::size_t size() const { return m_items.size(); }
    // Null for a slot whose component left this frame.
    Component* operator[](std::size_t i) const { return m_items[i]; }
    // Moves on whenever a component joins or leaves, or the list closes up its gaps: a system that
    // orders the list (the canvases by sorting order) redoes its order only then.
    std::uint64_t version() const { return m_version; }
    // When the component in slot i joined: a number no other joining has (in any list), so that a
    // system keeping something per slot knows whether the slot still holds the same joining, even
    // after the list closed up its gaps or an address was reused.
    std::uint64_t joinedAt(std::size_t i) const { return m_joins[i]; }

  private:
    friend class Engine;
    const Kind* m_kind = nullptr;
    int m_id = 0;
    std::vector<Component*> m_items;
    std::vector<std::uint64_t> m_joins; // parallel to m_items
    bool m_dirty = false;
    std::uint64_t m_version = 0;
};

} // namespace booster
