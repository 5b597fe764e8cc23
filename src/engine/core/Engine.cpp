/*
 * Takes game objects from building and waking through per-frame steps to destruction. frame()
 * advances the clocks, then runs starts, fixed steps, updates, routines, late updates and the
 * systems' passes; endFrame() carries out queued destroys, compacts the lists and loads a
 * requested scene. Active components sit as raw pointers in step lists and kind lists and remember
 * their own index there, so leaving only empties a slot and the gap is closed later. New objects
 * go through adopt() and then objectBuilt(), because scene and parent must be set before awake()
 * runs.
 */
#include "engine/core/Engine.h"

#include "engine/core/Assert.h"

#include "engine/core/DataLoader.h"
#include "engine/core/GeneratedCache.h"
#include "engine/core/Log.h"
#include "engine/core/Prototype.h"
#include "engine/core/TreeAccess.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <filesystem>

namespace booster {
namespace {
Engine* g_engine = nullptr;
// Every engine alive, oldest first: the current engine falls back to the newest when the current
// one dies. Only which engine is current is kept here; each engine's state is its own.
std::vector<Engine*>& liveEngines() {
    // Built on first use, so an engine constructed during static initialisation of another source
    // file finds it ready.
    static std::vector<Engine*> v;
    return v;
}
// Component list versions are unique across engines, so a cache keyed on one never matches a
// list of another engine.
std::uint64_t g_listVersion = 0;

// An error escaping a step or handler stops that handler only.
template <class F> void guarded(Component* c, const char* step, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        // The component is read again for the message, so it must still exist when its handler
        // throws.
        Log::error(std::string(c->kind().name) + "." + step + " on \"" + c->gameObject().name() +
                   "\": " + e.what());
    } catch (...) {
        Log::error(std::string(c->kind().name) + "." + step + " on \"" + c->gameObject().name() +
                   "\": unknown error");
    }
}

void awakenTree(Engine& e, GameObject& g);
} // namespace

// The config is moved into m_config and the other initialisers read it from there, which needs
// m_config declared ahead of them in the class. Both scenes exist from here on, so loops over the
// active scene and the survivors need no null test.
Engine::Engine(EngineConfig config)
    : m_objects(ObjectTable::open(*this)), m_config(std::move(config)), m_random(m_config.seed),
      m_effectsRandom(m_config.seed ^ 0x9e3779b97f4a7c15ull),
      m_activeScene(std::make_unique<Scene>("(none)")),
      m_survivors(std::make_unique<Scene>("DontDestroyOnLoad")), m_screenW(m_config.screenWidth),
      m_screenH(m_config.screenHeight) {
    m_activeScene->m_engine = m_survivors->m_engine = this;
    m_assets.setObjectTable(m_objects);
    liveEngines().push_back(this);
    makeCurrent();
    // Reserving spares the early frames reallocations; it is no limit, the lists still grow past
    // it.
    for (auto& s : m_steps)
        s.reserve(256);
    m_pendingStart.reserve(256);
    m_startRunning.reserve(256);
    m_destroyObjects.reserve(64);
    m_destroyComponents.reserve(64);
    m_destroyLists.objects.reserve(64);
    m_destroyLists.components.reserve(64);
    m_destroyLists.roots.reserve(64);
}

Engine::~Engine() {
    // Does nothing if shutdown() was already called by hand.
    shutdown();
    // The run's state goes while this engine is still current, the newest first (taken out of the
    // list before it dies, so its destructor may still reach runState).
    makeCurrent();
    // The condition is tested again after each release, so state that a dying destructor adds is
    // released too.
    while (!m_runState.empty()) {
        std::shared_ptr<void> dying = std::move(m_runState.back().second);
        m_runState.pop_back();
    }
    auto& live = liveEngines();
    // Removed before the fallback is picked, so back() cannot be this engine. With A, B and C
    // alive and C dying, B becomes current.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (g_engine == this) {
        g_engine = nullptr;
        if (!live.empty()) {
            live.back()->makeCurrent();
        } else {
            // With no engine left, both would otherwise keep pointing at this engine's table and
            // counts.
            ObjectTable::setCurrentEngineTable(nullptr);
            Log::countInto(nullptr);
        }
    }
    // Objects still alive (held outside the engine) keep their slots; the table is handed on once
    // the last of them is gone.
    m_objects.close();
}

// Needs a live engine, as the pointer is dereferenced unchecked; instance() returns null when
// there is none.
Engine& Engine::get() {
    return *g_engine;
}
Engine* Engine::instance() {
    return g_engine;
}
// The engine, its object table and its log counts must switch together. Entry points such as
// frame(), loadSceneNow() and appEvent() call this first, so several engines can take turns.
void Engine::makeCurrent() {
    g_engine = this;
    ObjectTable::setCurrentEngineTable(&m_objects);
    Log::countInto(&m_logCounts);
}

