/*
 * Turns JSON nodes into the fields of objects, components and whole object trees, and writes them
 * back as JSON. Reader and writer are both field visitors, so one visitFields per class serves
 * both directions. buildTree makes an object, then its components, then its children recursively.
 * References written as paths are only queued on the LoadContext meanwhile, so resolveDeferred has
 * to run once the tree stands. The context also carries the error list, the depth and the optional
 * recording through every step. A problem is reported with its JSON path and loading goes on with
 * the rest.
 */
#include "engine/core/DataLoader.h"

#include "engine/core/Asset.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TreeAccess.h"
#include "engine/core/TreeRecording.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace booster {

using nlohmann::json;

// An empty path stands for the top of the document. For file "a.json", path "children[0].name" and
// a message M the line is "a.json: children[0].name: M". The line is logged even when no error
// list is attached.
void LoadContext::error(const std::string& jsonPath, const std::string& what) {
    std::string line = file + ": " + (jsonPath.empty() ? std::string("(top)") : jsonPath) + ": " + what;
    if (errors) errors->push_back(line);
    Log::error(line);
}

namespace {

const char* typeName(const json& j) {
    switch (j.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return "a boolean";
    case json::value_t::string:
        return "a string";
    case json::value_t::array:
        return "an array";
    case json::value_t::object:
        return "an object";
    case json::value_t::discarded:
        return "nothing";
    // The signed, unsigned and floating number types of the JSON library all end here.
    default:
        return "a number";
    }
}

// A number that stays what it says as a 32-bit float: 4e38 would be infinite.
bool fitsFloat(const json& j) {
    // Tested as a double, before narrowing, so that the caller can report the number instead of
    // storing it.
    const double d = j.get<double>();
    return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}
bool allFitFloat(const json& j) {
    // The type is tested first because get<double> throws on a string or an object. An empty array
    // passes, so callers check the size themselves.
    return std::all_of(j.begin(), j.end(), [](const json& e) { return e.is_number() && fitsFloat(e); });
}
constexpr const char* kFloatRange =
    "expected a number within a 32-bit float's range (about -3.4e38 to 3.4e38)";

std::string keyPath(const std::string& parent, const char* name) {
    // A null name means the node itself, as for an array element, so the parent path is already
    // complete. Otherwise "components[2]" and "speed" give "components[2].speed", and an empty
    // parent gives just "speed".
    if (!name) return parent;
    return parent.empty() ? std::string(name) : parent + "." + name;
}

// Reads fields from a JSON object; keeps track of the keys it consumed so the rest can be reported.
class JsonReader final : public FieldVisitor {
  public:
    // Keeps a pointer to `node` and a reference to `ctx`, so both must outlive the reader. Without
    // a tape the fields are only read.
    JsonReader(const json& node, std::string path, LoadContext& ctx, FieldTape* tape = nullptr)
        : m_ctx(ctx), m_tape(tape) {
        m_stack.push_back({&node, std::move(path), {}});
    }

    // Each field read is kept on the tape, when there is one, as the value it holds afterwards.
    using Op = FieldTape::Op;
    void value(const char* n, bool& v) override {
        read(n, v);
        // Put even when the key was missing or wrong: the tape follows the fields visited, not the
        // keys in the file.
        if (m_tape) m_tape->put(Op::Bool, n).a = v;
    }
    void value(const char* n, int& v) override {
        read(n, v);
        // The cast keeps the bits, so -1 is stored as 4294967295 and turns into -1 again when cast
        // back to int.
        if (m_tape) m_tape->put(Op::Int, n).a = static_cast<std::uint32_t>(v);
    }
    void value(const char* n, float& v) override {
        read(n, v);
        if (m_tape) m_tape->put(Op::Float, n).v.x = v;
    }
    void value(const char* n, double& v) override {
        read(n, v);
        if (m_tape) m_tape->put(Op::Double, n).d = v;
    }
    void value(const char* n, std::string& v) override {
        read(n, v);
        if (!m_tape) return;
        // The entry holds the index the string is about to get, so this line has to come before
        // the push_back: the first string is 0, the second 1.
        m_tape->put(Op::String, n).a = static_cast<std::uint32_t>(m_tape->strings.size());
        m_tape->strings.push_back(v);
    }
    void value(const char* n, Vec2& v) override {
        read(n, v);
        if (m_tape) m_tape->put(Op::Vec2, n).v = Vec4(v.x, v.y, 0, 0);
    }
    void value(const char* n, Vec3& v) override {
        read(n, v);
        if (m_tape) m_tape->put(Op::Vec3, n).v = Vec4(v.x, v.y, v.z, 0);
    }
    void value(const char* n, Vec4& v) override {
        read(n, v);
        if (m_tape) m_tape->put(Op::Vec4, n).v = v;
    }
    void value(const char* n, Quat& v) override {
        read(n, v);
        // The tape gets the quaternion itself, already converted from the Euler angles in the
        // file.
        if (m_tape) m_tape->put(Op::Quat, n).v = Vec4(v.x, v.y, v.z, v.w);
    }
    void value(const char* n, Color& v) override {
        read(n, v);
        if (m_tape) m_tape->put(Op::Color, n).v = Vec4(v.r, v.g, v.b, v.a);
    }
    void enumValue(const char* n, int& v, const EnumNames& names) override {
        readEnum(n, v, names);
        if (m_tape) m_tape->put(Op::Enum, n).a = static_cast<std::uint32_t>(v);
    }
    void reference(const char* n, RefAccess& r) override {
        // readReference does not say whether it set the reference or queued it; a longer queue
        // afterwards tells the two cases apart.
        const std::size_t deferred = m_ctx.deferred.size();
        readReference(n, r);
        if (!m_tape) return;
        if (m_ctx.deferred.size() > deferred) {
            // Resolved once the whole tree exists (TreeRecording::resolved).
            FieldTape::Entry& e = m_tape->put(Op::RefDeferred, n);
            e.a = e.b = FieldTape::kUnresolved;
            // The index of the entry just put. resolveDeferred hands it to the recording together
            // with the target, which replaces the unresolved mark.
            m_ctx.deferred.back().tapeEntry = m_tape->entries.size() - 1;
            return;
        }
        FieldTape::Entry& e = m_tape->put(Op::RefSet, n);
        // Taken from the field rather than from the text, so a reference that was refused is taped
        // as whatever the field still holds. For null, a and b stay as put() made them.
        if (Object* o = r.get()) e.a = o->slot(), e.b = o->generation();
    }

