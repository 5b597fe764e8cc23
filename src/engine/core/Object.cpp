#include "engine/core/Object.h"

#include "engine/core/Assert.h"

namespace booster {
namespace {
std::uint64_t g_nextId = 1;
}

std::vector<ObjectTable::Slot>& ObjectTable::makeTable() {
    // Slot 0 is never handed out so that a default Ref (slot 0, generation 0) never matches.
    static std::vector<Slot> s(1, Slot{nullptr, 0xffffffffu});
    s_table = &s;
    return s;
}
std::vector<std::uint32_t>& ObjectTable::freeSlots() {
    static std::vector<std::uint32_t> f;
    return f;
}
std::size_t ObjectTable::liveCount() {
    return slots().size() - 1 - freeSlots().size();
}

Object::Object() : m_id(g_nextId++) {
    auto& t = ObjectTable::slots();
    auto& f = ObjectTable::freeSlots();
    if (!f.empty()) {
        m_slot = f.back();
        f.pop_back();
    } else {
        m_slot = static_cast<std::uint32_t>(t.size());
        t.push_back({});
        // The free list never holds more than the table: room for all, so that destroying objects
        // in play allocates nothing.
        if (f.capacity() < t.capacity()) f.reserve(t.capacity());
    }
    t[m_slot].object = this;
    m_generation = t[m_slot].generation;
}

Object::~Object() {
    BOOSTER_ASSERT(m_slot < ObjectTable::slots().size() && ObjectTable::slots()[m_slot].object == this,
                   "an object's table slot belongs to it until it dies");
    auto& s = ObjectTable::slots()[m_slot];
    s.object = nullptr;
    if (++s.generation == 0) s.generation = 1;
    ObjectTable::freeSlots().push_back(m_slot);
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
