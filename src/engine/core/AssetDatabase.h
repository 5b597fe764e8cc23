#pragma once
#include "engine/core/Asset.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace booster {

class GameObject;
class PrototypeCache;
class Scene;

// Every data asset of the run, the templates (object trees held for cloning, never updated), the
// scene descriptions and the build list, loaded from the data root:
//   assets/*.json      arrays of {"kind": K, "name": N, ...fields}; files in name order
//   templates/*.json   one object tree each, named by its file
//   scenes/*.json      {"objects": [trees]}, named by its file
//   build.json         {"scenes": [names]}; index 1 is the game scene
//   settings.json      configured values (service identifiers, ...)
class AssetDatabase {
  public:
    AssetDatabase();
    ~AssetDatabase();

    // Loads the folder; every problem is logged as "file: json path: what was expected" and counted.
    // Every scene is read and built once (and thrown away) to find its errors; a file that is not
    // a regular file, or a folder that cannot be read, is an error too.
    bool load(const std::string& root);
    const std::vector<std::string>& errors() const { return m_errors; }
    const std::string& root() const { return m_root; }

    Asset* find(std::string_view name) const;
    template <class T> T* find(std::string_view name) const { return dynamic_cast<T*>(find(name)); }
    template <class T> void findAll(std::vector<T*>& out) const {
        for (Asset* a : m_order)
            if (auto* t = dynamic_cast<T*>(a)) out.push_back(t);
    }
    const std::vector<Asset*>& all() const { return m_order; }

    // Adds an asset made in code (tests, tools). The name must be new.
    template <class T> T* create(const std::string& name) {
        ObjectTable::Scope own(objects());
        auto p = std::make_unique<T>();
        p->setName(name);
        T* raw = p.get();
        add(std::move(p));
        return raw;
    }
    Asset* add(std::unique_ptr<Asset> asset);

    GameObject* findTemplate(std::string_view name) const;
    // The templates prepared for cloning (see Prototype.h).
    PrototypeCache& prototypes() { return *m_prototypes; }
    // Adds a template from a JSON tree (tests); returns its root or none with errors logged.
    GameObject* addTemplate(const std::string& name, const nlohmann::json& tree, const std::string& source);
    const nlohmann::json* sceneDescription(std::string_view name);
    bool hasScene(std::string_view name) const;
    // Every scene there is (loaded or on file), by name.
    std::vector<std::string> sceneNames() const;
    const std::vector<std::string>& buildScenes() const { return m_buildScenes; }
    void setBuildScenes(std::vector<std::string> s) { m_buildScenes = std::move(s); }
    void addScene(const std::string& name, nlohmann::json description);
    const nlohmann::json& settings() const { return m_settings; }
    void setSettings(nlohmann::json s) {
        m_settings = std::move(s);
        m_settingsFound = true;
    }
    // Where settings.json is looked for, and whether it was there.
    const std::string& settingsFile() const { return m_settingsFile; }
    bool settingsFound() const { return m_settingsFound; }
    // While templates refer to each other as they are built: when `name` is one of those being
    // built, the cycle it closes ("A -> B -> A"); empty otherwise.
    std::string templateCycle(std::string_view name) const;

    // Enables `a` once, after the assets its fields refer to (depth first, cycles cut).
    void enable(Asset& a);
    void enableAll();
    // The assets a scene description refers to, in the order they appear.
    std::vector<Asset*> sceneReferences(std::string_view scene);
    // onDestroy of every asset (reverse load order), then deletes them.
    void shutdown();

    void error(const std::string& line);

    // The table the database's assets and templates are made in: its engine's.
    void setObjectTable(ObjectTable& t) { m_objects = &t; }
    ObjectTable& objects() const { return m_objects ? *m_objects : ObjectTable::current(); }

  private:
    void loadAssets(const std::string& dir);
    void loadTemplates(const std::string& dir);
    void loadScenes(const std::string& dir);
    void loadBuild(const std::string& file);
    void checkScenes();
    GameObject* buildTemplate(const std::string& name);

    ObjectTable* m_objects = nullptr;
    std::string m_root;
    std::vector<std::unique_ptr<Asset>> m_assets;
    std::vector<Asset*> m_order;
    std::map<std::string, Asset*, std::less<>> m_byName;
    struct TemplateSource {
        nlohmann::json tree;
        std::string file;
        bool building = false;
    };
    std::map<std::string, TemplateSource, std::less<>> m_templateSources;
    std::unique_ptr<Scene> m_templates;
    std::unique_ptr<PrototypeCache> m_prototypes;
    std::map<std::string, GameObject*, std::less<>> m_templateRoots;
    std::map<std::string, nlohmann::json, std::less<>> m_scenes;
    std::map<std::string, std::string, std::less<>> m_sceneFiles;
    std::vector<std::string> m_buildScenes;
    nlohmann::json m_settings = nlohmann::json::object();
    std::string m_settingsFile = "settings.json";
    bool m_settingsFound = false;
    std::vector<std::string> m_buildingTemplates;
    std::vector<std::string> m_errors;
    std::vector<Asset*> m_enabling;
    struct PendingFields {
        Asset* asset;
        const nlohmann::json* node;
        std::string file, path;
    };
    std::vector<nlohmann::json> m_assetDocs;
    std::vector<PendingFields> m_pendingAssets;
};

} // namespace booster