bool Engine::loadData() {
    makeCurrent();
    bool ok = m_assets.load(m_config.dataRoot);
    // The checks run even when the load failed or an earlier check complained, so one start
    // reports as much as possible. A single line in a check's list makes the result false.
    for (const DataCheck& check : m_dataChecks) {
        std::vector<std::string> errors;
        check(m_assets, errors);
        for (const std::string& line : errors)
            m_assets.error(line);
        ok = ok && errors.empty();
    }
    return ok;
}

void Engine::enableAssets(const std::string& firstScene) {
    makeCurrent();
    for (Asset* a : m_assets.sceneReferences(firstScene))
        m_assets.enable(*a);
    m_assets.enableAll();
    // What the assets made from their recipes is kept for the next start.
    if (GeneratedCache* c = GeneratedCache::existing(*this)) c->finishStartup();
}

const std::string& Engine::persistentDataPath() {
    // The directory is chosen once and kept: the configured one, then XDG_DATA_HOME, then HOME,
    // then a relative folder. An environment variable that is set but empty counts as unset.
    if (m_dataPath.empty()) {
        if (!m_config.dataDir.empty()) {
            m_dataPath = m_config.dataDir;
        } else if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
            m_dataPath = std::string(x) + "/booster";
        } else if (const char* h = std::getenv("HOME"); h && *h) {
            m_dataPath = std::string(h) + "/.local/share/booster";
        } else {
            m_dataPath = "booster-data";
        }
        // "/data//" becomes "/data"; the size test keeps a lone "/" as it is.
        while (m_dataPath.size() > 1 && m_dataPath.back() == '/')
            m_dataPath.pop_back();
    }
    std::error_code ec;
    // Done on each call, so a directory removed meanwhile is made again. With the error code it
    // does not throw on a file system error, and the path is returned even if the directory could
    // not be made.
    std::filesystem::create_directories(m_dataPath, ec);
    return m_dataPath;
}

// --- steps ------------------------------------------------------------------------------------

void Engine::componentActivated(Component& c) {
    // m_enabledCalled pairs onEnable with onDisable: it is set here and cleared in
    // componentDeactivated(), and a second activation in between returns at once.
    if (c.m_enabledCalled || c.destroyed() || c.m_gameObject->isTemplate()) return;
    // Set before the handler runs, so that a component disabling itself in onEnable gets through
    // componentDeactivated(), and the test after the call can see it.
    c.m_enabledCalled = true;
    guarded(&c, "onEnable", [&] { c.onEnable(); });
    if (!c.m_enabledCalled) return; // disabled itself
    // Bit 0 stands for update, bit 1 for lateUpdate and bit 2 for fixedUpdate, the same numbers
    // runStep() takes. A value of 5 joins lists 0 and 2. An index below 0 means not in that list.
    const unsigned steps = c.kind().steps;
    for (int s = 0; s < 3; ++s)
        if ((steps & (1u << s)) && c.m_stepIndex[s] < 0) {
            c.m_stepIndex[s] = static_cast<int>(m_steps[s].size());
            m_steps[s].push_back(&c);
        }
    joinLists(c);
    // m_started survives disabling, so a component enabled again later is not queued for a second
    // start().
    if (!c.m_started && c.m_startIndex < 0) {
        c.m_startIndex = static_cast<int>(m_pendingStart.size());
        m_pendingStart.push_back(&c);
    }
}

void Engine::componentDeactivated(Component& c) {
    // Makes the call harmless for a component that is not enabled, which the destroy paths rely
    // on.
    if (!c.m_enabledCalled) return;
    c.m_enabledCalled = false;
    leaveLists(c);
    for (int s = 0; s < 3; ++s)
        if (c.m_stepIndex[s] >= 0) {
            BOOSTER_ASSERT(static_cast<std::size_t>(c.m_stepIndex[s]) < m_steps[s].size() &&
                               m_steps[s][static_cast<std::size_t>(c.m_stepIndex[s])] == &c,
                           "a component's step index points at its own slot");
            // Emptied rather than erased: runStep() may be walking this very list, and the indices
            // stored in the other components must stay right. compact() closes the gap.
            m_steps[s][static_cast<std::size_t>(c.m_stepIndex[s])] = nullptr;
            c.m_stepIndex[s] = -1;
            m_stepDirty[s] = true;
        }
    // Emptying the slot makes runStarts() pass over it, and the index of -1 lets a later
    // activation queue the component again.
    if (c.m_startIndex >= 0) {
        if (static_cast<std::size_t>(c.m_startIndex) < m_pendingStart.size() &&
            m_pendingStart[static_cast<std::size_t>(c.m_startIndex)] == &c)
            m_pendingStart[static_cast<std::size_t>(c.m_startIndex)] = nullptr;
        c.m_startIndex = -1;
    }
    // Disabling just the component leaves its routines running; they end when the object goes
    // inactive or the component is destroyed.
    if (!c.m_gameObject->activeInHierarchy() || c.destroyed()) m_routines.stopAll(c);
    guarded(&c, "onDisable", [&] { c.onDisable(); });
}