    // Run it after the fields were visited, since the visit is what marks keys as used. `skip`
    // names keys that other code reads (such as "kind"); `known` only feeds the suggestion, so
    // that "sped" can be answered with "speed".
    void reportUnknown(const std::vector<std::string>& skip, const std::vector<std::string>& known) {
        Frame& f = m_stack.back();
        if (!f.node->is_object()) return;
        for (auto it = f.node->begin(); it != f.node->end(); ++it) {
            const std::string& k = it.key();
            if (f.used.count(k) || std::find(skip.begin(), skip.end(), k) != skip.end()) continue;
            std::string msg = "unknown field \"" + k + "\"";
            const std::string near = nearestName(k, known);
            if (!near.empty()) msg += " (did you mean \"" + near + "\"?)";
            m_ctx.error(f.path, msg);
        }
    }
    std::vector<std::string> knownNames;

    void read(const char* n, bool& v) {
        if (const json* j = get(n)) {
            if (j->is_boolean())
                v = j->get<bool>();
            else
                fail(n, "expected true or false", *j);
        }
    }
    void read(const char* n, int& v) {
        if (const json* j = get(n)) {
            // 3.0 is a floating number to the parser, so it is refused here even though it is
            // whole.
            if (j->is_number_integer() || j->is_number_unsigned()) {
                const auto x = j->get<long long>();
                // Read as 64 bits first, so that 3000000000 is reported as too large instead of
                // wrapping to a negative int.
                if (x < INT32_MIN || x > INT32_MAX)
                    fail(n, "expected a whole number within 32 bits", *j);
                else
                    v = static_cast<int>(x);
            } else {
                fail(n, "expected a whole number", *j);
            }
        }
    }
    void read(const char* n, float& v) {
        if (const json* j = get(n)) {
            if (!j->is_number())
                fail(n, "expected a number", *j);
            else if (!fitsFloat(*j))
                m_ctx.error(keyPath(top().path, n), std::string(kFloatRange) + ", got " + j->dump());
            else
                v = j->get<float>();
        }
    }
    void read(const char* n, double& v) {
        if (const json* j = get(n)) {
            if (j->is_number())
                v = j->get<double>();
            else
                fail(n, "expected a number", *j);
        }
    }
    void read(const char* n, std::string& v) {
        if (const json* j = get(n)) {
            if (j->is_string())
                v = j->get<std::string>();
            else
                fail(n, "expected a string", *j);
        }
    }
    // Takes an array of exactly N numbers. Every check comes before the first write, so a bad
    // third entry does not leave `v` with two new values and one old one.
    template <int N, class V> void vec(const char* n, V& v, const char* what) {
        if (const json* j = get(n)) {
            if (!j->is_array() || j->size() != N ||
                !std::all_of(j->begin(), j->end(), [](const json& e) { return e.is_number(); })) {
                fail(n, what, *j);
                return;
            }
            // A separate check from the one above, so that a right shape with a number too large
            // gets the range message instead of the shape message.
            if (!allFitFloat(*j)) {
                m_ctx.error(keyPath(top().path, n), kFloatRange);
                return;
            }
            for (int i = 0; i < N; ++i)
                v[i] = (*j)[static_cast<std::size_t>(i)].get<float>();
        }
    }
    void read(const char* n, Vec2& v) { vec<2>(n, v, "expected [x, y]"); }
    void read(const char* n, Vec3& v) { vec<3>(n, v, "expected [x, y, z]"); }
    void read(const char* n, Vec4& v) { vec<4>(n, v, "expected [x, y, z, w]"); }
    // A rotation is authored as three Euler angles, not as the four numbers of the quaternion.
    // Without the key the rotation stays as it was.
    void read(const char* n, Quat& v) {
        Vec3 e(0);
        if (const json* j = get(n)) {
            vec<3>(n, e, "expected Euler angles in degrees [x, y, z]");
            (void)j;
            v = math::euler(e);
        }
    }
    void read(const char* n, Color& c) {
        const json* j = get(n);
        if (!j) return;
        if (j->is_string()) {
            std::string s = j->get<std::string>();
            auto hex = [](char ch) -> int {
                if (ch >= '0' && ch <= '9') return ch - '0';
                if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
                if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
                return -1;
            };
            // 7 characters are "#rrggbb", 9 are "#rrggbbaa". Both lengths are odd, so the loop
            // below finds a second digit for every pair.
            if (s.size() == 7 || s.size() == 9) {
                // Alpha starts at 1 and stays so for the short form, which has no fourth pair.
                float ch[4] = {1, 1, 1, 1};
                bool ok = s[0] == '#';
                for (std::size_t i = 1; ok && i < s.size(); i += 2) {
                    const int hi = hex(s[i]), lo = hex(s[i + 1]);
                    ok = hi >= 0 && lo >= 0;
                    // i runs over 1, 3, 5, 7 and so fills channels 0 to 3. In "#ff8000", ff gives
                    // 255/255 = 1, 80 gives 128/255, about 0.5, and 00 gives 0.
                    if (ok) ch[(i - 1) / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
                }
                if (ok) {
                    c = Color(ch[0], ch[1], ch[2], ch[3]);
                    return;
                }
            }
            fail(n, "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)]", *j);
            return;
        }
        // Array channels are taken as they stand, with no limit to 0..1; only the float range is
        // checked. Three entries mean an alpha of 1.
        if (j->is_array() && (j->size() == 3 || j->size() == 4) && allFitFloat(*j)) {
            c = Color((*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>(),
                      j->size() == 4 ? (*j)[3].get<float>() : 1.0f);
            return;
        }
        fail(n, "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)]", *j);
    }
    // The value of an enumeration is the position of its name in the list. Names must match
    // exactly, including case; a near miss only earns a suggestion.
    void readEnum(const char* n, int& v, const EnumNames& names) {
        const json* j = get(n);
        if (!j) return;
        if (j->is_string()) {
            const std::string s = j->get<std::string>();
            for (std::size_t i = 0; i < names.names.size(); ++i)
                if (s == names.names[i]) {
                    v = static_cast<int>(i);
                    return;
                }
            std::vector<std::string> all(names.names.begin(), names.names.end());
            std::string msg = "unknown value \"" + s + "\"";
            const std::string near = nearestName(s, all);
            if (!near.empty()) msg += " (did you mean \"" + near + "\"?)";
            m_ctx.error(keyPath(top().path, n), msg);
            return;
        }
        // The position itself is accepted too, from 0 up to one less than the number of names.
        if (j->is_number_integer() && j->get<long long>() >= 0 &&
            j->get<long long>() < static_cast<long long>(names.names.size())) {
            v = j->get<int>();
            return;
        }
        fail(n, "expected one of the names of the enumeration", *j);
    }
    // The text decides the kind of reference: null or "" clears it, "@Name" is an asset,
    // "template:Name" a template, "id:slot:generation" a live object (only while cloning), and the
    // rest is a path in the tree, which is queued. Without the key the field is left alone.
    void readReference(const char* n, RefAccess& r) {
        const json* j = get(n);
        if (!j) return;
        const std::string path = keyPath(top().path, n);
        if (j->is_null()) {
            r.set(nullptr);
            return;
        }
        if (!j->is_string()) {
            fail(n, "expected a reference: \"@Asset\", \"template:Name\" or a path in the tree", *j);
            return;
        }
        const std::string s = j->get<std::string>();
        if (s.empty()) {
            r.set(nullptr);
            return;
        }
        if (s[0] == '@') {
            const std::string name = s.substr(1);
            Asset* a = m_ctx.assets ? m_ctx.assets->find(name) : nullptr;
            if (!a) {
                std::vector<std::string> names;
                if (m_ctx.assets)
                    for (Asset* x : m_ctx.assets->all())
                        names.push_back(x->name());
                std::string msg = "unknown asset \"" + name + "\"";
                const std::string near = nearestName(name, names);
                if (!near.empty()) msg += " (did you mean \"@" + near + "\"?)";
                m_ctx.error(path, msg);
                return;
            }
            // The asset exists but the field may want another type; set() refuses it then, and the
            // message names the kind that was found.
            if (!r.set(a))
                m_ctx.error(path,
                            "asset \"" + name + "\" is a " + a->kind().name + ", not of the field's type");
            return;
        }
        if (s.rfind("template:", 0) == 0) {
            // 9 is the length of "template:".
            const std::string name = s.substr(9);
            GameObject* t = m_ctx.assets ? m_ctx.assets->findTemplate(name) : nullptr;
            if (!t) {
                // The name may be missing because that template is still being built and this
                // reference leads back to it. Then the cycle is reported, such as "A -> B -> A",
                // instead of an unknown name.
                const std::string cycle = m_ctx.assets ? m_ctx.assets->templateCycle(name) : std::string();
                if (!cycle.empty())
                    m_ctx.error(path, "template \"" + name + "\" contains itself: the cycle " + cycle);
                else
                    m_ctx.error(path, "unknown template \"" + name + "\"");
                return;
            }
            if (!setOnObject(r, t))
                m_ctx.error(path, "template \"" + name + "\" has nothing of the field's type");
            return;
        }
        // Written by JsonWriter for an object outside the cloned tree, so that the clone refers to
        // the same object as its original. In an authored file the text is treated as a path like
        // any other.
        if (s.rfind("id:", 0) == 0 && m_ctx.cloning) {
            unsigned slot = 0, gen = 0;
            if (std::sscanf(s.c_str(), "id:%u:%u", &slot, &gen) == 2) r.set(ObjectTable::lookup(slot, gen));
            return;
        }
        // The target may be a sibling or child that is not built yet. A setter that still works
        // after this visit is queued, with the base the path starts from, until resolveDeferred
        // runs.
        m_ctx.deferred.push_back({s, path, r.laterSetter(), r.wantsGameObject, r.wantsComponent, m_ctx.base});
    }
    // Lets a component field name just the object: the object itself is offered first, then its
    // components in order, and the first one accepted wins.
    static bool setOnObject(RefAccess& r, GameObject* g) {
        if (r.set(g)) return true;
        for (const auto& c : g->components())
            if (r.set(c.get())) return true;
        return false;
    }
    void array(const char* n, ArrayAccess& a) override {
        const json* j = get(n);
        if (!j || !j->is_array() || j->size() > kMaxAuthoredArray) {
            if (j && !j->is_array()) fail(n, "expected an array", *j);
            if (j && j->is_array())
                m_ctx.error(keyPath(top().path, n), "expected at most " + std::to_string(kMaxAuthoredArray) +
                                                        " entries, got " + std::to_string(j->size()));
            // A missing, malformed or too long array leaves the field as it was; the tape notes
            // that too, so its entries stay in step with the fields.
            if (m_tape) m_tape->put(Op::ArrayKeep, n);
            return;
        }
        const std::string base = keyPath(top().path, n);
        // The array takes the length of the file's before any element is read, since element(i)
        // needs the slot to exist.
        a.resize(j->size());
        if (m_tape) m_tape->put(Op::Array, n).a = static_cast<std::uint32_t>(j->size());
        for (std::size_t i = 0; i < j->size(); ++i) {
            // Each element gets its own frame, so a read with a null name yields the element
            // itself and errors carry a path like "points[2]".
            m_stack.push_back({&(*j)[i], base + "[" + std::to_string(i) + "]", {}});
            a.element(i, *this);
            m_stack.pop_back();
        }
    }
    void object(const char* n, StructAccess& s) override {
        const json* j = get(n);
        if (!j || !j->is_object()) {
            if (j) fail(n, "expected an object", *j);
            if (m_tape) m_tape->put(Op::ObjectKeep, n);
            return;
        }
        if (m_tape) m_tape->put(Op::Object, n);
        m_stack.push_back({j, keyPath(top().path, n), {}});
        std::vector<std::string> saved;
        // The names seen so far belong to the outer object. They are set aside so that the inner
        // struct collects only its own, and put back afterwards; otherwise suggestions would mix
        // the two levels.
        saved.swap(m_names);
        s.visit(*this);
        std::vector<std::string> known;
        known.swap(m_names);
        m_names.swap(saved);
        // Must come before the pop, because it looks at the keys of the top frame.
        reportUnknown({}, known);
        m_stack.pop_back();
    }

    std::vector<std::string> m_names; // field names seen at the current object level

  private:
    // One level of nesting: the node being read, its path for messages, and the keys of it that
    // were asked for and found.
    struct Frame {
        const json* node;
        std::string path;
        std::set<std::string> used;
    };
    Frame& top() { return m_stack.back(); }
    const json* get(const char* n) {
        Frame& f = top();
        if (!n) return f.node;
        // Noted even when the key is absent, so that a misspelt key can be matched to the field it
        // was meant for. `used` below gets only keys that are there.
        m_names.emplace_back(n);
        if (!f.node->is_object()) return nullptr;
        auto it = f.node->find(n);
        if (it == f.node->end()) return nullptr;
        f.used.insert(n);
        return &*it;
    }
    void fail(const char* n, const std::string& what, const json& got) {
        m_ctx.error(keyPath(top().path, n), what + ", got " + typeName(got));
    }
    LoadContext& m_ctx;
    FieldTape* m_tape;
    std::vector<Frame> m_stack;
};

// Writes fields to JSON.
class JsonWriter final : public FieldVisitor {
  public:
    // The stack points at the value being filled, at first the writer's own m_out. `root` is the
    // tree whose objects are written as paths; it may be null, and then objects are not written as
    // paths.
    explicit JsonWriter(const GameObject* root) : m_root(root) { m_stack.push_back(&m_out); }
    json take() { return std::move(m_out); }

    void put(const char* n, json v) {
        json& t = *m_stack.back();
        // A null name replaces the whole current value, which is how a plain array element is
        // written; a name sets one key of it.
        if (!n)
            t = std::move(v);
        else
            t[n] = std::move(v);
    }
    void value(const char* n, bool& v) override { put(n, v); }
    void value(const char* n, int& v) override { put(n, v); }
    void value(const char* n, float& v) override { put(n, v); }
    void value(const char* n, double& v) override { put(n, v); }
    void value(const char* n, std::string& v) override { put(n, v); }
    void value(const char* n, Vec2& v) override { put(n, json::array({v.x, v.y})); }
    void value(const char* n, Vec3& v) override { put(n, json::array({v.x, v.y, v.z})); }
    void value(const char* n, Vec4& v) override { put(n, json::array({v.x, v.y, v.z, v.w})); }
    void value(const char* n, Quat& q) override {
        // Written as three angles because the reader expects three.
        const Vec3 e = math::eulerAngles(q);
        put(n, json::array({e.x, e.y, e.z}));
    }
    void value(const char* n, Color& c) override { put(n, json::array({c.r, c.g, c.b, c.a})); }
    void enumValue(const char* n, int& v, const EnumNames& names) override {
        // The name is preferred, since it still fits when the enumeration is reordered. A value
        // outside the list is written as its number.
        if (v >= 0 && static_cast<std::size_t>(v) < names.names.size())
            put(n, names.names[static_cast<std::size_t>(v)]);
        else
            put(n, v);
    }
    void reference(const char* n, RefAccess& r) override { put(n, refText(r.get())); }
    void array(const char* n, ArrayAccess& a) override {
        json arr = json::array();
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Each element is filled on its own through the stack and moved into the array only
            // after its pointer is popped.
            json el;
            m_stack.push_back(&el);
            a.element(i, *this);
            m_stack.pop_back();
            arr.push_back(std::move(el));
        }
        put(n, std::move(arr));
    }
    void object(const char* n, StructAccess& s) override {
        json o = json::object();
        m_stack.push_back(&o);
        s.visit(*this);
        m_stack.pop_back();
        put(n, std::move(o));
    }

  private:
    // Climbs from `g` to the root, then joins the names in reverse. The root's own name is left
    // out: Arm under Body under the root gives "Body/Arm", and the root itself gives ".".
    std::string pathFromRoot(const GameObject* g) const {
        std::vector<const GameObject*> chain;
        for (const GameObject* x = g; x && x != m_root; x = x->parent())
            chain.push_back(x);
        std::string p;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            p += (p.empty() ? "" : "/") + (*it)->name();
        return p.empty() ? "." : p;
    }
    bool inTree(const GameObject* g) const {
        for (const GameObject* x = g; x; x = x->parent())
            if (x == m_root) return true;
        return false;
    }
    // Picks the form that readReference takes back: an asset by name, then an object of this tree
    // by path, so that a clone points into itself, then a template root by name, and otherwise
    // slot and generation.
    json refText(Object* o) const {
        if (!o) return nullptr;
        if (dynamic_cast<Asset*>(o)) return "@" + o->name();
        const GameObject* g = dynamic_cast<GameObject*>(o);
        const Component* c = dynamic_cast<Component*>(o);
        if (c) g = &c->gameObject();
        if (g && m_root && inTree(g)) {
            std::string p = pathFromRoot(g);
            if (c) {
                // Index among components of the same kind, so that two of a kind stay apart.
                int idx = 0;
                for (const auto& x : g->components()) {
                    if (x.get() == c) break;
                    if (&x->kind() == &c->kind()) ++idx;
                }
                // The index is left out for the first of its kind: "Body#Spark" is the first Spark
                // on Body, "Body#Spark[1]" the second. resolveDeferred counts in the same way.
                p += "#" + c->kind().name + (idx ? "[" + std::to_string(idx) + "]" : "");
            }
            return p;
        }
        // Only the root object of a template can be named this way. Its children and components
        // fall through to the id form.
        if (g && g->isTemplate() && !c && !g->parent()) return "template:" + g->name();
        return "id:" + std::to_string(o->slot()) + ":" + std::to_string(o->generation());
    }
    const GameObject* m_root;
    json m_out = json::object();
    std::vector<json*> m_stack;
};

// Walks arrays and nested structs and gathers the assets that the references point to, in field
// order. An asset referred to twice is listed twice; null references and references to other
// objects are passed over.
class AssetCollector final : public FieldVisitor {
  public:
    explicit AssetCollector(std::vector<Asset*>& out) : m_out(out) {}
    void value(const char*, bool&) override {}
    void value(const char*, int&) override {}
    void value(const char*, float&) override {}
    void value(const char*, double&) override {}
    void value(const char*, std::string&) override {}
    void value(const char*, Vec2&) override {}
    void value(const char*, Vec3&) override {}
    void value(const char*, Vec4&) override {}
    void value(const char*, Quat&) override {}
    void value(const char*, Color&) override {}
    void enumValue(const char*, int&, const EnumNames&) override {}
    void reference(const char*, RefAccess& r) override {
        if (auto* a = dynamic_cast<Asset*>(r.get())) m_out.push_back(a);
    }
    void array(const char*, ArrayAccess& a) override {
        for (std::size_t i = 0; i < a.size(); ++i)
            a.element(i, *this);
    }
    void object(const char*, StructAccess& s) override { s.visit(*this); }

