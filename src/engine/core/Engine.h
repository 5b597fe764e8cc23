#pragma once
// The engine: data, scenes, the frame loop and its clocks, input, random numbers, routines, its
// systems, and the services the platform layer and the game plug in. Everything a run keeps lives
// in its engine, so engines made one after another (or side by side, as tests do) share nothing.
#include "engine/core/AssetDatabase.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace booster {

struct EngineConfig {
    std::string dataRoot = "data"; // authored data: assets/, templates/, scenes/, build.json
    std::string dataDir;           // the persistent data folder; empty: $XDG_DATA_HOME/booster
    std::uint64_t seed = 1;
    int screenWidth = 720;
    int screenHeight = 1280;
    bool demo = false;    // --demo: the scene's bootstrap flies the game by itself
    bool headless = true; // no window: null backends, fixed real frame time
};

// A part of the engine that takes part in the frame (physics, audio, rendering).
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    // After the components' fixedUpdate in each fixed step, with that step's length.
    virtual void fixedStep(float /*dt*/) {}
    // After lateUpdate.
    virtual void lateFrame() {}
    // Draws the frame.
    virtual void render() {}
    // Before a frame's pending destructions are carried out.
    virtual void endOfFrame() {}
};

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current engine: the one running a frame, loading a scene, enabling its assets, passing on
    // an app event or shutting down; between those, the one last made current (makeCurrent) or,
    // failing that, the newest one alive. instance() is none while no engine exists. Objects ask
    // their own engine (Object::engine, Component::engine, Asset::engine); get() is for the edges
    // that have no owner to ask (the statics Time, Random and Input::current, the app). Making an
    // engine current also makes its object table the one new objects go into and its log counts
    // the ones that count.
    static Engine& get();
    static Engine* instance();
    void makeCurrent();

    const EngineConfig& config() const { return m_config; }
    // The slots of this engine's objects, which its Refs look in.
    ObjectTable& objects() { return m_objects; }
    AssetDatabase& assets() { return m_assets; }
    Input& input() { return m_input; }
    Random& random() { return m_random; }               // the simulation's stream (Random::global)
    Random& effectsRandom() { return m_effectsRandom; } // presentation's stream (Random::effects)
    TimeState& time() { return m_time; }
    RoutineScheduler& routines() { return m_routines; }
    // The warnings and errors logged while this engine was current.
    const LogCounts& logCounts() const { return m_logCounts; }

    // Loads the authored data (assets, templates, build list). Errors are logged with file, path and
    // what was expected; returns false when any occurred.
    bool loadData();
    // A check of the loaded data that the engine cannot make itself (what the game requires of
    // it), run at the end of every loadData: each error it reports fails the load.
    using DataCheck = std::function<void(const AssetDatabase& data, std::vector<std::string>& errors)>;
    void addDataCheck(DataCheck check) { m_dataChecks.push_back(std::move(check)); }
    // Enables the assets: those the scene refers to first, each after the assets it refers to, then
    // all others in load order. Each asset is enabled once.
    void enableAssets(const std::string& firstScene);

    // --- scenes -------------------------------------------------------------------------------
    Scene& activeScene() { return *m_activeScene; }
    // Loads a scene at the end of the current frame: the old scene's objects are destroyed (survivors
    // stay), the new ones built and awoken, the loaded listeners called; start runs next frame.
    void loadScene(const std::string& name);
    void loadScene(int buildIndex);
    // Loads immediately (start-up and tests). False when the scene is unknown or its data is bad.
    bool loadSceneNow(const std::string& name);
    const std::vector<std::string>& buildScenes() const { return m_assets.buildScenes(); }
    using SceneLoaded = std::function<void(Scene&)>;
    int addSceneLoaded(SceneLoaded fn);
    void removeSceneLoaded(int id);
    int sceneLoadCount() const { return m_sceneLoads; }

    // --- objects ------------------------------------------------------------------------------
    GameObject* createGameObject(const std::string& name, Transform* parent = nullptr);
    // Clones an object tree (a template or any live object) into the active scene, or under parent.
    GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
    // Readies a template so that its first instantiate costs what every later one does (a first
    // clone is read through data: for a panel about a millisecond and thousands of allocations).
    // Nothing is made in the scene; a template readied before is left as it is.
    void prepareTemplate(const GameObject& original);
    GameObject* instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    // Destroys at the end of the frame (children first, onDestroy called).
    void destroy(GameObject* object);
    void destroy(Component* component);
    void destroyImmediate(GameObject* object);
    void destroyImmediate(Component* component);
    void dontDestroyOnLoad(GameObject* object);
    // The first component of type T in the active scene or among the survivors (active objects only
    // unless includeInactive).
    template <class T> T* findObjectOfType(bool includeInactive = false) {
        for (Scene* s : {m_activeScene.get(), m_survivors.get()})
            for (const auto& r : s->roots())
                if (!r->destroyed())
                    if (T* t = r->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false) {
        for (Scene* s : {m_activeScene.get(), m_survivors.get()})
            for (const auto& r : s->roots())
                if (!r->destroyed()) r->getComponentsInChildren<T>(out, includeInactive);
    }
    // Every enabled component of `kind` and its subclasses, kept up to date as components are
    // enabled, disabled and destroyed (see ComponentList). Made on the first call, which walks the
    // scenes once; the list lives as long as the engine. A component sits in at most
    // Component::kMaxLists lists.
    ComponentList& componentList(const Kind& kind);
    GameObject* findWithTag(const std::string& tag);
    GameObject* find(const std::string& name);
    // The object at `path` ("Root/Child/Grandchild", names as the data files write them) in the
    // active scene or among the survivors; the first root of that name whose path exists.
    GameObject* findPath(std::string_view path);
    GameObject* findTemplate(const std::string& name) { return m_assets.findTemplate(name); }

    // --- frame --------------------------------------------------------------------------------
    // Runs one frame with `realDt` seconds of real time since the previous one.
    void frame(double realDt);
    // Systems take part in the frame in the order they were added. A system added by pointer
    // belongs to the caller, who removes it before it dies. One added by unique_ptr belongs to the
    // engine: it lives until destroySystem or the end of shutdown(), where the engine's systems are
    // destroyed in the reverse order of their adding, after the last scene object and asset.
    void addSystem(EngineSystem* s);
    template <class T> T& addSystem(std::unique_ptr<T> s) {
        T& added = *s;
        adoptSystem(std::move(s));
        return added;
    }
    void removeSystem(EngineSystem* s);
    // Removes a system; one the engine owns is destroyed.
    void destroySystem(EngineSystem* s);
    // Paused: the game clock stands (deltaTime 0), fixed steps, physics and routines wait, and only
    // components that run while paused (Component::runsWhilePaused: the UI that resumes) get their
    // update and lateUpdate. Starts still run, real time still advances, rendering goes on, and
    // the audio system holds every source that was playing. Takes effect at once, also in the
    // middle of a frame: the components after the caller in that step are skipped.
    void setPaused(bool paused);
    bool paused() const { return m_paused; }
    void quit() { m_quit = true; }
    bool quitRequested() const { return m_quit; }
    // Destroys every scene object (each Master saves on the way) and shuts the assets down.
    void shutdown();

    // Application events from the platform layer: window focus and the app going to or coming
    // back from the background. Listeners run on the main thread, inside the platform's event pump.
    // Back: Esc, a gamepad's Start or Back, the phone's back key.
    enum class AppEvent { FocusLost, FocusGained, EnteredBackground, EnteredForeground, Back };
    using AppListener = std::function<void(AppEvent)>;
    int addAppListener(AppListener fn);
    void removeAppListener(int id);
    void appEvent(AppEvent e);

    int screenWidth() const { return m_screenW; }
    int screenHeight() const { return m_screenH; }
    void setScreenSize(int w, int h) { m_screenW = w, m_screenH = h; }
    // The persistent data folder, created on first use.
    const std::string& persistentDataPath();

    // Services the platform layer provides (renderer, audio, vibrator, ads, ...), by interface.
    template <class T> void setService(T* s) { m_services[std::type_index(typeid(T))] = s; }
    template <class T> T* service() const {
        auto it = m_services.find(std::type_index(typeid(T)));
        return it == m_services.end() ? nullptr : static_cast<T*>(it->second);
    }

    // State a layer keeps for the length of the run (one T per engine, default-constructed on first
    // use, destroyed with the engine after its shutdown, the newest first).
    template <class T> T& runState() {
        const std::type_index type(typeid(T));
        for (auto& [t, p] : m_runState)
            if (t == type) return *static_cast<T*>(p.get());
        m_runState.emplace_back(type, std::make_shared<T>());
        return *static_cast<T*>(m_runState.back().second.get());
    }
    // The run's T if something made it already (never makes one).
    template <class T> T* findRunState() const {
        const std::type_index type(typeid(T));
        for (const auto& [t, p] : m_runState)
            if (t == type) return static_cast<T*>(p.get());
        return nullptr;
    }

    // Per-step visit counts, for tests and benchmarks.
    struct Stats {
        long updates = 0, lateUpdates = 0, fixedUpdates = 0, fixedSteps = 0;
    };
    const Stats& stats() const { return m_stats; }

    // Component lifecycle hooks used by GameObject and Component.
    void componentActivated(Component& c);
    void componentDeactivated(Component& c);
    void objectBuilt(GameObject& root); // awake + enable a new tree
    void componentAwake(Component& c);
    static void markDestroyedFlag(Object& o) { o.m_destroyed = true; }

  private:
    friend class GameObject;
    void adoptSystem(std::unique_ptr<EngineSystem> s);
    void destroyOwnedSystems();
    void runStarts();
    void runStep(int step);
    void compact(int step);
    void fixedSteps();
    void endFrame();
    void processDestroys();
    void performSceneLoad();
    void destroyNow(GameObject* g);
    void destroyComponentNow(Component* c);
    void notifyDestroy(GameObject& g);
    GameObject* adopt(std::unique_ptr<GameObject> g, Transform* parent);
    void markAwoken(GameObject& g);
    void joinList(ComponentList& list, Component& c);
    void joinLists(Component& c);
    void leaveLists(Component& c);
    void compactLists();
    void fillList(ComponentList& list, GameObject& g);
    GameObject* instantiateAt(const GameObject& original, const Vec3* position, const Quat* rotation,
                              Transform* parent);

    ObjectTable& m_objects; // first: every object of the engine is made after it and dies before it closes
    EngineConfig m_config;
    AssetDatabase m_assets;
    Input m_input;
    Random m_random;
    Random m_effectsRandom;
    TimeState m_time;
    RoutineScheduler m_routines;
    LogCounts m_logCounts;
    std::unique_ptr<Scene> m_activeScene;
    std::unique_ptr<Scene> m_survivors;
    std::vector<EngineSystem*> m_systems;
    std::vector<std::unique_ptr<EngineSystem>> m_ownedSystems; // in the order they were added
    std::map<std::type_index, void*> m_services;
    std::vector<std::pair<int, SceneLoaded>> m_sceneLoaded;
    int m_nextListener = 1;
    int m_sceneLoads = 0;
    std::string m_pendingScene;
    bool m_hasPendingScene = false;

    std::vector<std::unique_ptr<ComponentList>> m_lists;
    std::vector<Component*> m_steps[3];
    bool m_stepDirty[3] = {false, false, false};
    int m_iterating = -1;
    std::vector<Component*> m_pendingStart;
    std::vector<Component*> m_startRunning;
    std::vector<GameObject*> m_destroyObjects;
    std::vector<Component*> m_destroyComponents;
    // processDestroys' working lists, swapped with the two above: their room goes round, not away.
    struct DestroyLists {
        std::vector<GameObject*> objects, roots;
        std::vector<Component*> components;
    };
    void processDestroysWith(DestroyLists& lists);
    DestroyLists m_destroyLists;
    bool m_inDestroys = false;
    Stats m_stats;
    int m_screenW, m_screenH;
    std::string m_dataPath;
    bool m_quit = false;
    bool m_paused = false;
    bool m_shutDown = false;
    std::vector<std::pair<int, AppListener>> m_appListeners;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> m_runState; // in creation order
    std::vector<DataCheck> m_dataChecks;
};

// Conveniences for game code.
inline GameObject* instantiate(const GameObject& original, Transform* parent = nullptr) {
    return Engine::get().instantiate(original, parent);
}
inline void destroy(GameObject* g) {
    Engine::get().destroy(g);
}
inline void destroy(Component* c) {
    Engine::get().destroy(c);
}
template <class T> T* findObjectOfType(bool includeInactive = false) {
    return Engine::get().findObjectOfType<T>(includeInactive);
}

} // namespace booster
