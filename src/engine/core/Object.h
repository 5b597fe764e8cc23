#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace booster {

struct Kind;
class Engine;
class FieldVisitor;

// Base of assets, scene objects and components: a name, a process-unique id, and a slot in the
// object table of the engine it was made for, through which Ref<T> finds it. When an object is
// deleted its slot's generation moves on, so every Ref to it reads as none from then on.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return *m_nameAt; }
    // Gives the object a name of its own (a component named after its object stops following it).
    void setName(std::string n) {
        m_name = std::move(n);
        m_nameAt = &m_name;
    }
    std::uint64_t id() const { return m_id; }

    // Marked for destruction (end of frame) or being torn down.
    bool destroyed() const { return m_destroyed; }

    static const Kind& staticKind();
    virtual const Kind& kind() const = 0;
    // The authored fields, base class first. Loads from data, clones and the debug overlay use it.
    virtual void visitFields(FieldVisitor&) {}

    // What is wrong with the authored fields for this object to work, for the data loader's
    // error: the field (a JSON path below the object) and what was expected, both empty when
    // nothing is wrong. Asked once its fields are read.
    struct DataError {
        std::string field, expected;
    };
    virtual DataError authoredDataError() const { return {}; }

    // The engine whose table holds this object: the one it was made for. None for an object made
    // outside every engine, and once its engine is gone.
    Engine* engine() const;

    // The handle of the object's slot (its table and its place there) and the slot's generation.
    std::uint32_t slot() const { return m_slot; }
    std::uint32_t generation() const { return m_generation; }

  protected:
    bool m_destroyed = false;
    // From now on this object's name is `owner`'s, renames included, without a copy. The owner
    // must outlive this object (a component and the game object that owns it).
    void nameAfter(const Object& owner) { m_nameAt = owner.m_nameAt; }

  private:
    friend class ObjectTable;
    friend class Engine;
    std::string m_name;
    const std::string* m_nameAt = &m_name; // m_name, or the name of the object this one is named after
    std::uint64_t m_id;
    std::uint32_t m_slot;
    std::uint32_t m_generation;
};

// The slots behind Ref<T>: one table per engine, and one for objects made outside every engine.
// A handle names its table in its top bits and the slot in the rest, so a lookup goes straight to
// the right table without asking which engine is current, and a Ref of one engine never finds an
// object of another. A table outlives its engine while objects of it still exist; once the last
// is gone it is handed to the next engine made, every generation moved on, so old Refs read none.
// Single-threaded (the main thread).
class ObjectTable {
  public:
    static constexpr unsigned kSlotBits = 24; // 16.7 million objects alive in one engine
    static constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;
    static constexpr std::size_t kMaxTables = 256; // engines alive at once, and the outside table

    // Read by every Ref each time it is followed: inline, from a fixed array that is all zero (every
    // table empty) before any code runs.
    static Object* lookup(std::uint32_t handle, std::uint32_t generation) {
        const View& v = s_views[handle >> kSlotBits];
        const std::uint32_t i = handle & kSlotMask;
        if (i >= v.size) return nullptr;
        const Slot& s = v.slots[i];
        return s.generation == generation ? s.object : nullptr;
    }
    static Engine* engineOf(std::uint32_t handle) { return s_views[handle >> kSlotBits].engine; }
    // The table that holds `o`.
    static ObjectTable& of(const Object& o);

    // A table for `engine`: one left by an engine before whose objects are all gone, or a new one.
    static ObjectTable& open(Engine& engine);
    // The engine is done with it: its objects' engine() reads none from now on, and the table is
    // handed on once the last of them is gone.
    void close();
    std::size_t liveCount() const { return m_slots.size() - 1 - m_free.size(); }

    // Where an object made now goes: the table of the innermost Scope, else the current engine's
    // (Engine::makeCurrent), else the table of objects outside every engine.
    static ObjectTable& current();
    static void setCurrentEngineTable(ObjectTable* t) { s_engineTable = t; }
    // Objects made while it lives go into `table` (an engine making objects for itself while another
    // engine is current).
    class Scope {
      public:
        explicit Scope(ObjectTable& table) : m_previous(s_scoped) { s_scoped = &table; }
        ~Scope() { s_scoped = m_previous; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        ObjectTable* m_previous;
    };

  private:
    friend class Object;
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    struct View {
        const Slot* slots;
        std::uint32_t size;
        Engine* engine;
    };
    explicit ObjectTable(std::uint32_t index);
    std::uint32_t take(Object* o, std::uint32_t& generation);
    static void give(std::uint32_t handle);
    void publish();
    static ObjectTable& outside();

    static inline View s_views[kMaxTables] = {};
    static inline ObjectTable* s_scoped = nullptr;
    static inline ObjectTable* s_engineTable = nullptr;
    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free;
    std::uint32_t m_index;
    Engine* m_engine = nullptr;
    bool m_closed = false;
};

// A weak reference to an object. Reads as none once the object is deleted (for scene objects and
// components: at the end of the frame in which they were destroyed).
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) {
            m_slot = p->slot();
            m_generation = p->generation();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        Object* o = ObjectTable::lookup(m_slot, m_generation);
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<T*>(o);
        else
            return dynamic_cast<T*>(o);
    }
    Object* object() const { return ObjectTable::lookup(m_slot, m_generation); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool isSet() const { return m_generation != 0; }
    void reset() { m_slot = 0, m_generation = 0; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  private:
    std::uint32_t m_slot = 0;
    std::uint32_t m_generation = 0;
};

} // namespace booster
