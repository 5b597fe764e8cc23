#pragma once
// The board's queries, one transaction each, on a connection of the pool (prepared statements of
// Database.cpp only).
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include <optional>
#include <string>

namespace booster::server {

struct NewPlayer {
    std::string id;    // 32 hexadecimal digits, public
    std::string token; // 64 hexadecimal digits, secret: the server keeps only its SHA-256
};
NewPlayer createPlayer(pqxx::connection& c, const std::string& name);
// True when `id` is a player whose token's SHA-256 is that of `token`.
bool authenticate(pqxx::connection& c, const std::string& id, const std::string& token);
void renamePlayer(pqxx::connection& c, const std::string& id, const std::string& name);

struct Submission {
    enum class Outcome {
        Queued,  // a new run, waiting for a worker
        Again,   // this player sent this file before: the same run
        Taken,   // another player sent this file before
        TooMany, // over the player's submissions an hour
    };
    Outcome outcome = Outcome::Queued;
    long run = 0;
    std::string status; // of the run (Queued, Again)
};
// Stores a run whole (one statement inside one transaction) and wakes the workers. `perHour`:
// the player's limit of submissions an hour (0: none).
Submission submitRun(pqxx::connection& c, const std::string& player, const std::string& day,
                     const std::string& contentHash, const std::string& replay, int perHour);

// {"run", "day", "status", "reason", "distance", "rank"} or none.
std::optional<nlohmann::json> runInfo(pqxx::connection& c, long run);
// The server's own replay of a ranked run, with its player's name and distance, or none.
struct Flown {
    std::string replay, name;
    double distance = 0;
};
std::optional<Flown> flownRun(pqxx::connection& c, long run);

// The day's board: {"day", "players", "top": [{"rank", "name", "distance", "run"}],
// "you": {"rank", "best", "run", "next": {"rank", "distance", "gap"} or null} or null}.
nlohmann::json board(pqxx::connection& c, const std::string& day, int top, const std::string& player);

} // namespace booster::server