  private:
    std::vector<Asset*>& m_out;
};

Transform* findPath(GameObject& base, const std::string& path) {
    if (path == ".") return &base.transform();
    return base.transform().find(path);
}

} // namespace

// The unknown keys are reported after the visit, because visiting fills both the used keys and the
// names to suggest.
void readFields(Object& obj, const json& node, const std::string& jsonPath, LoadContext& ctx,
                const std::vector<std::string>& skipKeys) {
    JsonReader r(node, jsonPath, ctx);
    obj.visitFields(r);
    r.reportUnknown(skipKeys, r.m_names);
}

namespace {

// Every key a tree node may have. "components" and "children" are read by buildTree and not by the
// reader in readNode, so they must be listed here or they would be reported as unknown.
const std::vector<std::string>& treeKeys() {
    static const std::vector<std::string> keys = {"name", "position", "rotation",   "scale",   "active",
                                                  "tag",  "layer",    "components", "children"};
    return keys;
}

// The node's own values (name, pose, active, tag, layer) given to `g`; returns the node's place
// in the recording, when there is one.
std::size_t readNode(const json& node, const std::string& jsonPath, LoadContext& ctx, GameObject& g) {
    std::size_t recordedNode = 0;
    // Makes the node's values visitable like the fields of a component, so they get the same
    // checks and messages. A missing key keeps the default of TreeRecording::Node.
    struct NodeFields {
        TreeRecording::Node n;
        void visitFields(FieldVisitor& v) {
            field(v, "name", n.name);
            field(v, "position", n.position);
            field(v, "rotation", n.rotation);
            field(v, "scale", n.scale);
            field(v, "active", n.active);
            field(v, "tag", n.tag);
            field(v, "layer", n.layer);
        }
    } nf;
    JsonReader r(node, jsonPath, ctx);
    nf.visitFields(r);
    std::vector<std::string> known = treeKeys();
    r.reportUnknown(treeKeys(), known);
    // Applied before the recording takes the values, since the move below empties them.
    TreeRecording::apply(nf.n, g);
    if (ctx.recording) recordedNode = ctx.recording->beginNode(std::move(nf.n));
    return recordedNode;
}

// The component at `cp` (components[i] of the node) added to `g`, its fields read.
void addComponent(const json& c, const std::string& cp, const std::string& jsonPath, LoadContext& ctx,
                  GameObject& g, std::size_t recordedNode) {
    // The order of the tests matters: `c` is const, and ["kind"] on a const object without that
    // key is undefined.
    if (!c.is_object() || !c.contains("kind") || !c["kind"].is_string()) {
        ctx.error(cp, "expected {\"kind\": component class, ...fields}");
        return;
    }
    const std::string kindName = c["kind"].get<std::string>();
    const Kind* k = KindRegistry::find(kindName);
    if (!k || !k->isComponent || !k->create) {
        std::string msg = "unknown component kind \"" + kindName + "\"";
        const std::string near = KindRegistry::nearest(kindName, &Component::staticKind());
        if (!near.empty()) msg += " (did you mean \"" + near + "\"?)";
        ctx.error(cp + ".kind", msg);
        return;
    }
    Component* comp = g.addComponent(*k);
    // Opened before the fields are read, because the reader writes them to the recording's tape.
    // The returns above come earlier, so no part is left without its endPart.
    if (ctx.recording) ctx.recording->beginPart(recordedNode, *k, c);
    {
        JsonReader r(c, cp, ctx, ctx.recording ? &ctx.recording->tape() : nullptr);
        comp->visitFields(r);
        r.reportUnknown({"kind", "enabled"}, r.m_names);
    }
    // Asked once all fields are in, so that the component can judge them together. An empty field
    // name means there is nothing to report.
    if (const Component::DataError bad = comp->authoredDataError(); !bad.field.empty())
        ctx.error(cp + "." + bad.field, bad.expected);
    if (comp->needsPositiveScale()) {
        const Vec3 sc = g.transform().localScale();
        // readNode has already set the scale. Written as a negated "above 0" so that zero and
        // negative values fail alike on each axis.
        if (!(sc.x > 0 && sc.y > 0 && sc.z > 0))
            ctx.error(keyPath(jsonPath, "scale"), "expected a scale above 0 on every axis for the " +
                                                      kindName + ", got [" + std::to_string(sc.x) + ", " +
                                                      std::to_string(sc.y) + ", " + std::to_string(sc.z) +
                                                      "]");
    }
    // -1 means the file gives no usable value and the component keeps its default; 0 and 1 are
    // what the file says. The recording gets the same three cases.
    int enabled = -1;
    if (auto e = c.find("enabled"); e != c.end()) {
        if (e->is_boolean()) {
            enabled = e->get<bool>() ? 1 : 0;
            TreeAccess::setEnabledRaw(*comp, enabled == 1);
        } else {
            ctx.error(cp + ".enabled", "expected true or false");
        }
    }
    if (ctx.recording) ctx.recording->endPart(enabled);
}

} // namespace

// Returns null, with the error reported, when the node is not an object or lies too deep. A bad
// component or child is only left out, and the rest of the tree is still built. The caller owns
// the result and must call resolveDeferred afterwards.
std::unique_ptr<GameObject> buildTree(const json& node, const std::string& jsonPath, LoadContext& ctx) {
    if (ctx.depth >= kMaxTreeDepth) {
        // Each level adds about 12 characters ("children[0].") to the path, so at this depth it is
        // cut to 200 to keep the message readable.
        ctx.error(jsonPath.substr(0, 200) + (jsonPath.size() > 200 ? "..." : ""),
                  "expected a tree at most " + std::to_string(kMaxTreeDepth) + " levels deep");
        return nullptr;
    }
    // Counts this level for as long as the call lasts. The destructor takes it back on every way
    // out, so siblings start from the same depth.
    struct Deeper {
        int& d;
        explicit Deeper(int& depth) : d(++depth) {}
        ~Deeper() { --d; }
    } deeper(ctx.depth);
    if (!node.is_object()) {
        ctx.error(jsonPath,
                  std::string("expected an object tree {\"name\", \"components\", \"children\", ...}, got ") +
                      typeName(node));
        return nullptr;
    }
    auto g = std::make_unique<GameObject>();
    // Comes before the components, as addComponent checks the object's scale for those that need
    // it positive.
    const std::size_t recordedNode = readNode(node, jsonPath, ctx, *g);
    if (auto it = node.find("components"); it != node.end()) {
        if (!it->is_array()) {
            ctx.error(keyPath(jsonPath, "components"),
                      std::string("expected an array, got ") + typeName(*it));
        } else {
            for (std::size_t i = 0; i < it->size(); ++i)
                addComponent((*it)[i], keyPath(jsonPath, "components") + "[" + std::to_string(i) + "]",
                             jsonPath, ctx, *g, recordedNode);
        }
    }
    if (auto it = node.find("children"); it != node.end()) {
        if (!it->is_array()) {
            ctx.error(keyPath(jsonPath, "children"), std::string("expected an array, got ") + typeName(*it));
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                auto child =
                    buildTree((*it)[i], keyPath(jsonPath, "children") + "[" + std::to_string(i) + "]", ctx);
                // A child that failed has reported its error already; the recording is told only
                // of children that are really attached.
                if (!child) continue;
                if (ctx.recording) ctx.recording->childBuilt(recordedNode);
                TreeAccess::attachChild(*g, std::move(child));
            }
        }
    }
    return g;
}