// --- component lists ----------------------------------------------------------------------------

ComponentList& Engine::componentList(const Kind& kind) {
    // A list is made the first time its kind is asked for, filled from both scenes, and from then
    // on kept up by joinLists() and leaveLists(). The returned reference stays good when more
    // lists are added, since each list is allocated on its own.
    for (const auto& l : m_lists)
        if (l->m_kind == &kind) return *l;
    auto list = std::make_unique<ComponentList>();
    list->m_kind = &kind;
    // The id is the position in m_lists, and leaveLists() indexes with it, so lists must not be
    // removed or reordered.
    list->m_id = static_cast<int>(m_lists.size());
    list->m_items.reserve(256);
    list->m_joins.reserve(256);
    list->m_version = ++g_listVersion;
    m_lists.push_back(std::move(list));
    ComponentList& l = *m_lists.back();
    for (Scene* s : {m_activeScene.get(), m_survivors.get()})
        for (const auto& r : s->roots())
            fillList(l, *r);
    return l;
}

void Engine::fillList(ComponentList& list, GameObject& g) {
    // Goes by m_enabledCalled, so disabled components and those not yet activated stay out. An
    // object's components come before those of its children.
    for (const auto& c : g.m_components)
        if (c->m_enabledCalled && c->kind().isA(*list.m_kind)) joinList(list, *c);
    for (const auto& ch : g.m_children)
        fillList(list, *ch);
}

void Engine::joinList(ComponentList& list, Component& c) {
    // A component has a fixed number of slots, one for each list it sits in; the first with a
    // negative list number is free.
    for (auto& slot : c.m_lists)
        if (slot.list < 0) {
            slot.list = list.m_id;
            slot.index = static_cast<int>(list.m_items.size());
            list.m_items.push_back(&c);
            list.m_version = ++g_listVersion;
            // m_joins runs parallel to m_items: entry i is the version at which item i joined.
            // Versions only grow and compaction keeps the order, so the entries rise along the
            // list.
            list.m_joins.push_back(list.m_version);
            return;
        }
    assert(!"a component kind sits in more component lists than Component::kMaxLists");
}

void Engine::joinLists(Component& c) {
    // One component can join several lists: those of all listed kinds that isA() accepts for it.
    const Kind& k = c.kind();
    for (const auto& l : m_lists)
        if (k.isA(*l->m_kind)) joinList(*l, c);
}

void Engine::leaveLists(Component& c) {
    for (auto& slot : c.m_lists) {
        if (slot.list < 0) continue;
        ComponentList& l = *m_lists[static_cast<std::size_t>(slot.list)];
        // The slot stays as null until compactLists(), so readers of the items must expect nulls.
        // The new version tells caches that the content changed.
        l.m_items[static_cast<std::size_t>(slot.index)] = nullptr;
        l.m_dirty = true;
        l.m_version = ++g_listVersion;
        slot = Component::ListSlot{};
    }
}

void Engine::compactLists() {
    for (const auto& l : m_lists) {
        if (!l->m_dirty) continue;
        auto& v = l->m_items;
        auto& joins = l->m_joins;
        // Works in place, as the write position w never passes i. Items [A, null, C] with joins
        // [4, 5, 6] become [A, C] and [4, 6], and C's stored index drops from 2 to 1.
        std::size_t w = 0;
        for (std::size_t i = 0; i < v.size(); ++i) {
            Component* c = v[i];
            if (!c) continue;
            for (auto& slot : c->m_lists)
                if (slot.list == l->m_id) slot.index = static_cast<int>(w);
            joins[w] = joins[i];
            v[w++] = c;
        }
        v.resize(w);
        joins.resize(w);
        l->m_dirty = false;
        l->m_version = ++g_listVersion; // the slots moved
    }
}

void Engine::compact(int s) {
    BOOSTER_ASSERT(s >= 0 && s < 3, "one of the three step lists");
    // The list being walked is left alone, because runStep() holds an index and a count into it;
    // it compacts the list itself once the pass is over.
    if (!m_stepDirty[s] || m_iterating == s) return;
    auto& v = m_steps[s];
    std::size_t w = 0;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i]) {
            v[i]->m_stepIndex[s] = static_cast<int>(w);
            v[w++] = v[i];
        }
    v.resize(w);
    m_stepDirty[s] = false;
}

