#pragma once
// Plays a recorded run again: gives the player the recorded attributes, props and variables, puts
// the engine's random numbers, clocks and input back where they were when the run began (at the
// same point of the game scene's load as the recorder took them), then feeds every frame its
// recorded frame time, input events, application events and screen size, up to the recorded last
// frame. After that frame's late updates it compares the run's state (distance, money picked up,
// the rocket's position, the pull-back) with the recorded one, bit for bit.
//
// Construct it before the engine enables its assets (its scene-loaded listener must run before the
// game's scene-load sequence); call applyPlayer() once the assets are enabled and before the game
// scene is loaded; then, for every frame, take dt = frameTime() first, then call beforeFrame() and
// engine.frame(dt) (beforeFrame() moves on to the next frame's time).
#include "engine/core/Engine.h"
#include "game/core/ReplayFile.h"

#include <string>

namespace booster {

class ZepBooster;
class ParkLevelManager;

class ReplayPlayer final : public EngineSystem {
  public:
    ReplayPlayer(Engine& engine, ReplayFile replay);
    ~ReplayPlayer() override;
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    const ReplayFile& replay() const { return m_replay; }
    // The player registry of the engine's data, or none.
    static ZepBooster* findPlayer(Engine& engine);

    // False with a message when the data lacks a recorded name.
    bool applyPlayer(std::string& error);
    // Queues the next frame's input (dropping anything else queued) and application events and
    // sets its screen size. Only while !done().
    void beforeFrame();
    // The recorded frame time of the next frame.
    double frameTime() const;
    bool done() const { return m_frame >= m_replay.frames(); }
    bool started() const { return m_started; }
    long framesPlayed() const { return m_frame; }

    void lateFrame() override;

    // The state after the recorded last frame (set once it has been played).
    const ReplayFile::Final& reached() const { return m_reached; }
    bool matches() const { return m_finished && m_reached == m_replay.final; }
    // The path this playback flew, sampled as the recorder samples a run (10 a second and the last
    // pose), when recordPath was set before the game scene loaded: what a leaderboard shows as the
    // run's ghost, made by its own flight rather than taken from the file.
    bool recordPath = false;
    const std::vector<ReplayFile::Sample>& path() const { return m_path; }
    nlohmann::json report() const;

  private:
    void onSceneLoaded(Scene& scene);

    Engine& m_engine;
    ReplayFile m_replay;
    int m_listener = 0, m_reportHandle = 0;
    bool m_started = false, m_finished = false;
    long m_frame = 0; // frames begun
    std::size_t m_nextEvent = 0, m_nextApp = 0, m_nextSize = 0;
    int m_lastSizeW = 0, m_lastSizeH = 0;
    ReplayFile::Final m_reached;
    std::vector<ReplayFile::Sample> m_path;
    long m_nextSample = 0;
    void samplePath();
    Ref<ZepBooster> m_player;
    Ref<ParkLevelManager> m_level;
};

} // namespace booster
