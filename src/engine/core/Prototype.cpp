/*
 * Clones template object trees by replaying a recorded tape of field values instead of reading
 * their data again. The first clone of a template goes through data and fills a Prototype, which
 * the cache keeps under the template's id; later clones are built from it. A build makes the nodes
 * and replays each component's stretch of the tape, then sets the references between objects,
 * since their targets may not exist earlier. A component whose visit does not match its tape is
 * read from data, and its deferred references are resolved last.
 */
#include "engine/core/Prototype.h"

#include "engine/core/AssetDatabase.h"
#include "engine/core/Component.h"
#include "engine/core/DataLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TreeAccess.h"

#include <cstring>
#include <functional>

namespace booster {

namespace {

using Op = FieldTape::Op;

// A reference to set once the whole clone exists.
struct LaterRef {
    std::function<bool(Object*)> set;
    // node indexes Building::made; part is a component's index on that object, or kWhole for the
    // object itself.
    std::uint32_t node, part;
};

// Hands each visited field the value the tape holds for it. A visit that does not follow the tape
// (another field, another kind of field, the tape ends) stops it: `broken` tells the builder to
// read that component from data instead.
class TapeReader final : public FieldVisitor {
  public:
    TapeReader(const FieldTape& tape, std::size_t first, std::size_t count, std::vector<LaterRef>& later)
        : m_tape(tape), m_pos(first), m_end(first + count), m_later(later) {}

    bool broken = false;
    // A visit that ends early also fails: with 5 entries recorded and 4 visited, m_pos stops short
    // of m_end.
    bool complete() const { return !broken && m_pos == m_end; }

    void value(const char* n, bool& v) override {
        if (const auto* e = next(Op::Bool, n)) v = e->a != 0;
    }
    void value(const char* n, int& v) override {
        if (const auto* e = next(Op::Int, n)) v = static_cast<int>(e->a);
    }
    void value(const char* n, float& v) override {
        if (const auto* e = next(Op::Float, n)) v = e->v.x;
    }
    void value(const char* n, double& v) override {
        if (const auto* e = next(Op::Double, n)) v = e->d;
    }
    void value(const char* n, std::string& v) override {
        if (const auto* e = next(Op::String, n)) v = m_tape.strings[e->a];
    }
    void value(const char* n, Vec2& v) override {
        if (const auto* e = next(Op::Vec2, n)) v = Vec2(e->v.x, e->v.y);
    }
    void value(const char* n, Vec3& v) override {
        if (const auto* e = next(Op::Vec3, n)) v = Vec3(e->v.x, e->v.y, e->v.z);
    }
    void value(const char* n, Vec4& v) override {
        if (const auto* e = next(Op::Vec4, n)) v = e->v;
    }
    void value(const char* n, Quat& v) override {
        // The tape keeps w last, but the Quat constructor takes it first.
        if (const auto* e = next(Op::Quat, n)) v = Quat(e->v.w, e->v.x, e->v.y, e->v.z);
    }
    void value(const char* n, Color& v) override {
        if (const auto* e = next(Op::Color, n)) v = Color(e->v.x, e->v.y, e->v.z, e->v.w);
    }
    void enumValue(const char* n, int& v, const EnumNames&) override {
        if (const auto* e = next(Op::Enum, n)) v = static_cast<int>(e->a);
    }
    void reference(const char* n, RefAccess& r) override {
        const FieldTape::Entry* e = next(Op::RefSet, n, Op::RefDeferred);
        if (!e) return;
        if (e->op == Op::RefSet) {
            // The handle is looked up again for each clone, so a target that has died since
            // recording gives null.
            r.set(ObjectTable::lookup(e->a, e->b));
        } else if (e->a != FieldTape::kUnresolved) {
            m_later.push_back({r.laterSetter(), e->a, e->b});
        }
    }
    void array(const char* n, ArrayAccess& a) override {
        const FieldTape::Entry* e = next(Op::Array, n, Op::ArrayKeep);
        if (!e || e->op == Op::ArrayKeep) return;
        // The elements go through this same reader, so their entries must follow the array's own:
        // three plain ints take four entries in all.
        a.resize(e->a);
        for (std::size_t i = 0; i < e->a && !broken; ++i)
            a.element(i, *this);
    }
    void object(const char* n, StructAccess& s) override {
        const FieldTape::Entry* e = next(Op::Object, n, Op::ObjectKeep);
        if (e && e->op == Op::Object) s.visit(*this);
    }

