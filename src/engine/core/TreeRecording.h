#pragma once
// What the first clone of a template keeps while it is read from data: the tree's shape (names,
// poses, component kinds, enabled flags) and, on a tape, what each visited field ends up holding.
// The data loader records into it; Prototype builds later clones from it (see Prototype.h).
// Internal to the engine core.
#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace booster {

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

// A template's tree as its first clone read it.
class TreeRecording {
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

  protected:
    std::vector<Node> m_nodes; // depth first, a node before its children
    std::vector<Part> m_parts;
    FieldTape m_tape;

  private:
    std::vector<std::pair<std::size_t, Object*>> m_resolved;
};

} // namespace booster
