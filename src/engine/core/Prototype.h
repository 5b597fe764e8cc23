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
#include "engine/core/TreeRecording.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace booster {

class AssetDatabase;
class GameObject;

// One template's prepared tree: its recording and the data the recording's parts point into.
class Prototype : public TreeRecording {
  public:
    // A new tree like the first clone, named "<originalName>(Clone)", not in a scene, not awoken.
    std::unique_ptr<GameObject> build(AssetDatabase& assets, const std::string& originalName) const;

    std::unique_ptr<nlohmann::json> data; // the template as written, which the parts point into

  private:
    struct Building;
    std::unique_ptr<GameObject> buildNode(Building& b) const;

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
