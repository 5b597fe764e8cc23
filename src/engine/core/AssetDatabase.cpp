/*
 * Reads a data folder into named assets, template trees and scene descriptions, and runs the
 * assets' enable and destroy steps. load() takes the parts in a fixed order: assets are created
 * empty, templates are built, then the asset fields are read, so that either side can name the
 * other; scenes are built once as a check. Problems are collected in m_errors and logged rather
 * than thrown, so one load reports as many as it can. Templates and scene files are also worked
 * out on demand and kept, through findTemplate and sceneDescription.
 */
#include "engine/core/AssetDatabase.h"

#include "engine/core/DataLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"
#include "engine/core/Prototype.h"
#include "engine/core/Scene.h"
#include "engine/core/TextFile.h"
#include "engine/core/TreeAccess.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace booster {

BOOSTER_DEFINE_KIND(Asset)

Engine& Asset::engine() const {
    Engine* e = Object::engine();
    return e ? *e : Engine::get();
}

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// An authored file is far smaller than this; a bigger one is not read into memory.
constexpr std::size_t kMaxDataFileBytes = 16u << 20;

// On failure `out` is left as it was, and one line goes both to `errors` and to the log.
bool readJson(const fs::path& file, json& out, std::vector<std::string>& errors) {
    std::string text;
    const TextFileRead r = readTextFile(file.string(), kMaxDataFileBytes, text);
    if (!r.read()) {
        errors.push_back(file.string() + ": " +
                         (r.error.empty() ? std::string("cannot be opened") : r.error));
        Log::error(errors.back());
        return false;
    }
    try {
        out = json::parse(text);
        return true;
    } catch (const std::exception& e) {
        // Any exception of the library, not only syntax errors: a number out of range throws too.
        const auto where = json_text::readError(text);
        std::string line = file.string() + ": not valid JSON at ";
        // The text is read a second time only to find the place of the error; if that finds none,
        // the exception's own message is used.
        line += where
                    ? json_text::place(text, where->offset) + " (byte " + std::to_string(where->offset) + ")"
                    : std::string("an unknown position");
        line += ": " + std::string(where ? where->what : e.what());
        errors.push_back(line);
        Log::error(errors.back());
        return false;
    }
}

// What is at `path`, following links. Missing: false with `problem` empty; something that cannot
// be looked up (a link loop, a folder that cannot be searched): false with the reason.
bool lookUp(const fs::path& path, fs::file_status& st, std::string& problem) {
    std::error_code ec;
    st = fs::status(path, ec);
    problem.clear();
    // A missing path is no problem in itself, so the caller decides whether the file was optional.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        problem = path.string() + ": cannot be read (" + ec.message() + ")";
        return false;
    }
    return fs::exists(st);
}

// The .json files of a folder, in name order. Entries that are not regular files (a FIFO, a
// folder, a link that loops) are errors: the data would otherwise run without them.
std::vector<fs::path> jsonFiles(const fs::path& dir, std::vector<std::string>& errors) {
    std::vector<fs::path> files;
    fs::file_status st;
    std::string problem;
    auto fail = [&](const std::string& line) {
        errors.push_back(line);
        Log::error(line);
    };
    // A folder that does not exist gives an empty list without an error, so a data set may leave
    // out assets/, templates/ or scenes/.
    if (!lookUp(dir, st, problem)) {
        if (!problem.empty()) fail(problem);
        return files;
    }
    if (!fs::is_directory(st)) {
        fail(dir.string() + ": expected a folder");
        return files;
    }
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    if (ec) fail(dir.string() + ": cannot be read (" + ec.message() + ")");
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() != ".json") continue;
        if (!lookUp(p, st, problem)) {
            if (!problem.empty()) fail(problem);
            continue;
        }
        if (!fs::is_regular_file(st))
            fail(p.string() +
                 (fs::is_fifo(st) ? ": is not a regular file (a FIFO)" : ": is not a regular file"));
        else
            files.push_back(p);
    }
    // Directory iteration has no fixed order. Sorting makes the creation order of assets, and with
    // it the enable order, the same on every run.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

AssetDatabase::AssetDatabase()
    : m_templates(std::make_unique<Scene>("(templates)")), m_prototypes(std::make_unique<PrototypeCache>()) {}
