#pragma once
// The HTTP front end: the web build's files and a small JSON API over the board. It holds no state
// that matters (the database has it all, the rate limits by address are soft), so any number of
// front ends can serve one database; several on one machine can share a port (SO_REUSEPORT).
//
//   GET  /api/v1/health                      {"ok", "version"}
//   POST /api/v1/players   {"name"}          201 {"id", "token", "name"}: an anonymous player
//   PUT  /api/v1/players/me {"name"}         renames the player of the Authorization header
//   POST /api/v1/runs      a replay file     202 {"run", "status": "queued"} (200: sent before)
//   GET  /api/v1/runs/ID                     {"run", "day", "status", "reason", "distance", "rank"}
//   GET  /api/v1/runs/ID/ghost               {"run", "name", "distance", "replay"}: as the server flew it
//   GET  /api/v1/daily/DAY?top=N&player=ID   the day's board (DAY: YYYY-MM-DD or "today")
//
// Authorization: "Bearer ID.TOKEN" (the player's id and secret token, as made by POST players).
#include "game/replay/DailyRules.h"
#include "server/Database.h"
#include "server/RateLimiter.h"

#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace booster::server {

struct FrontEndOptions {
    std::string host = "127.0.0.1";
    int port = 8090;     // 0: any free port
    std::string webRoot; // the web build's folder, served at /; empty: none
    int threads = 128;   // request threads (a kept-alive connection holds one)
    // Database connections. An upload waits for its commit to reach the disk; commits of several
    // connections share that wait, so uploads grow with this (tools/server/load.sh).
    int connections = 32;
    std::size_t maxBody = 1 << 20;          // bytes of a request body
    double readRate = 100, readBurst = 200; // GETs per address and second
    double writeRate = 2, writeBurst = 30;  // runs and renames per address and second
    double joinRate = 0.2, joinBurst = 10;  // new players per address and second
    int runsPerHour = 120;                  // runs per player and hour (0: no limit)
    int daysBack = 2, daysAhead = 1;        // the board's open days around today (UTC)
    std::string version;                    // the game version runs must come from
    DailyRules::Baseline baseline;
};

class FrontEnd {
  public:
    FrontEnd(FrontEndOptions options, std::string conninfo);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Binds the port; returns it (the one chosen for port 0), or -1.
    int bind();
    // Serves until stop(); false when it could not.
    bool listen();
    void stop();

    // A valid display name: 1 to 16 of A-Z a-z 0-9 space - _ ., no space at either end or two in
    // a row.
    static bool validName(const std::string& name);

  private:
    void routes();
    FrontEndOptions m_options;
    ConnectionPool m_pool;
    std::unique_ptr<httplib::Server> m_http;
    RateLimiter m_reads, m_writes, m_joins;
    int m_socket = -1;
};

} // namespace booster::server