// Fills the references queued while building. Each path is split into object and component, the
// object is looked up, and the queued setter gets the target. A path that leads nowhere is
// reported and the next one is tried.
void resolveDeferred(LoadContext& ctx) {
    for (auto& d : ctx.deferred) {
        std::string path = d.path;
        std::string componentKind;
        int componentIndex = 0;
        // "Body/Arm#Spark[1]" splits into path "Body/Arm", kind "Spark" and index 1. Without
        // brackets the index is 0, and "#Spark" alone means the base object itself.
        if (auto hash = path.find('#'); hash != std::string::npos) {
            componentKind = path.substr(hash + 1);
            path = path.substr(0, hash);
            if (auto br = componentKind.find('['); br != std::string::npos) {
                componentIndex = std::atoi(componentKind.c_str() + br + 1);
                componentKind = componentKind.substr(0, br);
            }
            if (path.empty()) path = ".";
        }
        Transform* t = nullptr;
        // The base noted with the reference goes before the one of the context. With neither, the
        // path starts at one of the context's roots, and its first name says which.
        GameObject* base = d.base ? d.base : ctx.base;
        if (base) {
            t = findPath(*base, path);
        } else {
            const auto slash = path.find('/');
            const std::string first = path.substr(0, slash);
            for (GameObject* r : ctx.roots)
                if (r->name() == first) {
                    t = slash == std::string::npos ? &r->transform()
                                                   : r->transform().find(path.substr(slash + 1));
                    // Roots may share a name, so when the rest of the path is not found under this
                    // one, the next root of that name is tried.
                    if (t) break;
                }
        }
        if (!t) {
            ctx.error(d.jsonPath, "no object at path \"" + d.path + "\" in this tree");
            continue;
        }
        GameObject& g = t->gameObject();
        Object* target = nullptr;
        if (!componentKind.empty()) {
            int seen = 0;
            // `seen` moves on only for components of exactly this kind, as the name test comes
            // first. For index 1 the first match is passed over and the second is offered to the
            // field.
            for (const auto& c : g.components())
                if (c->kind().name == componentKind && seen++ == componentIndex) {
                    if (d.set(c.get())) target = c.get();
                    break;
                }
        } else if (d.set(&g)) {
            target = &g;
        } else {
            // No component was named and the field does not take the object, so the first
            // component it accepts is used, as setOnObject does for templates.
            for (const auto& c : g.components())
                if (d.set(c.get())) {
                    target = c.get();
                    break;
                }
        }
        if (!target)
            ctx.error(d.jsonPath, "the object at \"" + d.path + "\" has nothing of the field's type");
        else if (ctx.recording && d.tapeEntry != LoadContext::Deferred::kNoEntry)
            ctx.recording->resolved(d.tapeEntry, target);
    }
    // The setters are spent; the context can now be used for another tree without setting these
    // again.
    ctx.deferred.clear();
}

