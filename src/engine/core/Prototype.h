#pragma once
// Clones of templates without going through their data each time. Internal to the engine core.
//
// The first clone of a template is built as every clone used to be: the tree is written as data
// and read back. While it is read, what each field ends up holding is kept, in visiting order, on
// a tape beside the tree's shape (names, poses, component kinds, enabled flags), and every
// reference inside the tree is kept as the position of its target. Later clones are built from
// that: the same objects and components, created in the same order, each field visited in the
// same order and handed the value it took the first time. No data is parsed, no name is looked
// up, and the result is the same to the bit.
//
// Templates are never changed once loaded, which is what makes this sound. A component whose
// fields are visited in another order than the tape holds (its visit depends on something besides
// its own fields) is read from the template's data instead.
#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace booster {

class AssetDatabase;
class GameObject;
class Object;
struct Kind;

// What each visited field held once read, in visiting order.
struct FieldTape {
    enum class Op : std::uint8_t {
        Bool,
        Int,
        Float,
        Double,
        String,
        Vec2,
        Vec3,
        Vec4,
        Quat,
        Color,
        Enum,
        RefKeep,     // left as it was (no value, or one that did not fit)
        RefSet,      // set to the object in slot a, generation b (or none: a = b = 0)
        RefDeferred, // set, once the tree exists, to node a's component b (b = kWhole: the node)
        ArrayKeep,
        Array, // resized to a elements, which follow
        ObjectKeep,
        Object, // its fields follow
    };
    static constexpr std::uint32_t kWhole = 0xffffffffu;
    static constexpr std::uint32_t kUnresolved = 0xfffffffeu;
    struct Entry {
        Op op;
        const char* name; // the visitor's name (null for array elements)
        std::uint32_t a = 0, b = 0;
        double d = 0;
        Vec4 v{0.0f};
    };
    std::vector<Entry> entries;
    std::vector<std::string> strings; // Op::String: strings[a]

    Entry& put(Op op, const char* name) { return entries.emplace_back(Entry{op, name}); }
};

// One template's prepared tree.
class Prototype {
  public:
    struct Node {
        std::string name = "GameObject", tag = "Untagged";
        Vec3 position{0.0f}, scale{1.0f};
        Quat rotation{1, 0, 0, 0};
        bool active = true;
        int layer = 0;
        std::uint32_t firstComponent = 0, componentCount = 0, childCount = 0;
    };
    struct Part {
        const Kind* kind = nullptr;
        int enabled = -1; // -1: as the component starts; 0 or 1: set so
        std::size_t firstEntry = 0, entryCount = 0;
        const nlohmann::json* data = nullptr; // its fields as data, should the tape not fit
    };

    // Gives a new object the node's own values.
    static void apply(const Node& n, GameObject& g);

    // Recording, while the first clone is read (DataLoader calls these).
    std::size_t beginNode(Node values);
    void childBuilt(std::size_t node) { ++m_nodes[node].childCount; }
    void beginPart(std::size_t node, const Kind& kind, const nlohmann::json& data);
    void endPart(int enabled);
    FieldTape& tape() { return m_tape; }
    // The deferred reference recorded at `entry` resolved to `target`.
    void resolved(std::size_t entry, Object* target);
    // After the first clone is complete: references become positions in its tree.
    void finish(GameObject& clone);

    // A new tree like the first clone, named "<originalName>(Clone)", not in a scene, not awoken.
    std::unique_ptr<GameObject> build(AssetDatabase& assets, const std::string& originalName) const;

    std::unique_ptr<nlohmann::json> data; // the template as written, which the parts point into

  private:
    struct Building;
    std::unique_ptr<GameObject> buildNode(Building& b) const;

    std::vector<Node> m_nodes; // depth first, a node before its children
    std::vector<Part> m_parts;
    FieldTape m_tape;
    std::vector<std::pair<std::size_t, Object*>> m_resolved;
    mutable bool m_warned = false;
};

// The prepared templates of a run, by the object id of the template (root or part) cloned.
class PrototypeCache {
  public:
    // A clone of `original`, named "<name>(Clone)", with its in-tree references set; not in a
    // scene and not awoken. Templates are cloned from their prototype, other objects through data.
    // None when the data cannot be read back as a tree.
    std::unique_ptr<GameObject> clone(const GameObject& original, AssetDatabase& assets);
    // Makes a template's prototype now, if it has none yet, so that its first clone costs what
    // every later one does (the first is read through data). The clone that makes it is dropped.
    void prepare(const GameObject& original, AssetDatabase& assets);
    void clear() { m_byId.clear(); }

  private:
    std::unordered_map<std::uint64_t, std::unique_ptr<Prototype>> m_byId;
};

} // namespace booster
