/*
 * Holds the server's SQL, brings the schema up to date and lends out database connections.
 * migrate() does its work in one transaction under a lock shared by the starting processes. The
 * pool opens connections lazily: lease() hands out an idle one or opens a new one, with the
 * statements prepared, and the Lease's destructor gives it back. The mutex guards the idle list
 * and the count of unopened slots, and the condition variable wakes one waiter whenever a slot
 * comes free.
 */
#include "server/Database.h"

#include <chrono>

namespace booster::server {

namespace {

// Each statement the server runs, by name.
const char* const kStatements[][2] = {
    {"player_insert", "INSERT INTO players (id, token_hash, name) VALUES ($1, decode($2, 'hex'), $3)"},
    {"player_auth", "SELECT encode(token_hash, 'hex'), name FROM players WHERE id = $1"},
    {"player_rename", "UPDATE players SET name = $2 WHERE id = $1"},
    // One more submission in the player's current hour (a new hour starts the count again).
    {"player_count_submission",
     "UPDATE players SET "
     "window_count = CASE WHEN window_start <= now() - interval '1 hour' THEN 1 ELSE window_count + 1 END, "
     "window_start = CASE WHEN window_start <= now() - interval '1 hour' THEN now() ELSE window_start END "
     "WHERE id = $1 RETURNING window_count"},
    {"run_insert", "INSERT INTO runs (player_id, day, content_hash, replay) "
                   "VALUES ($1, $2::date, decode($3, 'hex'), $4) "
                   "ON CONFLICT (day, content_hash) DO NOTHING RETURNING id"},
    {"run_by_hash",
     "SELECT id, player_id, status FROM runs WHERE day = $1::date AND content_hash = decode($2, 'hex')"},
    {"run_get", "SELECT id, player_id, day::text, status, reason, distance FROM runs WHERE id = $1"},
    {"run_flown", "SELECT r.flown, p.name, r.distance FROM runs r JOIN players p ON p.id = r.player_id "
                  "WHERE r.id = $1 AND r.status = 'ranked'"},
    {"board_top", "SELECT b.run_id, p.name, b.distance FROM board b JOIN players p ON p.id = b.player_id "
                  "WHERE b.day = $1::date ORDER BY b.distance DESC, b.reached_at, b.run_id LIMIT $2"},
    {"board_count", "SELECT count(*) FROM board WHERE day = $1::date"},
    // The player's best of the day, its rank (ties go to who reached it first) and the distance of
    // the place above it.
    {"board_player",
     "WITH me AS (SELECT distance, reached_at, run_id FROM board WHERE day = $1::date AND player_id = $2), "
     "ahead AS (SELECT b.distance FROM board b, me WHERE b.day = $1::date AND (b.distance > me.distance OR "
     "(b.distance = me.distance AND (b.reached_at, b.run_id) < (me.reached_at, me.run_id)))) "
     "SELECT me.distance, me.run_id, (SELECT count(*) FROM ahead) + 1, (SELECT min(distance) FROM ahead) "
     "FROM me"},
    {"job_claim", "SELECT id, replay, player_id, day::text FROM runs WHERE status = 'queued' "
                  "ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED"},
    {"job_same_flight", "SELECT id FROM runs WHERE day = $1::date AND final_hash = decode($2, 'hex') "
                        "AND status = 'ranked'"},
    {"job_rank", "UPDATE runs SET status = 'ranked', distance = $2, picked_up = $3, frames = $4, "
                 "final_hash = decode($5, 'hex'), flown = $6, verified_at = now() WHERE id = $1"},
    {"job_refuse", "UPDATE runs SET status = 'refused', reason = $2, verified_at = now() WHERE id = $1"},
    {"board_upsert",
     "INSERT INTO board (day, player_id, run_id, distance, reached_at) "
     "VALUES ($1::date, $2, $3, $4, now()) ON CONFLICT (day, player_id) DO UPDATE SET "
     "run_id = excluded.run_id, distance = excluded.distance, reached_at = excluded.reached_at "
     "WHERE excluded.distance > board.distance"},
};

// Taken by every process that migrates, for the length of its migration transaction.
constexpr long kMigrationLock = 0x426f6f73746572; // "Booster"

} // namespace

// Everything runs in one transaction: if a migration throws, `w` is destroyed without a commit,
// and the earlier migrations of this call are rolled back with it.
int migrate(pqxx::connection& c) {
    pqxx::work w(c);
    // Taken before the table is created or read, so that a second process waits here and then sees
    // the rows the first one committed. PostgreSQL releases this kind of lock itself when the
    // transaction ends, by commit or by rollback.
    w.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
    w.exec("CREATE TABLE IF NOT EXISTS schema_migrations (version integer PRIMARY KEY, name text NOT NULL, "
           "applied_at timestamptz NOT NULL DEFAULT now())");
    int applied = 0;
    for (const Migration& m : migrations()) {
        if (!w.exec_params("SELECT 1 FROM schema_migrations WHERE version = $1", m.version).empty()) continue;
        w.exec(m.sql);
        // Recorded in the same transaction as the migration's own SQL, so the version row and the
        // schema change appear together or not at all.
        w.exec_params("INSERT INTO schema_migrations (version, name) VALUES ($1, $2)", m.version, m.name);
        ++applied;
    }
    w.commit();
    return applied;
}

void prepare(pqxx::connection& c) {
    for (const auto& s : kStatements)
        c.prepare(s[0], s[1]);
}

// No connection is opened here; `size` only sets how many slots lease() may still fill.
ConnectionPool::ConnectionPool(std::string conninfo, int size)
    : m_conninfo(std::move(conninfo)), m_unopened(size) {}

// Preparing belongs to opening, since PostgreSQL keeps prepared statements per connection; one
// without them would fail at the first statement run by name.
std::unique_ptr<pqxx::connection> ConnectionPool::open() {
    auto c = std::make_unique<pqxx::connection>(m_conninfo);
    prepare(*c);
    return c;
}

// Idle, lent and unopened slots add up to the pool's size, and each path below keeps that sum.
// With size 2, the first lease takes m_unopened from 2 to 1; once returned, that connection is
// idle and the next lease takes it rather than opening the second.
ConnectionPool::Lease ConnectionPool::lease() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_free.wait(lock, [this] { return !m_idle.empty() || m_unopened > 0; });
    if (!m_idle.empty()) {
        std::unique_ptr<pqxx::connection> c = std::move(m_idle.back());
        m_idle.pop_back();
        // Connecting can take long, so the mutex is let go first and other threads can lease and
        // return meanwhile.
        lock.unlock();
        if (!c->is_open()) {
            try {
                c = open();
            } catch (...) {
                std::lock_guard<std::mutex> relock(m_mutex);
                // The reopening failed, so this slot is counted as unopened again and a waiter is
                // woken to try it. Without this the pool would shrink by one at each failure.
                ++m_unopened;
                m_free.notify_one();
                throw;
            }
        }
        return Lease(*this, std::move(c));
    }
    // The slot is claimed while the mutex is still held, so two threads cannot both open the last
    // one.
    --m_unopened;
    lock.unlock();
    try {
        return Lease(*this, open());
    } catch (...) {
        std::lock_guard<std::mutex> relock(m_mutex);
        ++m_unopened;
        m_free.notify_one();
        throw;
    }
}

ConnectionPool::Lease::~Lease() {
    // A Lease that was moved from holds no connection and has nothing to give back.
    if (!m_c) return;
    std::lock_guard<std::mutex> lock(m_pool.m_mutex);
    // A connection that closed while lent is not put back: it is destroyed with the Lease, and its
    // slot counts as unopened.
    if (m_c->is_open())
        m_pool.m_idle.push_back(std::move(m_c));
    else
        ++m_pool.m_unopened;
    m_pool.m_free.notify_one();
}

} // namespace booster::server