// After an explicit shutdown() m_order is empty, so no asset gets onDestroy twice.
AssetDatabase::~AssetDatabase() {
    shutdown();
}

void AssetDatabase::error(const std::string& line) {
    m_errors.push_back(line);
    Log::error(line);
}

bool AssetDatabase::load(const std::string& root) {
    ObjectTable::Scope own(objects());
    m_root = root;
    // Errors from before this call stay in the list, so success means that the count has not
    // grown.
    const std::size_t before = m_errors.size();
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        error(root + ": the data folder does not exist");
        return false;
    }
    const fs::path r(root);
    m_settingsFile = (r / "settings.json").string();
    fs::file_status st;
    std::string problem;
    m_settingsFound = lookUp(r / "settings.json", st, problem);
    if (!problem.empty()) error(problem);
    // settings.json is optional; without it m_settings keeps what it held.
    if (m_settingsFound) {
        json s;
        if (readJson(r / "settings.json", s, m_errors)) {
            if (s.is_object())
                m_settings = std::move(s);
            else
                error((r / "settings.json").string() + ": (top): expected an object of settings");
        }
    }
    // The order matters: loadTemplates finishes the assets that loadAssets only creates, loadBuild
    // checks its names against the scenes found by loadScenes, and checkScenes builds trees that
    // may use all of the assets and templates.
    loadAssets((r / "assets").string());
    loadTemplates((r / "templates").string());
    loadScenes((r / "scenes").string());
    if (lookUp(r / "build.json", st, problem))
        loadBuild((r / "build.json").string());
    else if (!problem.empty())
        error(problem);
    checkScenes();
    return m_errors.size() == before;
}

// Takes ownership and registers the asset at once under its current name, so the name must be set
// before. Uniqueness is up to the caller: a second asset of the same name would take over the
// lookup while both stay in m_order.
Asset* AssetDatabase::add(std::unique_ptr<Asset> asset) {
    Asset* raw = asset.get();
    m_byName[raw->name()] = raw;
    m_order.push_back(raw);
    m_assets.push_back(std::move(asset));
    return raw;
}

