/*
 * Passes the player's saves and loads on to the pair of functions kept in the current engine's run
 * state; the pair is looked up on every call, so a swap made through install takes effect at the
 * next one.
 */
#include "game/core/SaveHooks.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace booster::SaveHooks {
namespace {
// An engine's save layer, and whether it said it has none.
struct Layer {
    Hooks hooks;
    bool warned = false;
};
} // namespace

Hooks install(Engine& engine, Hooks hooks) {
    Layer& l = engine.runState<Layer>();
    const Hooks previous = l.hooks;
    l.hooks = hooks;
    return previous;
}

bool installed(Engine& engine) {
    const Hooks& h = engine.runState<Layer>().hooks;
    // Half a pair counts as not installed, although savePlayer and loadPlayer each test just the
    // pointer they call.
    return h.save && h.load;
}

void savePlayer(ZepBooster& player) {
    Engine* e = Engine::instance();
    if (!e) return;
    Layer& l = e->runState<Layer>();
    if (l.hooks.save) {
        l.hooks.save(player, SaveFile);
        return;
    }
    if (!l.warned) {
        l.warned = true;
        Log::warning("no save layer in this build: progress is not written");
    }
}

LoadResult loadPlayer(ZepBooster& player) {
    Engine* e = Engine::instance();
    if (!e) return LoadResult::NoFile;
    const Hooks& h = e->runState<Layer>().hooks;
    if (!h.load) return LoadResult::NoFile;
    return h.load(player, SaveFile);
}

} // namespace booster::SaveHooks
