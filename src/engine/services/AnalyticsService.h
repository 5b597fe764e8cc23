#pragma once
#include <string>

namespace booster {

// Custom events by name. Fire and forget: failures stay inside the service.
class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;
    virtual void customEvent(const std::string& eventName) = 0;
};

} // namespace booster