Asset* AssetDatabase::find(std::string_view name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

void AssetDatabase::loadAssets(const std::string& dir) {
    struct Pending {
        Asset* asset;
        const json* node;
        std::string file, path;
    };
    // All documents are gathered before any asset is created, because Pending keeps pointers into
    // them and a growing vector would move them.
    std::vector<json> docs;
    std::vector<std::string> docFiles;
    for (const auto& f : jsonFiles(dir, m_errors)) {
        json j;
        if (!readJson(f, j, m_errors)) continue;
        docs.push_back(std::move(j));
        docFiles.push_back(f.string());
    }
    // Pass 1: create every asset so that references between them resolve in any order.
    std::vector<Pending> pending;
    for (std::size_t d = 0; d < docs.size(); ++d) {
        const json& doc = docs[d];
        const std::string& file = docFiles[d];
        if (!doc.is_array()) {
            error(file + ": (top): expected an array of assets [{\"kind\", \"name\", ...}]");
            continue;
        }
        for (std::size_t i = 0; i < doc.size(); ++i) {
            const std::string path = "[" + std::to_string(i) + "]";
            const json& a = doc[i];
            if (!a.is_object() || !a.contains("kind") || !a["kind"].is_string() || !a.contains("name") ||
                !a["name"].is_string()) {
                error(file + ": " + path +
                      ": expected {\"kind\": asset class, \"name\": asset name, ...fields}");
                continue;
            }
            const std::string kindName = a["kind"].get<std::string>();
            const std::string name = a["name"].get<std::string>();
            const Kind* k = KindRegistry::find(kindName);
            if (!k || !k->isAsset || !k->create) {
                std::string msg = file + ": " + path + ".kind: unknown asset kind \"" + kindName + "\"";
                const std::string near = KindRegistry::nearest(kindName, &Asset::staticKind());
                if (!near.empty()) msg += " (did you mean \"" + near + "\"?)";
                error(msg);
                continue;
            }
            // add() registers each asset as soon as it is made, so this also catches a name
            // repeated in another file. If a.json and b.json both define "Sword", the one in
            // a.json stays and the one in b.json is reported.
            if (name.empty() || find(name)) {
                error(file + ": " + path + ".name: " +
                      (name.empty() ? std::string("an asset needs a name")
                                    : "the asset name \"" + name + "\" is used twice"));
                continue;
            }
            // The cast relies on the isAsset test above.
            std::unique_ptr<Asset> asset(static_cast<Asset*>(k->create()));
            asset->setName(name);
            pending.push_back({add(std::move(asset)), &a, file, path});
        }
    }
    // Templates may refer to assets and assets to templates: read the template files before fields.
    m_assetDocs = std::move(docs);
    // Moving the vector hands over its buffer, so the node pointers in `pending` still hold. They
    // do so only as long as m_assetDocs is left alone, which is until loadTemplates has read the
    // fields.
    m_pendingAssets.clear();
    for (auto& p : pending)
        m_pendingAssets.push_back({p.asset, p.node, p.file, p.path});
}

void AssetDatabase::loadTemplates(const std::string& dir) {
    for (const auto& f : jsonFiles(dir, m_errors)) {
        json j;
        if (!readJson(f, j, m_errors)) continue;
        // The file name without its extension is the template's name: templates/Door.json becomes
        // "Door".
        m_templateSources[f.stem().string()] = {std::move(j), f.string(), false};
    }
    // Every source is known by now, so a template that names a later one has it built on the spot
    // through findTemplate; when the loop reaches that one, buildTemplate returns the finished
    // root.
    for (auto& [name, src] : m_templateSources)
        buildTemplate(name);
    // Now the asset fields (which may name templates).
    for (auto& p : m_pendingAssets) {
        LoadContext ctx;
        ctx.file = p.file;
        ctx.assets = this;
        ctx.errors = &m_errors;
        readFields(*p.asset, *p.node, p.path, ctx, {"kind", "name"});
        // Once its fields are in, the asset judges its own values; an empty field name means that
        // it has no complaint.
        if (const Object::DataError bad = p.asset->authoredDataError(); !bad.field.empty())
            ctx.error(p.path + "." + bad.field, bad.expected);
        // A deferred reference is one that waits for an object tree to be resolved in. An asset
        // has no tree, so each one left here is an error.
        for (auto& d : ctx.deferred)
            ctx.error(d.jsonPath,
                      "an asset can refer only to assets (\"@Name\") and templates (\"template:Name\")");
        ctx.deferred.clear();
    }
    // The pending entries point into m_assetDocs, so they go first.
    m_pendingAssets.clear();
    m_assetDocs.clear();
}

// Returns the finished root if there is one, otherwise builds the tree from its source. Null means
// an unknown name, a failed build or a template that is still being built.
GameObject* AssetDatabase::buildTemplate(const std::string& name) {
    if (auto it = m_templateRoots.find(name); it != m_templateRoots.end()) return it->second;
    ObjectTable::Scope own(objects());
    auto it = m_templateSources.find(name);
    if (it == m_templateSources.end() || it->second.building) return nullptr;
    // Set for good, not just for the length of the build. During it, the flag stops a template
    // that names itself, directly or through others, from recursing without end; after a failure
    // it keeps later references from building again and repeating the errors. addTemplate stores a
    // new source with the flag off.
    it->second.building = true;
    LoadContext ctx;
    ctx.file = it->second.file;
    ctx.assets = this;
    ctx.errors = &m_errors;
    // The stack holds the nested builds from the outermost in, for templateCycle to read, so every
    // way out below has to pop it.
    m_buildingTemplates.push_back(name);
    auto root = buildTree(it->second.tree, "", ctx);
    if (!root) {
        m_buildingTemplates.pop_back();
        return nullptr;
    }
    root->setName(name);
    ctx.base = root.get();
    resolveDeferred(ctx);
    m_buildingTemplates.pop_back();
    GameObject* raw = root.get();
    TreeAccess::markTemplate(*raw, m_templates.get());
    TreeAccess::roots(*m_templates).push_back(std::move(root));
    // Registered only when complete, so a lookup during the build meets the `building` flag and
    // not a half-made tree.
    m_templateRoots[name] = raw;
    return raw;
}

// Spells out the loop that using `name` now would close, or returns an empty string if it is not
// being built. With A, B and C in progress and `name` B, the result is "B -> C -> B".
std::string AssetDatabase::templateCycle(std::string_view name) const {
    auto it = std::find(m_buildingTemplates.begin(), m_buildingTemplates.end(), name);
    if (it == m_buildingTemplates.end()) return {};
    std::string chain;
    for (; it != m_buildingTemplates.end(); ++it)
        chain += *it + " -> ";
    return chain + std::string(name);
}

GameObject* AssetDatabase::findTemplate(std::string_view name) const {
    auto it = m_templateRoots.find(name);
    if (it != m_templateRoots.end()) return it->second;
    // A template named before its own file was read (references between templates).
    return const_cast<AssetDatabase*>(this)->buildTemplate(std::string(name));
}

// Replaces any template of that name. The old tree leaves the lookup but stays in the m_templates
// scene until shutdown(), so it is not deleted under anyone who still points at it.
GameObject* AssetDatabase::addTemplate(const std::string& name, const json& tree, const std::string& source) {
    m_templateSources[name] = {tree, source, false};
    m_templateRoots.erase(name);
    return buildTemplate(name);
}

// Only notes where each scene lives; sceneDescription parses the file when it is first asked for.
void AssetDatabase::loadScenes(const std::string& dir) {
    for (const auto& f : jsonFiles(dir, m_errors))
        m_sceneFiles[f.stem().string()] = f.string();
}

void AssetDatabase::checkScenes() {
    // Every scene is read and built once here, with its objects thrown away: an error in a scene
    // that this run would start only later (or never) still stops the data from running.
    for (const auto& [name, file] : m_sceneFiles) {
        // Null means that the file could not be read, which readJson has already reported.
        const json* d = sceneDescription(name);
        if (!d) continue;
        LoadContext ctx;
        ctx.file = file;
        ctx.assets = this;
        ctx.errors = &m_errors;
        if (!d->is_object() || !d->contains("objects") || !(*d)["objects"].is_array()) {
            ctx.error("", "expected {\"objects\": [object trees]}");
            continue;
        }
        const json& objects = (*d)["objects"];
        // ctx.roots holds plain pointers, so `built` has to keep the trees alive until
        // resolveDeferred is done.
        std::vector<std::unique_ptr<GameObject>> built;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            auto g = buildTree(objects[i], "objects[" + std::to_string(i) + "]", ctx);
            // The other trees are still built, so their errors show up in the same load.
            if (!g) continue;
            ctx.roots.push_back(g.get());
            built.push_back(std::move(g));
        }
        resolveDeferred(ctx);
    }
}