// Swapping lets start() handlers queue into m_pendingStart without disturbing this walk, and both
// vectors keep their capacity.
void Engine::runStarts() {
    // Components that become active during these starts get theirs next frame.
    m_startRunning.swap(m_pendingStart);
    m_pendingStart.clear();
    // The index meant a slot of m_pendingStart. Left in place after the swap, it could later point
    // at another component's slot there.
    for (Component* c : m_startRunning)
        if (c) c->m_startIndex = -1;
    for (std::size_t i = 0; i < m_startRunning.size(); ++i) {
        Component* c = m_startRunning[i];
        // A component disabled before its turn is skipped with m_started still false, so enabling
        // it again queues it anew.
        if (!c || c->m_started || c->destroyed() || !c->isActiveAndEnabled()) continue;
        // The list may hold a component twice if it was re-enabled; start once.
        c->m_started = true;
        guarded(c, "start", [&] { c->start(); });
    }
    m_startRunning.clear();
}

void Engine::runStep(int s) {
    auto& v = m_steps[s];
    // Kept and put back at the end, so a pass run inside another does not lose track of the outer
    // one.
    const int prev = m_iterating;
    m_iterating = s;
    // Components added during the pass are visited from their first full frame on.
    const std::size_t n = v.size();
    // Walks by index because a handler may enable components, and the push_back can move the
    // vector's storage.
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = v[i];
        // Null is a component that left. One that has not started waits, so no step comes ahead of
        // start().
        if (!c || !c->m_started || c->destroyed()) continue;
        if (m_paused && !c->runsWhilePaused()) continue;
        switch (s) {
        case 0:
            ++m_stats.updates;
            guarded(c, "update", [&] { c->update(); });
            break;
        case 1:
            ++m_stats.lateUpdates;
            guarded(c, "lateUpdate", [&] { c->lateUpdate(); });
            break;
        default:
            ++m_stats.fixedUpdates;
            guarded(c, "fixedUpdate", [&] { c->fixedUpdate(); });
            break;
        }
    }
    m_iterating = prev;
    // Comes after m_iterating is put back; before that, compact() would refuse this list.
    compact(s);
}

void Engine::fixedSteps() {
    // Catch the fixed clock up with the game clock, one physics step at a time. The step length is
    // read anew each step: the game may change it.
    int guard = 0;
    // With a step of 0.02, fixedTime 1.00 and time 1.05, it steps to 1.02 and 1.04 and stops,
    // since 1.06 lies beyond; the remaining 0.01 carries over to the next frame. The small
    // tolerance keeps rounding from delaying a step that is just due. The guard ends the loop
    // after 10000 steps, even for a step length of zero.
    while (m_time.fixedTime + m_time.fixedDeltaTime <= m_time.time + 1e-7 && guard++ < 10000) {
        m_time.fixedTime += m_time.fixedDeltaTime;
        m_time.inFixedStep = true;
        runStep(2);
        for (std::size_t i = 0; i < m_systems.size(); ++i)
            m_systems[i]->fixedStep(m_time.fixedDeltaTime);
        m_time.inFixedStep = false;
        ++m_stats.fixedSteps;
    }
}

void Engine::frame(double realDt) {
    makeCurrent();
    // Written as a negation so that NaN, which fails every comparison, becomes 0 as well as
    // negative values.
    if (!(realDt >= 0)) realDt = 0;
    // A long hitch is cut short: with a maximum of 0.1, a frame of 2 seconds counts as 0.1, and
    // unscaledTime falls behind the real clock by the rest.
    m_time.unscaledDeltaTime = static_cast<float>(std::min<double>(realDt, m_time.maximumDeltaTime));
    m_time.unscaledTime += m_time.unscaledDeltaTime;
    m_time.deltaTime = m_paused ? 0.0f : m_time.unscaledDeltaTime * m_time.timeScale;
    m_time.time += m_time.deltaTime;
    ++m_time.frameCount;

    m_input.beginFrame();
    // Ahead of all steps, so a component enabled last frame is started and then gets its fixed
    // steps and update in this one.
    runStarts();
    if (!m_paused) fixedSteps();
    // Runs while paused too; runStep() then lets through only components that ask for it with
    // runsWhilePaused().
    runStep(0);
    if (!m_paused) m_routines.resumeDue(m_time.time, m_time.unscaledTime, m_time.frameCount);
    runStep(1);
    for (std::size_t i = 0; i < m_systems.size(); ++i)
        m_systems[i]->lateFrame();
    for (std::size_t i = 0; i < m_systems.size(); ++i)
        m_systems[i]->render();
    // Destroys wait until here, so objects queued during the frame still exist in memory for the
    // late and render passes.
    endFrame();
}

void Engine::setPaused(bool paused) {
    // Resuming changes no clock: deltaTime keeps its value until the next frame() works it out.
    if (paused == m_paused) return;
    m_paused = paused;
    // The rest of a frame that pauses runs without game time.
    if (paused) m_time.deltaTime = 0;
}

