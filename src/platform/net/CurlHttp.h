#pragma once
// HttpService over libcurl: one thread of its own sends the queued requests one after the other
// (the leaderboard's few requests need no more), so the frame loop never waits on the network.
// Only http and https URLs are fetched. The engine's frame delivers the answers (lateFrame polls).
#include "engine/core/Engine.h"
#include "engine/services/HttpService.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace booster {

class CurlHttp final : public HttpService, public EngineSystem {
  public:
    CurlHttp();
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    // A headless run waits in poll() until every request sent has its answer, so that a scripted
    // run sees the board's answers in the same frames however fast the network or the machine is.
    // Interactive play never does: its frames never wait on the network.
    bool waitInPoll = false;

    void send(HttpRequest request, Callback done) override;
    void poll() override;
    int inFlight() const override;
    void lateFrame() override { poll(); }

  private:
    void run();
    struct Job {
        HttpRequest request;
        Callback done;
        HttpResponse response;
    };
    mutable std::mutex m_mutex;
    std::condition_variable m_wake, m_answered;
    std::deque<Job> m_waiting, m_finished;
    int m_inFlight = 0;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace booster
