#pragma once
#include "platform/local/LocalAdService.h"
#include "platform/local/LocalAnalyticsService.h"
#include "platform/local/LocalAttributionService.h"

#include <memory>

namespace booster {

// The local ad, analytics and attribution services, registered on the engine while this lives.
struct LocalServices {
    explicit LocalServices(Engine& engine);
    ~LocalServices();
    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;

    Engine& engine;
    LocalAdService ads;
    LocalAnalyticsService analytics;
    LocalAttributionService attribution;
};

} // namespace booster