bool AssetDatabase::hasScene(std::string_view name) const {
    return m_scenes.count(name) || m_sceneFiles.count(name);
}

std::vector<std::string> AssetDatabase::sceneNames() const {
    std::vector<std::string> names;
    for (const auto& [k, v] : m_scenes)
        names.push_back(k);
    // A scene file that has been parsed is in both maps; it is listed once.
    for (const auto& [k, v] : m_sceneFiles)
        if (!m_scenes.count(k)) names.push_back(k);
    std::sort(names.begin(), names.end());
    return names;
}

// Descriptions in m_scenes are looked up before files, so this also overrides a scene file of the
// same name.
void AssetDatabase::addScene(const std::string& name, json description) {
    m_scenes[name] = std::move(description);
}

// Parses a scene file at the first request and keeps the result. A failed read is not kept: the
// next request reads the file, and reports the error, again.
const json* AssetDatabase::sceneDescription(std::string_view name) {
    if (auto it = m_scenes.find(name); it != m_scenes.end()) return &it->second;
    auto f = m_sceneFiles.find(name);
    if (f == m_sceneFiles.end()) return nullptr;
    json j;
    if (!readJson(f->second, j, m_errors)) return nullptr;
    auto& slot = m_scenes[std::string(name)];
    slot = std::move(j);
    return &slot;
}

