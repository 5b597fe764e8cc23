/*
 * Registers the local services on the engine and takes them off again at the end.
 */
#include "platform/local/LocalServices.h"

namespace booster {

LocalServices::LocalServices(Engine& e) : engine(e), ads(e), analytics(e), attribution(e) {
    engine.setService<AdService>(&ads);
    engine.setService<AnalyticsService>(&analytics);
    engine.setService<AttributionService>(&attribution);
}

LocalServices::~LocalServices() {
    // Clears the slot only if it still holds our own service, so a replacement registered
    // meanwhile stays in place.
    if (engine.service<AdService>() == &ads) engine.setService<AdService>(nullptr);
    if (engine.service<AnalyticsService>() == &analytics) engine.setService<AnalyticsService>(nullptr);
    if (engine.service<AttributionService>() == &attribution) engine.setService<AttributionService>(nullptr);
}

} // namespace booster