// References to objects inside `treeRoot` are written as paths, and those to other objects as
// template names or ids.
json writeFields(Object& obj, const GameObject* treeRoot) {
    JsonWriter w(treeRoot);
    obj.visitFields(w);
    return w.take();
}

namespace {
json writeNode(const GameObject& g, const GameObject& root) {
    json n = json::object();
    n["name"] = g.name();
    const Vec3 p = g.transform().localPosition();
    const Vec3 e = g.transform().localEulerAngles();
    const Vec3 s = g.transform().localScale();
    n["position"] = {p.x, p.y, p.z};
    n["rotation"] = {e.x, e.y, e.z};
    n["scale"] = {s.x, s.y, s.z};
    n["active"] = g.activeSelf();
    n["tag"] = g.tag();
    n["layer"] = g.layer;
    json comps = json::array();
    for (const auto& c : g.components()) {
        if (c->destroyed()) continue;
        // Kind and enabled are set after the fields, so they hold even if a field has the same
        // name.
        json cj = writeFields(*c, &root);
        cj["kind"] = c->kind().name;
        cj["enabled"] = c->enabled();
        comps.push_back(std::move(cj));
    }
    n["components"] = std::move(comps);
    json kids = json::array();
    for (const auto& ch : g.children())
        if (!ch->destroyed()) kids.push_back(writeNode(*ch, root));
    n["children"] = std::move(kids);
    return n;
}
} // namespace

json writeTree(const GameObject& root) {
    return writeNode(root, root);
}

// Builds the clone from `tree`, the written form of `original`, which itself gives only its name.
// Returns null if the tree cannot be built.
std::unique_ptr<GameObject> cloneThroughData(const GameObject& original, const json& tree,
                                             AssetDatabase* assets, TreeRecording* recording) {
    LoadContext ctx;
    ctx.file = "(clone of " + original.name() + ")";
    ctx.assets = assets;
    // Lets "id:" references through, so that those to objects outside the tree survive the copy.
    ctx.cloning = true;
    ctx.recording = recording;
    auto root = buildTree(tree, "", ctx);
    if (!root) return nullptr;
    // Renaming the root does not disturb the queued paths, as they leave out the root's name and
    // start from the base set below.
    root->setName(original.name() + "(Clone)");
    ctx.base = root.get();
    resolveDeferred(ctx);
    return root;
}

// Appends to `out` without clearing it, so one list can gather the assets of several objects.
void collectAssetRefs(Object& obj, std::vector<Asset*>& out) {
    AssetCollector c(out);
    obj.visitFields(c);
}

} // namespace booster
