#pragma once
#include "engine/core/Component.h"

namespace booster {

class AdsManager : public Component {
    BOOSTER_KIND(AdsManager, Component)

    // True when the ad service reports the default rewarded placement ready (false without one).
    static bool isVideoAdAvailable();
};

} // namespace booster