// Adding a system twice has no effect, so it is called once per pass. The pointer is borrowed;
// adoptSystem() is the way to hand over ownership.
void Engine::addSystem(EngineSystem* s) {
    if (std::find(m_systems.begin(), m_systems.end(), s) == m_systems.end()) m_systems.push_back(s);
}
void Engine::adoptSystem(std::unique_ptr<EngineSystem> s) {
    BOOSTER_ASSERT(s != nullptr, "an owned system exists");
    addSystem(s.get());
    m_ownedSystems.push_back(std::move(s));
}
void Engine::removeSystem(EngineSystem* s) {
    m_systems.erase(std::remove(m_systems.begin(), m_systems.end(), s), m_systems.end());
}
void Engine::destroySystem(EngineSystem* s) {
    // Out of the call list first, so no pass can reach a dying system. A system the engine does
    // not own is only removed.
    removeSystem(s);
    for (auto it = m_ownedSystems.begin(); it != m_ownedSystems.end(); ++it)
        if (it->get() == s) {
            std::unique_ptr<EngineSystem> dying = std::move(*it);
            m_ownedSystems.erase(it);
            return;
        }
}
void Engine::destroyOwnedSystems() {
    // Newest first, so a system's destructor can still use those adopted before it.
    while (!m_ownedSystems.empty()) {
        std::unique_ptr<EngineSystem> dying = std::move(m_ownedSystems.back());
        m_ownedSystems.pop_back();
        removeSystem(dying.get());
    }
}

// --- objects ----------------------------------------------------------------------------------

namespace {
void awakenTree(Engine& e, GameObject& g) {
    if (!g.activeInHierarchy()) return;
    // By index, because awake() and onEnable() may add components. Each component is woken and
    // activated before the next: the second one's awake() follows the first one's onEnable().
    for (std::size_t i = 0; i < g.components().size(); ++i) {
        Component* c = g.components()[i].get();
        if (c->destroyed()) continue;
        e.componentAwake(*c);
        // The object is tested again because awake() may have switched it off.
        if (c->enabled() && g.activeInHierarchy()) e.componentActivated(*c);
    }
    for (std::size_t i = 0; i < g.children().size(); ++i)
        awakenTree(e, *g.children()[i]);
}
} // namespace

void Engine::componentAwake(Component& c) {
    if (c.m_awoken) return;
    // Set before the call, so awake() cannot be entered twice. The destroy paths also read it: a
    // component that never woke gets no onDestroy.
    c.m_awoken = true;
    guarded(&c, "awake", [&] { c.awake(); });
}

void Engine::markAwoken(GameObject& g) {
    if (g.activeInHierarchy()) g.m_awoken = true;
    for (const auto& ch : g.m_children)
        markAwoken(*ch);
}

void Engine::objectBuilt(GameObject& root) {
    // The whole tree is marked before the first handler runs, so handlers find its active objects
    // already marked. Inactive objects stay unmarked and their components are not woken.
    markAwoken(root);
    awakenTree(*this, root);
}

// Hands the tree to the parent or to the active scene and returns a borrowed pointer. The caller
// must still run objectBuilt().
GameObject* Engine::adopt(std::unique_ptr<GameObject> g, Transform* parent) {
    GameObject* raw = g.get();
    if (parent) {
        raw->setSceneRecursive(parent->gameObject().scene());
        TreeAccess::attachChild(parent->gameObject(), std::move(g));
    } else {
        raw->setSceneRecursive(m_activeScene.get());
        m_activeScene->m_roots.push_back(std::move(g));
    }
    return raw;
}

GameObject* Engine::createGameObject(const std::string& name, Transform* parent) {
    ObjectTable::Scope own(m_objects);
    GameObject* g = adopt(std::make_unique<GameObject>(name), parent);
    objectBuilt(*g);
    return g;
}

GameObject* Engine::instantiate(const GameObject& original, Transform* parent) {
    return instantiateAt(original, nullptr, nullptr, parent);
}

GameObject* Engine::instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                                Transform* parent) {
    return instantiateAt(original, &position, &rotation, parent);
}

// Clones through the field lists, with references inside the tree pointing into the clone: a
// template from its prepared prototype, anything else written as data and built again. The pose,
// when given, is set before awake so that components see it when they wake.
GameObject* Engine::instantiateAt(const GameObject& original, const Vec3* position, const Quat* rotation,
                                  Transform* parent) {
    ObjectTable::Scope own(m_objects);
    auto root = m_assets.prototypes().clone(original, m_assets);
    // A failed clone gives null, with nothing added to the scene.
    if (!root) return nullptr;
    GameObject* raw = adopt(std::move(root), parent);
    if (position) raw->transform().setPosition(*position);
    if (rotation) raw->transform().setRotation(*rotation);
    objectBuilt(*raw);
    return raw;
}

