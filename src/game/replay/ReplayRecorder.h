#pragma once
// Records every run flown in the game scene (build index 1) into the data folder's replays/
// folder: replays/last.json for the latest run and replays/best.json for the farthest one. A run
// is written when the HUD ends it and, when it is cut short (the scene left, the game closed), by
// finish() or when the next scene loads. Demo runs record nothing.
//
// It also puts the record run's ghost (RecordGhost) into every later run while showGhost is set
// (--no-ghost) and the settings (GameSettings::ghost, the settings panel's switch) allow it.
//
// Construct it before the engine enables its assets: its scene-loaded listener must run before
// the game manager's scene-load sequence, which is where a run starts drawing random numbers.
// It takes part in the frame as an EngineSystem: after the late updates it stores the frame's
// time, the input events the frame applied and a path sample, and looks for the run's end.
#include "engine/core/Engine.h"
#include "engine/core/Report.h"
#include "game/core/ReplayFile.h"

#include <memory>
#include <string>

namespace booster {

class GameManagerMaster;
class IngameUIManager;
class ZepBooster;
class ParkLevelManager;

// What a mode that flies runs of its own (the daily flight) decides about the runs recorded.
class RecorderHooks {
  public:
    virtual ~RecorderHooks() = default;
    // The day of the daily flight that begins now, or empty for a normal run.
    virtual std::string dailyDay() = 0;
    // The ghost of a daily run (none: no ghost) and its label; `asked` when the player asked for
    // it (a race), which shows it even with the record ghost switched off in the settings.
    virtual const ReplayFile* dailyGhost(std::string& caption, bool& asked) = 0;
    // A daily run was recorded (also one cut short: run.final.ended tells).
    virtual void dailyRecorded(const ReplayFile& run) = 0;
};

class ReplayRecorder final : public EngineSystem {
  public:
    // `version`: the game's version, written into each replay. `enabledFrom`: the scene the game
    // enabled its assets for.
    ReplayRecorder(Engine& engine, std::string version, std::string enabledFrom);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    bool showGhost = true; // the record run's ghost in later runs
    // Daily runs are told to the hooks and never become the record run's ghost (replays/best.json).
    RecorderHooks* hooks = nullptr;
    std::string platform; // written into every replay ("web" in a browser)

    // Writes the run in progress, if any, as cut short. Called when the game exits, before the
    // engine shuts down.
    void finish();

    void lateFrame() override;

    // The file last written, relative to the data folder ("replays/last.json"), or empty.
    const std::string& recorded() const { return m_recorded; }
    std::size_t events() const { return m_events; }
    bool recording() const { return m_active; }
    // The report's replay section: recorded, events, and ghost (runs that had one).
    nlohmann::json report() const;

    static constexpr const char* Folder = "replays";
    static constexpr long SamplesPerSecond = 10; // path samples per second of game time

  private:
    void onSceneLoaded(Scene& scene);
    void begin(Scene& scene);
    void end(bool ended);
    void spawnGhost();
    void spawnGhost(const ReplayFile& run, const std::string& caption);
    void loadBest();

    Engine& m_engine;
    std::string m_version, m_enabledFrom;
    int m_listener = 0, m_appListener = 0, m_reportHandle = 0;
    bool m_active = false;
    ReplayFile m_run;
    Ref<ZepBooster> m_player;
    Ref<GameManagerMaster> m_gameManager;
    Ref<ParkLevelManager> m_level;
    Ref<IngameUIManager> m_hud;
    double m_startTime = 0, m_startUnscaled = 0;
    long m_nextSample = 0;
    int m_lastW = 0, m_lastH = 0;
    std::string m_recorded;
    std::size_t m_events = 0;
    int m_ghosts = 0; // runs that had a ghost
    // The best run so far, for the ghost: loaded from replays/best.json on first need.
    bool m_bestLoaded = false;
    std::unique_ptr<ReplayFile> m_best;
};

} // namespace booster
