#pragma once
#include "engine/services/AnalyticsService.h"

#include <string>

namespace booster {

class Engine;

// Custom events as JSON lines ({"event", "time", "frame"}) appended to analytics.jsonl in the
// persistent data folder. A file that cannot be written loses the event and logs once.
class LocalAnalyticsService final : public AnalyticsService {
public:
    explicit LocalAnalyticsService(Engine& engine);
    void customEvent(const std::string& eventName) override;
    std::string path() const;

private:
    Engine& m_engine;
    bool m_warned = false;
};

} // namespace booster