void Engine::prepareTemplate(const GameObject& original) {
    ObjectTable::Scope own(m_objects);
    m_assets.prototypes().prepare(original, m_assets);
}

namespace {
// Marks the whole subtree at once, so lookups and steps skip it immediately although it is deleted
// later.
void markDestroyed(GameObject& g) {
    Engine::markDestroyedFlag(g);
    for (const auto& c : g.components())
        Engine::markDestroyedFlag(*c);
    for (const auto& ch : g.children())
        markDestroyed(*ch);
}
} // namespace

void Engine::destroy(GameObject* g) {
    // An object whose ancestor was destroyed is already marked, so it returns here and is not
    // queued as well.
    if (!g || g->destroyed() || g->isTemplate()) return;
    markDestroyed(*g);
    m_destroyObjects.push_back(g);
}

void Engine::destroy(Component* c) {
    if (!c || c->destroyed()) return;
    markDestroyedFlag(*c);
    m_destroyComponents.push_back(c);
}

// The tree is deleted before this returns, so pointers into it are dead afterwards, unlike with
// destroy().
void Engine::destroyImmediate(GameObject* g) {
    if (!g || g->isTemplate()) return;
    markDestroyed(*g);
    destroyNow(g);
}

void Engine::destroyImmediate(Component* c) {
    if (!c) return;
    destroyComponentNow(c);
}

void Engine::notifyDestroy(GameObject& g) {
    // Children hear of it before their parent, and nothing is deleted here, so handlers still see
    // the tree whole.
    for (std::size_t i = 0; i < g.m_children.size(); ++i)
        notifyDestroy(*g.m_children[i]);
    // Handlers may add or remove components of this object as it goes.
    g.forEachComponent([&](Component& c) {
        componentDeactivated(c);
        // Needed besides the call above, which returns early for a component that was already
        // disabled and may still have routines.
        m_routines.stopAll(c);
        if (c.m_awoken) guarded(&c, "onDestroy", [&] { c.onDestroy(); });
    });
}

void Engine::destroyNow(GameObject* g) {
    notifyDestroy(*g);
    Transform::noteHierarchyChange();
    // Detach from the parent or the scene; that deletes the tree.
    auto removeFrom = [&](std::vector<std::unique_ptr<GameObject>>& v) {
        auto it = std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == g; });
        if (it == v.end()) return false;
        // Taken out before it dies, so destructors meet a list without a half-erased entry.
        std::unique_ptr<GameObject> dying = std::move(*it);
        v.erase(it);
        dying.reset();
        return true;
    };
    // A root may sit in either scene; the survivors are searched only if the active scene does not
    // hold it.
    if (g->m_parent)
        removeFrom(g->m_parent->m_children);
    else if (!removeFrom(m_activeScene->m_roots))
        removeFrom(m_survivors->m_roots);
}

void Engine::destroyComponentNow(Component* c) {
    componentDeactivated(*c);
    // The deactivation above keeps the routines of a component that is not marked destroyed on an
    // active object, so they are stopped here.
    m_routines.stopAll(*c);
    if (c->m_awoken) guarded(c, "onDestroy", [&] { c->onDestroy(); });
    auto& v = c->m_gameObject->m_components;
    auto it = std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == c; });
    if (it != v.end()) v.erase(it);
    Transform::noteHierarchyChange();
}

void Engine::dontDestroyOnLoad(GameObject* g) {
    if (!g) return;
    // Moves the whole tree that holds g, even when g is deep inside it.
    GameObject* root = &g->transform().root()->gameObject();
    auto& v = m_activeScene->m_roots;
    auto it = std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == root; });
    // Not a root of the active scene, for instance because it was moved already: nothing to do.
    if (it == v.end()) return;
    std::unique_ptr<GameObject> p = std::move(*it);
    v.erase(it);
    p->setSceneRecursive(m_survivors.get());
    m_survivors->m_roots.push_back(std::move(p));
}

namespace {
// Depth first in scene order, active objects only. Recursive so that a per-frame lookup (the main
// camera) allocates nothing.
template <class Pred> GameObject* findIn(GameObject& g, const Pred& pred) {
    // An inactive or destroyed object hides everything below it.
    if (g.destroyed() || !g.activeInHierarchy()) return nullptr;
    if (pred(g)) return &g;
    for (const auto& c : g.children())
        if (GameObject* r = findIn(*c, pred)) return r;
    return nullptr;
}
} // namespace

GameObject* Engine::findWithTag(const std::string& tag) {
    auto pred = [&](const GameObject& g) { return g.tag() == tag; };
    // The active scene is searched before the survivors, so it wins when both have a match.
    for (Scene* s : {m_activeScene.get(), m_survivors.get()})
        for (const auto& r : s->roots())
            if (GameObject* g = findIn(*r, pred)) return g;
    return nullptr;
}

