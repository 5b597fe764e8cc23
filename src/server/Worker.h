#pragma once
// A verification worker: claims the oldest queued run (SELECT ... FOR UPDATE SKIP LOCKED, so that
// workers on any number of machines share one queue without taking the same run), flies it again in
// a child process under the limits, and ranks or refuses it in the same transaction that holds the
// claim. A worker that dies mid-run leaves the run queued for the next one (its transaction is
// rolled back); nothing is half-written. Idle workers wait for the front ends' NOTIFY runs_queued,
// and look again every second.
#include "server/Verifier.h"

#include <pqxx/pqxx>

#include <atomic>
#include <ctime>
#include <functional>
#include <string>

namespace booster::server {

struct WorkerOptions {
    std::string conninfo;
    VerifyContext context;
    VerifyLimits limits;
    // Days before and after today (UTC) the board takes runs for.
    int daysBack = 2, daysAhead = 1;
};

class Worker {
  public:
    explicit Worker(WorkerOptions options);
    // Runs until `stop` is set. Database errors are logged and retried after a pause.
    void run(const std::atomic<bool>& stop);
    // Claims and settles one queued run; false when none was waiting.
    bool settleOne(pqxx::connection& c);
    long settled() const { return m_settled; }

  private:
    WorkerOptions m_options;
    long m_settled = 0;
};

// The board's open days around `now`: [today - back, today + ahead] as day numbers.
void openDays(std::time_t now, int back, int ahead, long& first, long& last);

} // namespace booster::server
