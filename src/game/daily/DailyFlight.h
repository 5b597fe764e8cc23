#pragma once
// The daily flight in the game: the menu's DAILY button starts a run in the day's park (see
// DailyRules: the day's seed and park, base upgrades, the player's own skins); it is settled and
// paid as a normal run. Its replay goes to the leaderboard (LeaderboardClient) and, until the
// board has taken it, waits in the data folder. Back in the menu the board panel shows the day's
// top 10 and the player's place; RACE THE BEST flies the day's best run as the ghost.
//
// The daily flight changes the player's attributes and park for the length of the run only. The
// save file never sees that: while a daily run is on, every save is written with the player's own
// attributes and park (a wrapper around the engine's save layer).
//
// main() makes one before the replay recorder (its scene-loaded listener must set the day up
// before the recorder takes the run's start), attaches the recorder, and registers it with the
// engine (DailyFlight::of finds it). It takes part in the frame as an EngineSystem to move the
// uploads on.
#include "engine/core/Engine.h"
#include "game/core/SaveHooks.h"
#include "game/daily/LeaderboardClient.h"
#include "game/replay/DailyRules.h"
#include "game/replay/ReplayRecorder.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace booster {

class ZepBooster;

class DailyFlight final : public EngineSystem, public RecorderHooks {
  public:
    enum class Mode { Fly, Race };

    // `url`: the leaderboard (empty: runs only queue). `name`: the player's display name.
    DailyFlight(Engine& engine, std::string url, std::string name);
    ~DailyFlight() override;
    DailyFlight(const DailyFlight&) = delete;
    DailyFlight& operator=(const DailyFlight&) = delete;

    static DailyFlight* of(Engine& engine);
    void attach(ReplayRecorder& recorder) { recorder.hooks = this; }

    // The UTC day now.
    std::string today() const;
    // Loads the game scene as the day's flight; Race flies the day's best run beside the rocket.
    void start(Mode mode);
    // A daily run ended (and was queued) since the menu last asked: the menu opens the board.
    bool takeFinished();
    // The day being flown, or empty.
    const std::string& flying() const { return m_flying; }

    LeaderboardClient& client() { return m_client; }
    const LeaderboardClient& client() const { return m_client; }

    // The headless end of a run with a leaderboard: keeps the network going (no frames) until the
    // uploads in flight and the board's answer are in, at most `seconds` of wall time.
    void settle(double seconds);

    // The report's "daily" section: seed (of the day flown last, or today), submitted (runs the
    // board took this session), rank (the player's place once the board has answered, else null),
    // with day, best, queued, status and reason.
    nlohmann::json report() const;

    // RecorderHooks
    std::string dailyDay() override { return m_flying; }
    const ReplayFile* dailyGhost(std::string& caption, bool& asked) override;
    void dailyRecorded(const ReplayFile& run) override;

    void lateFrame() override { m_client.pump(); }

    // The save layer's wrapper: saves with the player's own attributes and park while a daily run
    // is on.
    static void saveThrough(ZepBooster& player, const std::string& file);

  private:
    void onSceneLoaded(Scene& scene);
    Engine& m_engine;
    LeaderboardClient m_client;
    int m_listener = 0, m_reportHandle = 0;
    SaveHooks::Hooks m_save;
    bool m_pending = false;
    Mode m_mode = Mode::Fly;
    std::string m_flying, m_lastDay;
    DailyRules::Stash m_stash;
    Ref<ZepBooster> m_player;
    bool m_finished = false;
    std::unique_ptr<ReplayFile> m_ownBest; // the player's best daily run of m_lastDay
};

} // namespace booster
