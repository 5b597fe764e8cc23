#pragma once
// Reading authored fields from JSON and writing them back (clones). Internal to the engine core.
#include "engine/core/Fields.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace booster {

class AssetDatabase;
class GameObject;
class TreeRecording;

struct LoadContext {
    std::string file;
    AssetDatabase* assets = nullptr;
    std::vector<std::string>* errors = nullptr;
    // In-tree references are resolved once the whole tree exists.
    struct Deferred {
        std::string path;
        std::string jsonPath;
        std::function<bool(Object*)> set;
        bool wantsGameObject;
        bool wantsComponent;
        GameObject* base; // tree root the path is relative to; none: first segment names a scene root
        static constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);
        std::size_t tapeEntry = kNoEntry; // where a recording keeps it (see TreeRecording)
    };
    std::vector<Deferred> deferred;
    std::vector<GameObject*> roots;
    GameObject* base = nullptr;
    bool cloning = false;               // "id:slot:generation" references are allowed
    TreeRecording* recording = nullptr; // keeps what the tree's fields read (first clone of a template)
    int depth = 0;                      // object trees being built, one inside the other

    void error(const std::string& jsonPath, const std::string& what);
};

// Reads the fields of `obj` from `node` (an object); unknown keys other than `skipKeys` are errors.
void readFields(Object& obj, const nlohmann::json& node, const std::string& jsonPath, LoadContext& ctx,
                const std::vector<std::string>& skipKeys);
// How deep children may nest in one authored tree: far beyond any real object, and shallow enough
// that building (recursive) and each node's JSON path (as long as the depth) stay cheap.
inline constexpr int kMaxTreeDepth = 256;
// How many entries an authored list field may hold (the game's longest has under a hundred).
inline constexpr std::size_t kMaxAuthoredArray = 4096;

// Builds an object tree (not awoken). Returns none when the node is not an object tree.
std::unique_ptr<GameObject> buildTree(const nlohmann::json& node, const std::string& jsonPath,
                                      LoadContext& ctx);
// Resolves the deferred in-tree references of the context.
void resolveDeferred(LoadContext& ctx);
// Writes a tree with references inside it as relative paths and outside it as object ids.
nlohmann::json writeTree(const GameObject& root);
// A clone of `original` read back from `tree` (its writeTree), named "<name>(Clone)", in-tree
// references set; not in a scene, not awoken. With `recording`, what it reads is kept there.
std::unique_ptr<GameObject> cloneThroughData(const GameObject& original, const nlohmann::json& tree,
                                             AssetDatabase* assets, TreeRecording* recording = nullptr);
// Writes an object's fields (for the debug overlay and clones).
nlohmann::json writeFields(Object& obj, const GameObject* treeRoot);
// The assets an object's fields refer to.
void collectAssetRefs(Object& obj, std::vector<class Asset*>& out);

} // namespace booster
