#pragma once
#include "engine/services/AnalyticsService.h"

#include <deque>
#include <string>

namespace booster {

class Engine;

// Custom events as JSON lines ({"event", "time", "frame"}) appended to analytics.jsonl in the
// persistent data folder. A file that cannot be written loses the event and logs once. The run
// report's "analytics" section shows how many were sent and the last 20 names, oldest first.
class LocalAnalyticsService final : public AnalyticsService {
  public:
    static constexpr std::size_t kReportedNames = 20;

    explicit LocalAnalyticsService(Engine& engine);
    ~LocalAnalyticsService() override;
    void customEvent(const std::string& eventName) override;
    std::string path() const;

  private:
    Engine& m_engine;
    bool m_warned = false;
    long m_sent = 0;
    std::deque<std::string> m_last;
    int m_reportHandle = 0;
};

} // namespace booster
