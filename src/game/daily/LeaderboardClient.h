#pragma once
// The game's side of the daily flight's leaderboard (booster-server's JSON API), over the engine's
// HttpService, so nothing here waits on the network: requests go out, answers come back on the
// frame loop, and pump() moves the work on once a frame.
//
// Runs to upload wait as files in the data folder's daily/queue/ until the board has taken them,
// across restarts: a run flown offline goes up at the next start with a server. The player's
// anonymous id and secret token, made by the server at the first upload, are kept in
// daily/player.json (readable by the user only). A run the server refuses moves to
// daily/refused/ with the reason beside it; one another player sent is dropped.
#include "engine/services/HttpService.h"
#include "game/core/ReplayFile.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace booster {

class Engine;

class LeaderboardClient {
  public:
    // `url`: the server ("http://host:port"; empty: offline, runs only queue). `folder`: the data
    // folder's daily/. `name`: the name the player chose (settings.json's playerName); a player who
    // chose none (or one the board would not take) joins as PILOT and four digits. A chosen name
    // that differs from the board's is sent as a rename.
    LeaderboardClient(Engine& engine, std::string url, std::string folder, std::string name);

    const std::string& url() const { return m_url; }
    bool online() const { return !m_url.empty(); }

    // Queues a finished daily run for upload (a file in daily/queue/).
    void enqueue(const ReplayFile& run);
    std::size_t queued() const { return m_queue.size(); }

    // Asks for `day`'s board (top 10 and the player's place) as soon as nothing is ahead of it.
    void requestBoard(const std::string& day);
    // The last answer for the board, {"day", "players", "top", "you", ...}, or null.
    const nlohmann::json& board() const { return m_board; }
    // Grows with every board answer, so that a panel redraws only when it changed.
    int boardVersion() const { return m_boardVersion; }

    // The day's best run as the server flew it, for RACE THE BEST (fetched after the board named
    // it); none until it has come.
    const ReplayFile* bestGhost() const { return m_ghost.get(); }
    const std::string& bestGhostCaption() const { return m_ghostCaption; }

    // Advances the uploads, polls and board requests. Called once a frame.
    void pump();
    // Something is on its way or due now (an upload, a run waiting for its verdict, a board asked
    // for). False once offline: a failed request waits for its retry time.
    bool busy() const;
    // The last request failed to reach the server (no network, the server down or refusing).
    bool unreachable() const { return m_unreachable; }

    // Runs the board took this session (status 2xx), and the last one's verdict.
    int submitted() const { return m_submitted; }
    const std::string& lastStatus() const { return m_lastStatus; }
    const std::string& lastReason() const { return m_lastReason; }
    const std::string& playerId() const { return m_id; }

  private:
    using Clock = std::chrono::steady_clock;
    void send(HttpRequest r, HttpService::Callback done);
    void loadIdentity();
    void saveIdentity();
    void scanQueue();
    void join();
    void rename();
    void upload();
    void pollRun();
    void fetchBoard();
    void fetchGhost(long run, const std::string& caption);
    void failed(const HttpResponse& r);
    std::string auth() const;
    void persist();

    Engine& m_engine;
    std::string m_url, m_folder, m_name;
    std::string m_id, m_token, m_serverName;
    std::vector<std::string> m_queue; // files of daily/queue/, oldest first
    bool m_requesting = false;        // one request at a time
    Clock::time_point m_retryAt{};
    int m_failures = 0;
    bool m_unreachable = false;
    long m_pendingRun = 0; // uploaded, verdict not yet in
    int m_polls = 0;
    Clock::time_point m_pollAt{};
    std::string m_boardDay;
    bool m_boardWanted = false;
    nlohmann::json m_board;
    int m_boardVersion = 0;
    long m_ghostRun = 0;
    std::unique_ptr<ReplayFile> m_ghost;
    std::string m_ghostCaption;
    int m_submitted = 0;
    std::string m_lastStatus, m_lastReason;
};

} // namespace booster