GameObject* Engine::find(const std::string& name) {
    auto pred = [&](const GameObject& g) { return g.name() == name; };
    for (Scene* s : {m_activeScene.get(), m_survivors.get()})
        for (const auto& r : s->roots())
            if (GameObject* g = findIn(*r, pred)) return g;
    return nullptr;
}

GameObject* Engine::findPath(std::string_view path) {
    // "Ship/Wing/Gun" looks for a root "Ship", then its child "Wing", then "Gun" below that.
    // Without a slash the whole path names a root. Inactive objects are found too, unlike with
    // find().
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (Scene* s : {m_activeScene.get(), m_survivors.get()})
        for (const auto& r : s->roots()) {
            if (r->destroyed() || r->name() != rootName) continue;
            GameObject* g = r.get();
            std::string_view rest =
                slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
            while (g && !rest.empty()) {
                const std::size_t next = rest.find('/');
                const std::string_view part = rest.substr(0, next);
                GameObject* child = nullptr;
                // Takes the first child of that name and does not come back to try a sibling with
                // the same name; further roots named alike are still tried.
                for (const auto& c : g->children())
                    if (!c->destroyed() && c->name() == part) {
                        child = c.get();
                        break;
                    }
                g = child;
                rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
            }
            if (g) return g;
        }
    return nullptr;
}

// --- end of frame and scenes ------------------------------------------------------------------

void Engine::endFrame() {
    for (std::size_t i = 0; i < m_systems.size(); ++i)
        m_systems[i]->endOfFrame();
    // Before the compaction, since destroying empties slots in the lists.
    processDestroys();
    for (int s = 0; s < 3; ++s)
        compact(s);
    compactLists();
    if (m_hasPendingScene) performSceneLoad();
}

void Engine::processDestroys() {
    // onDestroy handlers may destroy more: go round until nothing is pending. (Entered again from
    // a handler, a scene loaded at once, it works on lists of its own.)
    if (m_inDestroys) {
        // The outer call is still walking m_destroyLists, so this one must not touch them.
        Engine::DestroyLists own;
        processDestroysWith(own);
        return;
    }
    m_inDestroys = true;
    processDestroysWith(m_destroyLists);
    m_inDestroys = false;
}

void Engine::processDestroysWith(DestroyLists& lists) {
    std::vector<GameObject*>& objects = lists.objects;
    std::vector<Component*>& comps = lists.components;
    // After 16 rounds, whatever handlers keep adding stays queued for the next call.
    for (int round = 0; round < 16 && (!m_destroyObjects.empty() || !m_destroyComponents.empty()); ++round) {
        // Swapped out, so a handler's destroy() fills the member queue and not the list being
        // walked.
        comps.swap(m_destroyComponents);
        for (Component* c : comps) {
            // Skip components whose object goes too (handled with the object).
            bool withObject = false;
            // Counts on isChildOf() holding for the object itself, so a component directly on a
            // pending object is skipped as well.
            for (GameObject* g : m_destroyObjects)
                if (c->gameObject().transform().isChildOf(g->transform())) withObject = true;
            if (!withObject) destroyComponentNow(c);
        }
        comps.clear();
        objects.swap(m_destroyObjects);
        // A child whose ancestor is also pending is deleted with it. Decided for all before any is
        // deleted: a deleted object must not be looked at again.
        std::vector<GameObject*>& roots = lists.roots;
        roots.clear();
        for (GameObject* g : objects) {
            bool covered = false;
            // With A, its child B and a separate C pending, the roots are A and C; B goes along
            // with A.
            for (GameObject* o : objects)
                if (o != g && g->transform().isChildOf(o->transform())) covered = true;
            if (!covered) roots.push_back(g);
        }
        for (GameObject* g : roots)
            destroyNow(g);
        roots.clear();
        objects.clear();
    }
}

void Engine::loadScene(const std::string& name) {
    // Only noted here and carried out by endFrame(). A second request in the same frame replaces
    // the first.
    m_pendingScene = name;
    m_hasPendingScene = true;
}

void Engine::loadScene(int buildIndex) {
    const auto& b = m_assets.buildScenes();
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= b.size()) {
        Log::error("no scene at build index " + std::to_string(buildIndex));
        return;
    }
    loadScene(b[static_cast<std::size_t>(buildIndex)]);
}

void Engine::performSceneLoad() {
    m_hasPendingScene = false;
    loadSceneNow(m_pendingScene);
}

