#pragma once
#include "engine/services/AttributionService.h"

#include <string>

namespace booster {

class Engine;

// Attribution without a network: a log line per start, and on the very first start on this
// machine a marker file (attribution_first_launch) in the persistent data folder, which is how an
// install is told from a later launch.
class LocalAttributionService final : public AttributionService {
  public:
    explicit LocalAttributionService(Engine& engine);
    void start(const AttributionConfig& config) override;
    bool firstLaunch() const { return m_firstLaunch; }
    int starts() const { return m_starts; }
    std::string markerPath() const;

  private:
    Engine& m_engine;
    bool m_firstLaunch = false;
    int m_starts = 0;
};

} // namespace booster
