#pragma once
// One run of the game as both front ends start it, the desktop executable (main.cpp) and the page
// (WebMain.cpp): the engine with the game's services, the player's settings and the local
// services, the input script, the run recorder or the replay player, the first scene, the frame
// figures and the run report. A front end adds its platform and drives the frames its own way (a
// loop paced by vsync, the browser's animation frames); everything else happens here, once, so
// that the two start the same game.
//
//     app::GameSession game(opt, cfg, BOOSTER_VERSION);
//     app::Failure failed;
//     if (!game.prepare(failed)) return failed.status;      // engine, services, settings, script
//     game.setPlatform(createSdlPlatform(game.engine(), game.platformOptions(), error));
//     if (!game.start(failed)) return failed.status;        // data, first scene
//     while (game.running() && platform->pumpEvents(game.engine())) {
//         game.frame(dt);
//         platform->present();
//     }
//     nlohmann::json report = game.finish();                 // recorder, report, shut-down
#include "app/FrameStats.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "game/core/GameSettings.h"
#include "game/core/ReplayFile.h"
#include "platform/PlatformFactory.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace booster {
class DailyFlight;
class EngineSystem;
class HttpService;
class ReplayPlayer;
class ReplayRecorder;
struct LocalServices;
} // namespace booster

namespace booster::app {

class BotPlayer;

// Why the game cannot start: the exit status, and the message for the player (empty when it has
// been told already).
struct Failure {
    int status = 0;
    std::string message;
};

// The platform's HTTP client for the daily flight's leaderboard (libcurl on the desktop, fetch in
// the page): the service, and the engine system that hands its answers to the game.
struct HttpClient {
    std::unique_ptr<HttpService> service;
    EngineSystem* system = nullptr;
};

class GameSession {
  public:
    GameSession(Options options, EngineConfig config, std::string version);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Reads a --replay (and checks it against the player's progress), makes the engine, gives it
    // the game's services, the player's settings (settings.json in the data folder) and the local
    // ad, analytics and attribution services, sets up a --bot and loads the input script. False
    // with `failed`.
    bool prepare(Failure& failed);

    // The platform's options as the command line and the settings ask for them.
    PlatformOptions platformOptions() const;
    // Takes the platform (made for engine()); it goes before the engine does. A headless run has
    // none.
    void setPlatform(std::unique_ptr<Platform> platform);

    // Loads the authored data (data with errors does not run), picks the first scene, sets up the
    // recorder or the replay, enables the assets and loads the first scene. False with `failed`.
    bool start(Failure& failed);

    // False once the run is over: its --frames or --seconds are done, the replay has played, the
    // --bot is done, or the game asked to quit.
    bool running() const;
    // One frame of real time `dt` (s): the bot's and the script's input, then the engine's frame,
    // timed for the frame figures. A replay plays its recorded frame time instead (replayFrameTime()).
    void frame(double dt);
    double replayFrameTime() const;
    bool replaying() const { return m_player != nullptr; }

    // The run report as it stands (the report sections of the game, the frame figures, whether
    // the run saves).
    nlohmann::json report() const;
    // Ends the run: the recorder writes a run cut short, a headless run gives the daily flight's
    // uploads up to 30 s, the report is taken, the engine shuts down (the game saves), whether the
    // progress is saved and the replay's result are told. Returns the report, with the log's
    // counts and the saving status as they are after the shut-down.
    nlohmann::json finish();
    // After finish(): the exit status the run ends with (1 for a replay that missed its state, or
    // when the last save could not be written).
    int exitStatus() const { return m_exitStatus; }

    // The frame figures are those of the current scene only (the page's live report).
    bool statsPerScene = false;
    // Makes the leaderboard's HTTP client when a board is set (--leaderboard, else the settings'
    // "leaderboard"); none: the daily runs only queue.
    std::function<HttpClient()> makeHttp;
    // Written into every replay as where it was flown ("web" in a browser; empty: the desktop).
    std::string recordedOn;
    // When the program started (the report's startup.firstFrameMs counts from it); by default when
    // the session was made.
    std::chrono::steady_clock::time_point launchedAt = std::chrono::steady_clock::now();

    Engine& engine() { return *m_engine; }
    Platform* platform() { return m_platform.get(); }
    const Options& options() const { return m_options; }
    const EngineConfig& config() const { return m_config; }
    GameSettings& settings() { return m_settings; }
    // Not empty when this run saves nothing, with the reason (also logged and said on screen).
    const std::string& notSaving() const { return m_notSaving; }

  private:
    using Clock = std::chrono::steady_clock;

    Options m_options;
    EngineConfig m_config;
    std::string m_version;
    ReplayFile m_replay;
    std::string m_replayScratch;
    std::unique_ptr<Engine> m_engine;
    GameSettings m_settings;
    std::unique_ptr<LocalServices> m_local;
    InputScript m_script;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<ReplayPlayer> m_player;
    std::unique_ptr<ReplayRecorder> m_recorder;
    std::unique_ptr<BotPlayer> m_bot;
    HttpClient m_http;
    std::unique_ptr<DailyFlight> m_daily;
    std::vector<std::string> m_scenesLoaded; // every scene in the order it was loaded
    std::string m_notSaving;
    FrameStats m_stats;
    bool m_started = false;
    Clock::time_point m_previousStart;
    int m_statsScene = -1;
    double m_pausedTime = 0;    // --seconds counts time spent paused as it passes
    double m_firstFrameMs = -1; // from launchedAt to the end of the first frame's engine work
    bool m_finished = false;
    int m_exitStatus = 0;
};

} // namespace booster::app
