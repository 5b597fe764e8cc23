#include "engine/core/Object.h"

#include "engine/core/Assert.h"

namespace booster {
namespace {
std::uint64_t g_nextId = 1;

// Every table made, by index; never freed, so that a handle's table is always there to ask (an
// object may die after its engine, at any point of the process's end).
std::vector<ObjectTable*>& tables() {
    static auto* t = new std::vector<ObjectTable*>();
    return *t;
}
} // namespace

ObjectTable::ObjectTable(std::uint32_t index) : m_index(index) {
    // Slot 0 is never handed out, so that a default Ref (handle 0, generation 0) never matches.
    m_slots.push_back(Slot{nullptr, 0xffffffffu});
    publish();
}

void ObjectTable::publish() {
    s_views[m_index] =
        View{m_slots.data(), static_cast<std::uint32_t>(m_slots.size()), m_closed ? nullptr : m_engine};
}

ObjectTable& ObjectTable::outside() {
    auto& t = tables();
    if (t.empty()) t.push_back(new ObjectTable(0));
    return *t[0];
}

ObjectTable& ObjectTable::open(Engine& engine) {
    outside(); // index 0 is the outside table's
    auto& t = tables();
    ObjectTable* table = nullptr;
    for (std::size_t i = 1; i < t.size() && !table; ++i)
        if (t[i]->m_closed && t[i]->liveCount() == 0) table = t[i];
    if (!table) {
        BOOSTER_ASSERT(t.size() < kMaxTables, "at most 255 engines alive at once");
        if (t.size() >= kMaxTables) return outside();
        t.push_back(new ObjectTable(static_cast<std::uint32_t>(t.size())));
        table = t.back();
    }
    table->m_engine = &engine;
    table->m_closed = false;
    table->publish();
    return *table;
}

void ObjectTable::close() {
    if (m_index == 0) return; // the outside table stays
    m_closed = true;
    m_engine = nullptr;
    if (s_engineTable == this) s_engineTable = nullptr;
    publish();
}

ObjectTable& ObjectTable::of(const Object& o) {
    return *tables()[o.m_slot >> kSlotBits];
}

ObjectTable& ObjectTable::current() {
    if (s_scoped) return *s_scoped;
    if (s_engineTable) return *s_engineTable;
    return outside();
}

std::uint32_t ObjectTable::take(Object* o, std::uint32_t& generation) {
    std::uint32_t i;
    if (!m_free.empty()) {
        i = m_free.back();
        m_free.pop_back();
    } else {
        BOOSTER_ASSERT(m_slots.size() <= kSlotMask, "an engine's objects fit the handle's slot bits");
        i = static_cast<std::uint32_t>(m_slots.size());
        m_slots.push_back({});
        // The free list never holds more than the table: room for all, so that destroying objects
        // in play allocates nothing.
        if (m_free.capacity() < m_slots.capacity()) m_free.reserve(m_slots.capacity());
        publish();
    }
    m_slots[i].object = o;
    generation = m_slots[i].generation;
    return (m_index << kSlotBits) | i;
}

void ObjectTable::give(std::uint32_t handle) {
    ObjectTable& t = *tables()[handle >> kSlotBits];
    const std::uint32_t i = handle & kSlotMask;
    Slot& s = t.m_slots[i];
    s.object = nullptr;
    if (++s.generation == 0) s.generation = 1;
    t.m_free.push_back(i);
}

Object::Object() : m_id(g_nextId++) {
    m_slot = ObjectTable::current().take(this, m_generation);
}

Object::~Object() {
    BOOSTER_ASSERT(ObjectTable::lookup(m_slot, m_generation) == this,
                   "an object's table slot belongs to it until it dies");
    ObjectTable::give(m_slot);
}

Engine* Object::engine() const {
    return ObjectTable::engineOf(m_slot);
}

} // namespace booster

#include "engine/core/Kind.h"
namespace booster {
const Kind& Object::staticKind() {
    static Kind k = [] {
        Kind r;
        r.name = "Object";
        r.chained = true; // the root: depth 0, no ancestors
        return r;
    }();
    return k;
}
} // namespace booster
