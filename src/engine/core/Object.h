#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace booster {

struct Kind;
class FieldVisitor;

// Base of assets, scene objects and components: a name, a process-unique id, and a slot in the
// object table through which Ref<T> finds it. When an object is deleted its slot's generation
// moves on, so every Ref to it reads as none from then on.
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

// Slot table behind Ref<T>. Single-threaded (the main thread).
class ObjectTable {
  public:
    static Object* lookup(std::uint32_t slot, std::uint32_t generation) {
        auto& t = slots();
        if (slot >= t.size()) return nullptr;
        const Slot& s = t[slot];
        return s.generation == generation ? s.object : nullptr;
    }
    static std::size_t liveCount();

  private:
    friend class Object;
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    // Read by every Ref each time it is followed: inline, through a pointer set when the table is
    // first made (a plain pointer is set before any code runs, whatever the order of start-up).
    static std::vector<Slot>& slots() { return s_table ? *s_table : makeTable(); }
    static std::vector<Slot>& makeTable();
    static inline std::vector<Slot>* s_table = nullptr;
    static std::vector<std::uint32_t>& freeSlots();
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
