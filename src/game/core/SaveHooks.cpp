#include "game/core/SaveHooks.h"

#include "engine/core/Log.h"

namespace booster::SaveHooks {
namespace {
Hooks& current() {
    static Hooks h;
    return h;
}
bool g_warned = false;
} // namespace

Hooks install(Hooks hooks) {
    Hooks previous = current();
    current() = hooks;
    return previous;
}

bool installed() { return current().save && current().load; }

void savePlayer(ZepBooster& player) {
    if (current().save) {
        current().save(player, SaveFile);
        return;
    }
    if (!g_warned) {
        g_warned = true;
        Log::warning("no save layer in this build: progress is not written");
    }
}

LoadResult loadPlayer(ZepBooster& player) {
    if (!current().load) return LoadResult::NoFile;
    return current().load(player, SaveFile);
}

} // namespace booster::SaveHooks