void AssetDatabase::loadBuild(const std::string& file) {
    json j;
    if (!readJson(file, j, m_errors)) return;
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        error(file + ": (top): expected {\"scenes\": [scene names in build order]}");
        return;
    }
    // The earlier list is dropped only once the new file has proved to have the right shape.
    m_buildScenes.clear();
    for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
        const json& s = j["scenes"][i];
        if (!s.is_string()) {
            error(file + ": scenes[" + std::to_string(i) + "]: expected a scene name");
            continue;
        }
        const std::string n = s.get<std::string>();
        if (!hasScene(n)) {
            std::vector<std::string> names;
            for (auto& [k, v] : m_sceneFiles)
                names.push_back(k);
            std::string msg = file + ": scenes[" + std::to_string(i) + "]: no scene \"" + n + "\" in scenes/";
            const std::string near = nearestName(n, names);
            if (!near.empty()) msg += " (did you mean \"" + near + "\"?)";
            error(msg);
        }
        // An unknown name is added all the same, so the scenes after it keep their positions; the
        // error recorded above makes load() return false.
        m_buildScenes.push_back(n);
    }
}

// Enables the assets that `a` refers to before `a` itself, depth first: if A names B and B names
// C, the order is C, B, A. In a cycle the asset reached first is enabled last: with A and B naming
// each other, enable(A) runs B's onEnable while A is not yet enabled.
void AssetDatabase::enable(Asset& a) {
    if (a.m_enabled) return;
    ObjectTable::Scope own(objects());
    if (std::find(m_enabling.begin(), m_enabling.end(), &a) != m_enabling.end()) return; // a cycle
    m_enabling.push_back(&a);
    std::vector<Asset*> refs;
    collectAssetRefs(a, refs);
    for (Asset* r : refs)
        enable(*r);
    m_enabling.pop_back();
    if (a.m_enabled) return;
    // Set before the call, so an onEnable that comes back to this asset returns at once. An asset
    // whose onEnable throws still counts as enabled and gets its onDestroy in shutdown().
    a.m_enabled = true;
    try {
        a.onEnable();
    } catch (const std::exception& e) {
        Log::error(a.name() + ": enable failed: " + e.what());
    }
}

void AssetDatabase::enableAll() {
    // An index, with the size read each round, copes with m_order growing while an onEnable runs;
    // assets added that way are enabled too.
    for (std::size_t i = 0; i < m_order.size(); ++i)
        enable(*m_order[i]);
}

// Lists the assets a scene names as "@Name" in any string value, including those reached through
// its templates. An asset named twice appears twice, and names that match no asset are left out.
std::vector<Asset*> AssetDatabase::sceneReferences(std::string_view scene) {
    std::vector<Asset*> out;
    const json* d = sceneDescription(scene);
    if (!d) return out;
    std::vector<const json*> stack{d};
    std::vector<std::string> seenTemplates;
    // Depth first in document order.
    std::function<void(const json&)> walk = [&](const json& j) {
        if (j.is_string()) {
            const std::string& s = j.get_ref<const std::string&>();
            if (!s.empty() && s[0] == '@') {
                if (Asset* a = find(std::string_view(s).substr(1))) out.push_back(a);
            } else if (s.rfind("template:", 0) == 0) {
                // "template:" is 9 characters long, so "template:Door" gives "Door".
                const std::string t = s.substr(9);
                // Walking each template once also ends the recursion when templates name each
                // other.
                if (std::find(seenTemplates.begin(), seenTemplates.end(), t) == seenTemplates.end()) {
                    seenTemplates.push_back(t);
                    if (auto it = m_templateSources.find(t); it != m_templateSources.end())
                        walk(it->second.tree);
                }
            }
        } else if (j.is_array() || j.is_object()) {
            // Arrays are walked in element order; json keeps the members of an object sorted by
            // key, so they come in that order. Only values are looked at, not keys.
            for (const auto& x : j)
                walk(x);
        }
    };
    walk(*d);
    return out;
}

// Runs onDestroy in reverse order of creation, while all assets, templates and prototypes still
// exist, and only then frees them. A throwing onDestroy is logged so that the remaining assets
// still get theirs.
void AssetDatabase::shutdown() {
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        if ((*it)->m_enabled) {
            try {
                (*it)->onDestroy();
            } catch (const std::exception& e) {
                Log::error((*it)->name() + ": " + e.what());
            }
        }
    }
    m_prototypes->clear();
    // Replaced by an empty scene instead of being reset, because buildTemplate uses m_templates
    // without a null check.
    m_templates = std::make_unique<Scene>("(templates)");
    m_templateRoots.clear();
    m_order.clear();
    m_byName.clear();
    // The owners go last, after the templates, which may refer to assets, and after the plain
    // pointers in m_order and m_byName.
    m_assets.clear();
}

} // namespace booster
