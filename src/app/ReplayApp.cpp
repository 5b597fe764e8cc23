/*
 * Decides whether a recorded run may be played and, if so, moves the game's data folder to a
 * temporary one. The cheap version check comes first; when it passes, a short-lived engine on null
 * backends loads the player's own progress to compare with the replay. That must happen before
 * cfg.dataDir is changed, or the check would see an empty folder.
 */
#include "app/ReplayApp.h"

#include "game/core/ZepBooster.h"
#include "game/feedback/GameServices.h"
#include "game/replay/ReplayPlayer.h"
#include "platform/null/NullBackends.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace booster::app {

int prepareReplay(const Options& opt, const std::string& version, EngineConfig& cfg, ReplayFile& replay,
                  std::string& scratch) {
    std::string error;
    if (!replay.load(opt.replay, error)) {
        std::fprintf(stderr, "booster: %s\n", error.c_str());
        return ReplayUnreadable;
    }
    std::string why = replay.versionRefusal(version);
    if (why.empty()) {
        // The player's progress as the game would load it.
        Engine check(cfg);
        installNullBackends(check);
        installGameServices(check);
        check.loadData();
        check.enableAssets(check.buildScenes().empty() ? std::string() : check.buildScenes().front());
        if (ZepBooster* player = ReplayPlayer::findPlayer(check))
            why = replay.refusal(*player, version);
        else
            why = "the game's data has no player";
        check.shutdown();
    }
    if (!why.empty()) {
        std::fprintf(stderr, "booster: cannot play the replay %s: %s\n", opt.replay.c_str(), why.c_str());
        return ReplayRefused;
    }
    // mkdtemp replaces the X's in place, so the template must be a writable string.
    std::string tmpl = (std::filesystem::temp_directory_path() / "booster-replay-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        std::fprintf(stderr, "booster: cannot make a temporary folder to play the replay in\n");
        return ReplayRefused;
    }
    scratch = tmpl;
    cfg.dataDir = scratch;
    return 0;
}

void removeScratch(const std::string& scratch) {
    if (scratch.empty()) return;
    // Passing an error code keeps a failed removal from throwing; the folder is then left behind.
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
}

} // namespace booster::app
