#pragma once
// HttpService in the browser: emscripten_fetch, whose answers arrive between animation frames;
// they are handed to the game from poll() (the frame's late step), as the desktop's are.
#include "engine/core/Engine.h"
#include "engine/services/HttpService.h"

#include <memory>
#include <vector>

struct emscripten_fetch_t;

namespace booster {

class FetchHttp final : public HttpService, public EngineSystem {
  public:
    FetchHttp();
    ~FetchHttp() override;
    FetchHttp(const FetchHttp&) = delete;
    FetchHttp& operator=(const FetchHttp&) = delete;

    void send(HttpRequest request, Callback done) override;
    void poll() override;
    int inFlight() const override { return m_inFlight; }
    void lateFrame() override { poll(); }

    struct Job;

  private:
    static void finished(::emscripten_fetch_t* fetch);
    std::vector<std::unique_ptr<Job>> m_finished;
    int m_inFlight = 0;
    bool m_alive = true;
};

} // namespace booster
