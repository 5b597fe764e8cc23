#pragma once
// A recorded run: everything that makes playing it again reach the same state to the bit, and the
// path it flew (for the record run's ghost). Stored as JSON in the data folder's replays/ folder:
//
//   {"format": 1, "gameVersion": "0.1.0", "scene": "GameScene", "enabledFrom": "StartMenuScene",
//    "screen": [720, 1280],
//    "start": {"random": [4 hex words], "time": {...the clocks...}, "input": {...}},
//    "player": {"attributes": [{"name", "step", "value"}], "selectedProps": [names],
//               "earnedProps": [names], "variables": {name: value}},
//    "frames": N, "frameTime": {"constant": dt} or {"float32le": base64 of N floats},
//    "events": [[frame, seconds, "press", x, y], ..., [frame, seconds, "touchDown", x, y, id]],
//    "appEvents": [[frame, "focusLost"]], "screenSizes": [[frame, w, h]],
//    "path": [[gameSeconds, x, y, zTotal, qx, qy, qz, qw], ...],
//    "final": {"ended": true, "distance", "pickedUp", "position": [x, y, z], "pullbackTotal"},
//    "daily": "2025-01-03", "platform": "web"}
//
// "daily" is there only for a run of the daily flight: the UTC day whose park it flew. "platform"
// is "web" for a run recorded in a browser, whose math library rounds some functions unlike the
// desktop's: such a run plays back to the bit only in the browser build.
//
// Frames count from 1, the first frame after the game scene loaded; an event's seconds are the
// real (unscaled) time since then. Positions are screen pixels from the lower-left corner. Path z
// is measured before any pull-back (z + pullbackTotal), so a path is continuous. Floats are
// written as their exact decimal value and read back to the same bits.
#include "engine/core/Engine.h"

#include <string>
#include <utility>
#include <vector>

namespace booster {

class ZepBooster;

struct ReplayFile {
    static constexpr int Format = 1;
    // What a replay may hold: some 46 hours at 60 frames a second, in a file of 256 MB.
    static constexpr long maxFrames = 10000000;
    static constexpr std::size_t maxFileBytes = 256u << 20;

    std::string gameVersion;
    std::string scene;       // the game scene the run was flown in
    std::string enabledFrom; // the scene the game enabled its assets for at start-up
    std::string daily;       // the day ("YYYY-MM-DD", UTC) of a daily flight; empty for any other run
    std::string platform;    // "web" for a run recorded in a browser; empty for the desktop
    int screenWidth = 0, screenHeight = 0;

    // State at the run's start: taken before the game's scene-load sequence ran.
    Random::State random{};
    TimeState time;
    Input::Snapshot input;

    struct Attribute {
        std::string name;
        int step = 1;
        float value = 0;
    };
    std::vector<Attribute> attributes;
    std::vector<std::string> selectedProps, earnedProps;
    std::vector<std::pair<std::string, float>> variables; // every variable of the three lists

    struct Event {
        long frame = 0;
        double time = 0;
        InputEvent event;
    };
    std::vector<Event> events;
    struct AppEvent {
        long frame = 0;
        Engine::AppEvent event = Engine::AppEvent::FocusLost;
    };
    std::vector<AppEvent> appEvents;
    struct ScreenSize {
        long frame = 0;
        int width = 0, height = 0;
    };
    std::vector<ScreenSize> screenSizes;
    std::vector<float> frameTime; // the real frame time of every frame, as the engine used it

    struct Sample {
        float time = 0; // game seconds since the run's start
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
    };
    std::vector<Sample> path;

    struct Final {
        bool ended = false; // the run ended (false: cut short)
        float distance = 0, pickedUp = 0, pullbackTotal = 0;
        Vec3 position{0};
        bool operator==(const Final& o) const; // bit for bit
    };
    Final final;

    long frames() const { return static_cast<long>(frameTime.size()); }

    std::string toJson() const;
    // False with a message naming `source` and what is wrong.
    bool parse(const std::string& text, const std::string& source, std::string& error);
    bool load(const std::string& path, std::string& error);
    // Writes atomically (a temporary file renamed over the target).
    bool save(const std::string& path, std::string& error) const;

    // Why this replay may not be played for this player, or empty: another game version, an
    // attribute above the level the player has bought (or worth more than theirs), a prop they
    // neither earned nor have selected.
    std::string refusal(const ZepBooster& player, const std::string& version) const;
    // The version part of refusal() alone.
    std::string versionRefusal(const std::string& version) const;

    // Takes the player's attributes, props and variables (at the run's start).
    void capturePlayer(const ZepBooster& player);
    // Gives the player the recorded attributes, props and variables. False with a message when a
    // name is unknown.
    bool applyPlayer(ZepBooster& player, std::string& error) const;
};

} // namespace booster
