#pragma once
// The player's options that the save file has no field for: vibration, camera shake, full screen,
// the record run's ghost, the 3D scene's resolution and the daily flight's leaderboard. The
// volumes and mute flags stay in SoundOptions, inside the save file.
//
// They live in the persistent data folder as a small JSON object,
//     {"vibration": true, "cameraShake": true, "fullscreen": false, "ghost": true,
//      "sceneResolution": "auto", "leaderboard": "http://127.0.0.1:8090", "playerName": "ACE"}
// replaced atomically on every write. A missing file gives the defaults; a damaged one (not
// JSON, not an object, a member of the wrong type) or one that cannot be read (permission denied,
// a link that loops, not a regular file) gives the defaults with one warning line and is
// overwritten at the next write. Members the game does not know are ignored.
//
// main() owns the settings and registers them with the engine (setService<GameSettings>); game
// code asks through current(), and without registered settings every option is at its default.
#include "engine/services/ScreenService.h"

#include <string>

namespace booster {

class GameSettings {
  public:
    static constexpr const char* FileName = "settings.json";

    bool vibration = true;   // Vibration patterns and gamepad rumble
    bool cameraShake = true; // the camera's impact, boost and speed shakes (the follow stays)
    bool fullscreen = false; // desktop only
    bool ghost = true;       // the record run's ghost in later runs
    // "auto", "full" or "low" in the file; the screen serves it where it has more pixels than points.
    SceneResolution sceneResolution = SceneResolution::Auto;
    // The daily flight's leaderboard ("http://host:port"; empty: none, daily runs wait in the data
    // folder) and the name the player shows on it (empty: one is made up). Written only when set.
    std::string leaderboard;
    std::string playerName;

    // Reads `path`. False when the file is missing or damaged; the options are then the defaults.
    bool load(const std::string& path);
    // Writes the options to `path` atomically; false with a log line when it cannot.
    bool save(const std::string& path) const;
    // Where the engine's settings live: the persistent data folder followed by FileName.
    static std::string defaultPath();
    // load(defaultPath()) / save(defaultPath()).
    bool load() { return load(defaultPath()); }
    bool save() const { return save(defaultPath()); }

    // The settings registered with the running engine, or none.
    static GameSettings* current();
    static bool vibrationOn();
    static bool cameraShakeOn();
    static bool ghostOn();

    // The file's names of the scene resolutions, and back (false for a name that is none of them).
    static const char* nameOf(SceneResolution r);
    static bool fromName(const std::string& name, SceneResolution& out);
};

} // namespace booster