bool Engine::loadSceneNow(const std::string& name) {
    makeCurrent();
    const nlohmann::json* d = m_assets.sceneDescription(name);
    // An unknown name leaves the current scene as it was.
    if (!d) {
        Log::error("unknown scene \"" + name + "\"");
        return false;
    }
    // The old scene goes first: its objects are destroyed (onDestroy runs), survivors stay.
    processDestroys();
    {
        // A copy, as handlers may change the scene's root list during the walk.
        std::vector<GameObject*> roots;
        for (const auto& r : m_activeScene->roots())
            roots.push_back(r.get());
        for (GameObject* r : roots) {
            if (!r->destroyed()) markDestroyed(*r);
        }
        for (GameObject* r : roots)
            notifyDestroy(*r);
        // Deleted only after all the handlers ran, so onDestroy can still reach other objects of
        // the old scene.
        m_activeScene->m_roots.clear();
        Transform::noteHierarchyChange();
        // Handlers may have queued objects of the old scene, and those pointers are dead now.
        m_destroyObjects.clear();
        m_destroyComponents.clear();
        for (int s = 0; s < 3; ++s)
            compact(s);
    }
    // Stays -1 for a scene that is not among the build scenes.
    int index = -1;
    const auto& b = m_assets.buildScenes();
    for (std::size_t i = 0; i < b.size(); ++i)
        if (b[i] == name) index = static_cast<int>(i);
    m_activeScene = std::make_unique<Scene>(name, index);
    m_activeScene->m_engine = this;

    LoadContext ctx;
    ctx.file = m_assets.root() + "/scenes/" + name + ".json";
    ctx.assets = &m_assets;
    // Without a usable list the error is reported, and the load goes on with an empty scene.
    const nlohmann::json* objects = nullptr;
    if (d->is_object() && d->contains("objects") && (*d)["objects"].is_array())
        objects = &(*d)["objects"];
    else
        ctx.error("", "expected {\"objects\": [object trees]}");
    std::vector<GameObject*> built;
    if (objects) {
        for (std::size_t i = 0; i < objects->size(); ++i) {
            auto g = buildTree((*objects)[i], "objects[" + std::to_string(i) + "]", ctx);
            // One bad entry costs only that tree; the others are still built.
            if (!g) continue;
            ctx.roots.push_back(g.get());
            built.push_back(adopt(std::move(g), nullptr));
        }
        // Waits until all trees exist, because a reference may name a root further down the list.
        // Waking comes later still, so awake() finds the references resolved.
        resolveDeferred(ctx);
    }
    for (GameObject* g : built)
        objectBuilt(*g);
    ++m_sceneLoads;
    // A copy, so handlers may add or remove listeners. One that throws a standard exception is
    // logged and the rest still run.
    auto listeners = m_sceneLoaded;
    for (auto& [id, fn] : listeners) {
        try {
            fn(*m_activeScene);
        } catch (const std::exception& e) {
            Log::error(std::string("scene-loaded handler: ") + e.what());
        }
    }
    return true;
}

int Engine::addSceneLoaded(SceneLoaded fn) {
    // Both kinds of listener draw from one counter, so an id is never shared between them.
    const int id = m_nextListener++;
    m_sceneLoaded.emplace_back(id, std::move(fn));
    return id;
}

void Engine::removeSceneLoaded(int id) {
    m_sceneLoaded.erase(
        std::remove_if(m_sceneLoaded.begin(), m_sceneLoaded.end(), [&](auto& p) { return p.first == id; }),
        m_sceneLoaded.end());
}

int Engine::addAppListener(AppListener fn) {
    const int id = m_nextListener++;
    m_appListeners.emplace_back(id, std::move(fn));
    return id;
}

void Engine::removeAppListener(int id) {
    for (auto it = m_appListeners.begin(); it != m_appListeners.end(); ++it)
        if (it->first == id) {
            m_appListeners.erase(it);
            return;
        }
}

void Engine::appEvent(AppEvent e) {
    makeCurrent();
    // A copy: a listener may add or remove listeners.
    const auto listeners = m_appListeners;
    for (const auto& [id, fn] : listeners)
        fn(e);
}

void Engine::shutdown() {
    // The destructor calls this too, so a second call must do nothing.
    if (m_shutDown) return;
    m_shutDown = true;
    makeCurrent();
    // The active scene goes first, so its onDestroy handlers can still reach the survivors.
    for (Scene* s : {m_activeScene.get(), m_survivors.get()}) {
        std::vector<GameObject*> roots;
        for (const auto& r : s->roots())
            roots.push_back(r.get());
        for (GameObject* r : roots)
            markDestroyed(*r);
        for (GameObject* r : roots)
            notifyDestroy(*r);
        s->m_roots.clear();
    }
    m_destroyObjects.clear();
    m_destroyComponents.clear();
    m_sceneLoaded.clear();
    // Assets and then systems go after the objects, whose handlers may still use both.
    m_assets.shutdown();
    destroyOwnedSystems();
}

} // namespace booster
