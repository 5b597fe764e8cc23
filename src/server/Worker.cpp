/*
 * Settles queued runs one at a time, each within a single transaction that stays open for the
 * whole flight. run() drains the queue through settleOne, then waits for a notification or one
 * second. An exception from the database or the verifier abandons the transaction and the
 * connection, and the loop starts again with new ones.
 */
#include "server/Worker.h"

#include "server/Database.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace booster::server {

namespace {
// Nine significant digits identify a float exactly: 0.1f held in a double prints as 0.100000001.
std::string decimal(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.9g", v); // a float's every bit
    return b;
}

// The handler is empty because its registration makes the connection listen, and an arrival just
// ends await_notification early; settleOne finds the work itself.
class Wakeup final : public pqxx::notification_receiver {
  public:
    explicit Wakeup(pqxx::connection_base& c) : pqxx::notification_receiver(c, "runs_queued") {}
    void operator()(const std::string&, int) override {}
};
} // namespace

// With today as day 20000, back 2 and ahead 1, the range is 19998 to 20001, both ends included.
void openDays(std::time_t now, int back, int ahead, long& first, long& last) {
    long today = 0;
    DailyRules::dayNumber(DailyRules::utcDate(now), today);
    first = today - back;
    last = today + ahead;
}

Worker::Worker(WorkerOptions options) : m_options(std::move(options)) {}

bool Worker::settleOne(pqxx::connection& c) {
    pqxx::work w(c);
    const pqxx::result job = w.exec_prepared("job_claim");
    if (job.empty()) {
        w.commit();
        return false;
    }
    const long id = job[0][0].as<long>();
    const std::string replay = job[0][1].c_str(), player = job[0][2].c_str(), day = job[0][3].c_str();
    VerifyContext ctx = m_options.context;
    // Taken afresh for each run, so a worker running past midnight UTC moves its open days along.
    openDays(std::time(nullptr), m_options.daysBack, m_options.daysAhead, ctx.firstDay, ctx.lastDay);
    Verdict v = verifyInChild(replay, ctx, m_options.limits);
    // Replaces the whole verdict, so nothing of the flight is left beside the reason. The checks
    // after it count on a default Verdict being unranked.
    auto refuse = [&v](const char* why) {
        v = Verdict{};
        v.reason = why;
    };
    if (v.ranked && v.day != day) refuse("its day changed between submission and flight");
    if (v.ranked && !w.exec_prepared("job_same_flight", day, v.finalHash).empty())
        refuse("the same flight is on the board already");
    if (v.ranked) {
        w.exec_prepared("job_rank", id, decimal(v.distance), decimal(v.pickedUp), v.frames, v.finalHash,
                        v.flown);
        w.exec_prepared("board_upsert", day, player, id, decimal(v.distance));
    } else {
        w.exec_prepared("job_refuse", id, v.reason);
    }
    w.commit();
    // Counted only after the commit, so a run that was rolled back is not included.
    ++m_settled;
    std::fprintf(stderr, "booster-server: run %ld %s%s%s\n", id, v.ranked ? "ranked at " : "refused: ",
                 v.ranked ? decimal(v.distance).c_str() : v.reason.c_str(), v.ranked ? " m" : "");
    return true;
}

void Worker::run(const std::atomic<bool>& stop) {
    // The flag is looked at between runs, so stopping waits for a flight in progress.
    while (!stop) {
        try {
            pqxx::connection c(m_options.conninfo);
            prepare(c);
            Wakeup wakeup(c);
            while (!stop) {
                if (settleOne(c)) continue;
                c.await_notification(1, 0);
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "booster-server: worker: %s; trying again in 1 s\n", e.what());
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
}

} // namespace booster::server
