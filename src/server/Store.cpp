/*
 * Turns the prepared statements into operations on players, runs and the day's board, each in a
 * transaction of its own on the connection passed in. The writing calls keep their changes only by
 * an explicit commit: leaving earlier rolls back whatever the transaction did. submitRun puts a
 * run in the queue and notifies the workers, and runInfo, flownRun and board read runs and
 * standings back. Results are read by column position, so a change to a statement's column order
 * must be matched here.
 */
#include "server/Store.h"

#include "server/Crypto.h"

#include <cstdlib>

namespace booster::server {

namespace {
double real(const pqxx::field& f) {
    return std::strtod(f.c_str(), nullptr);
}
} // namespace

// The token itself goes out only in the returned value, since the insert gets its hash. Nothing is
// returned unless the commit succeeded, because a failure throws first.
NewPlayer createPlayer(pqxx::connection& c, const std::string& name) {
    NewPlayer p{randomHex(16), randomHex(32)};
    pqxx::work w(c);
    w.exec_prepared("player_insert", p.id, sha256Hex(p.token), name);
    w.commit();
    return p;
}

bool authenticate(pqxx::connection& c, const std::string& id, const std::string& token) {
    pqxx::read_transaction w(c);
    const pqxx::result r = w.exec_prepared("player_auth", id);
    // An unknown id gives no row and fails before the comparison; otherwise the stored hash is
    // compared with the hash of the token sent.
    return !r.empty() && sameSecret(r[0][0].c_str(), sha256Hex(token));
}

void renamePlayer(pqxx::connection& c, const std::string& id, const std::string& name) {
    pqxx::work w(c);
    w.exec_prepared("player_rename", id, name);
    w.commit();
}

Submission submitRun(pqxx::connection& c, const std::string& player, const std::string& day,
                     const std::string& contentHash, const std::string& replay, int perHour) {
    Submission s;
    pqxx::work w(c);
    // A file sent again (an upload whose answer was lost) is answered as before, within the limit
    // or not.
    if (const pqxx::result old = w.exec_prepared("run_by_hash", day, contentHash); !old.empty()) {
        s.run = old[0][0].as<long>();
        s.status = old[0][2].c_str();
        s.outcome = old[0][1].c_str() == player ? Submission::Outcome::Again : Submission::Outcome::Taken;
        return s;
    }
    if (perHour > 0) {
        const pqxx::result n = w.exec_prepared("player_count_submission", player);
        // The comparison is strict: with perHour 120, a count of 120 passes and 121 is refused. No
        // row at all is refused as well.
        if (n.empty() || n[0][0].as<int>() > perHour) {
            w.commit(); // the refused attempt counts too
            s.outcome = Submission::Outcome::TooMany;
            return s;
        }
    }
    const pqxx::result id = w.exec_prepared("run_insert", player, day, contentHash, replay);
    if (id.empty()) { // sent by someone else a moment ago
        // The abort also undoes the count taken above, and it has to come first because a
        // connection holds one transaction at a time. The new transaction then looks up the row
        // that won; if there is none, the answer is Taken with run 0.
        w.abort();
        pqxx::read_transaction r(c);
        const pqxx::result old = r.exec_prepared("run_by_hash", day, contentHash);
        s.run = old.empty() ? 0 : old[0][0].as<long>();
        s.outcome = !old.empty() && old[0][1].c_str() == player ? Submission::Outcome::Again
                                                                : Submission::Outcome::Taken;
        s.status = old.empty() ? "queued" : old[0][2].c_str();
        return s;
    }
    // PostgreSQL delivers a notification at commit, so a worker woken by it can already see the
    // new row.
    w.exec("NOTIFY runs_queued");
    w.commit();
    s.run = id[0][0].as<long>();
    s.status = "queued";
    return s;
}

std::optional<nlohmann::json> runInfo(pqxx::connection& c, long run) {
    pqxx::read_transaction w(c);
    const pqxx::result r = w.exec_prepared("run_get", run);
    if (r.empty()) return std::nullopt;
    nlohmann::json j{{"run", r[0][0].as<long>()}, {"day", r[0][2].c_str()}, {"status", r[0][3].c_str()}};
    j["reason"] = r[0][4].is_null() ? nlohmann::json() : nlohmann::json(r[0][4].c_str());
    j["distance"] = r[0][5].is_null() ? nlohmann::json() : nlohmann::json(real(r[0][5]));
    j["rank"] = nullptr;
    if (j["status"] == "ranked") {
        const pqxx::result me = w.exec_prepared("board_player", r[0][2].c_str(), r[0][1].c_str());
        // The board names one run for the player, so a ranked run that is not that one keeps a
        // null rank.
        if (!me.empty() && me[0][1].as<long>() == run) j["rank"] = me[0][2].as<long>();
    }
    return j;
}

std::optional<Flown> flownRun(pqxx::connection& c, long run) {
    pqxx::read_transaction w(c);
    const pqxx::result r = w.exec_prepared("run_flown", run);
    if (r.empty() || r[0][0].is_null()) return std::nullopt;
    return Flown{r[0][0].c_str(), r[0][1].c_str(), real(r[0][2])};
}

nlohmann::json board(pqxx::connection& c, const std::string& day, int top, const std::string& player) {
    pqxx::read_transaction w(c);
    nlohmann::json j{{"day", day}};
    j["players"] = w.exec_prepared("board_count", day)[0][0].as<long>();
    j["top"] = nlohmann::json::array();
    long rank = 0;
    for (const pqxx::row& row : w.exec_prepared("board_top", day, top))
        j["top"].push_back({{"rank", ++rank},
                            {"name", row[1].c_str()},
                            {"distance", real(row[2])},
                            {"run", row[0].as<long>()}});
    j["you"] = nullptr;
    if (!player.empty()) {
        const pqxx::result me = w.exec_prepared("board_player", day, player);
        if (!me.empty()) {
            nlohmann::json you{
                {"rank", me[0][2].as<long>()}, {"best", real(me[0][0])}, {"run", me[0][1].as<long>()}};
            you["next"] = nullptr;
            if (!me[0][3].is_null()) {
                const double next = real(me[0][3]);
                // For a player ranked 4 with 950 and a next distance of 1000, this gives rank 3,
                // distance 1000 and gap 50. With no next distance, "next" stays null.
                you["next"] = {
                    {"rank", me[0][2].as<long>() - 1}, {"distance", next}, {"gap", next - real(me[0][0])}};
            }
            j["you"] = you;
        }
    }
    return j;
}

} // namespace booster::server