  private:
    static bool sameName(const char* a, const char* b) {
        return a == b || (a && b && std::strcmp(a, b) == 0);
    }
    const FieldTape::Entry* next(Op op, const char* name, Op other) {
        if (broken) return nullptr;
        if (m_pos >= m_end) {
            broken = true;
            return nullptr;
        }
        const FieldTape::Entry& e = m_tape.entries[m_pos];
        // A mismatch leaves m_pos where it is and sets broken, so every later call returns null
        // and the remaining fields keep their values.
        if ((e.op != op && e.op != other) || !sameName(e.name, name)) {
            broken = true;
            return nullptr;
        }
        ++m_pos;
        return &e;
    }
    const FieldTape::Entry* next(Op op, const char* name) { return next(op, name, op); }

    const FieldTape& m_tape;
    std::size_t m_pos, m_end;
    std::vector<LaterRef>& m_later;
};

} // namespace

struct Prototype::Building {
    std::vector<GameObject*> made;
    std::vector<LaterRef> later;
    // Components whose visit left the tape, read from data as the first clone was.
    LoadContext fallback;
    bool fellBack = false;
    std::size_t next = 0;
    const std::string* originalName = nullptr;
};

std::unique_ptr<GameObject> Prototype::buildNode(Building& b) const {
    // Nodes are stored parent first, each followed by its whole subtree. For a root with children
    // A and B, where A has a child C, the calls take 0 root, 1 A, 2 C, 3 B.
    const Node& n = m_nodes[b.next++];
    auto g = std::make_unique<GameObject>();
    apply(n, *g);
    // Added before the children are built, so that made[i] is the object of node i, which LaterRef
    // relies on.
    b.made.push_back(g.get());
    for (std::uint32_t k = 0; k < n.componentCount; ++k) {
        const Part& p = m_parts[n.firstComponent + k];
        Component* comp = g->addComponent(*p.kind);
        const std::size_t laterBefore = b.later.size();
        TapeReader r(m_tape, p.firstEntry, p.entryCount, b.later);
        comp->visitFields(r);
        if (!r.complete()) {
            // Drops the references queued by the abandoned visit; otherwise they would be set on
            // top of what the data gives.
            b.later.resize(laterBefore);
            if (!b.fellBack) b.fallback.file = "(clone of " + *b.originalName + ")";
            readFields(*comp, *p.data, "", b.fallback, {"kind", "enabled"});
            b.fellBack = true;
        }
        // A negative value means nothing was recorded, and the component keeps the state it was
        // made with.
        if (p.enabled >= 0) TreeAccess::setEnabledRaw(*comp, p.enabled == 1);
    }
    for (std::uint32_t k = 0; k < n.childCount; ++k)
        TreeAccess::attachChild(*g, buildNode(b));
    return g;
}

std::unique_ptr<GameObject> Prototype::build(AssetDatabase& assets, const std::string& originalName) const {
    Building b;
    b.made.reserve(m_nodes.size());
    b.originalName = &originalName;
    b.fallback.assets = &assets;
    b.fallback.cloning = true;
    std::unique_ptr<GameObject> root = buildNode(b);
    root->setName(originalName + "(Clone)");
    for (const LaterRef& l : b.later) {
        GameObject* g = b.made[l.node];
        l.set(l.part == FieldTape::kWhole ? static_cast<Object*>(g) : g->components()[l.part].get());
    }
    if (b.fellBack) {
        b.fallback.base = root.get();
        resolveDeferred(b.fallback);
        // The flag belongs to the prototype, so a template that keeps falling back warns once, not
        // at each clone.
        if (!m_warned) {
            m_warned = true;
            Log::warning(b.fallback.file +
                         ": a component's fields are not visited the same way twice; it is read from data");
        }
    }
    return root;
}

std::unique_ptr<GameObject> PrototypeCache::clone(const GameObject& original, AssetDatabase& assets) {
    // An object that is not a template is written out afresh for each clone, and nothing is
    // cached.
    if (!original.isTemplate()) return cloneThroughData(original, writeTree(original), &assets);
    // A hit replays the recorded values; only the name is read from the original again.
    if (auto it = m_byId.find(original.id()); it != m_byId.end())
        return it->second->build(assets, original.name());
    auto prototype = std::make_unique<Prototype>();
    prototype->data = std::make_unique<nlohmann::json>(writeTree(original));
    std::unique_ptr<GameObject> first =
        cloneThroughData(original, *prototype->data, &assets, prototype.get());
    // A failed first clone caches nothing, so the next call starts over from data.
    if (!first) return nullptr;
    prototype->finish(*first);
    m_byId.emplace(original.id(), std::move(prototype));
    return first;
}

// The clone is made only to fill the cache and is destroyed at once, so the next clone() can
// replay the tape.
void PrototypeCache::prepare(const GameObject& original, AssetDatabase& assets) {
    if (original.isTemplate() && m_byId.count(original.id()) == 0) clone(original, assets);
}

} // namespace booster
