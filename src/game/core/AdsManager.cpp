/*
 * Asks the current engine's ad service whether its default rewarded placement is ready; without an
 * engine the answer is false.
 */
#include "game/core/AdsManager.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/services/AdService.h"

namespace booster {

BOOSTER_DEFINE_KIND(AdsManager)

bool AdsManager::isVideoAdAvailable() {
    Engine* e = Engine::instance();
    AdService* ads = e ? e->service<AdService>() : nullptr;
    return ads && ads->isReady(AdService::defaultRewardedPlacement);
}

} // namespace booster
