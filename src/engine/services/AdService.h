#pragma once
#include <functional>
#include <string>

namespace booster {

enum class ShowResult { Finished, Skipped, Failed };

// "Finished", "Skipped", "Failed": the names the game logs for a result.
inline const char* showResultName(ShowResult r) {
    switch (r) {
    case ShowResult::Finished:
        return "Finished";
    case ShowResult::Skipped:
        return "Skipped";
    default:
        return "Failed";
    }
}

// The rewarded-video ad service. It works on its own schedule; the game never waits for it.
class AdService {
  public:
    using ResultCallback = std::function<void(ShowResult)>;
    // The placement used when show() is given an empty name.
    static constexpr const char* defaultRewardedPlacement = "rewardedVideo";

    virtual ~AdService() = default;
    virtual void initialize(const std::string& gameId) = 0;
    virtual bool isInitialized() const = 0;
    virtual bool isReady(const std::string& placement) const = 0;
    // Shows a placement (empty: the default rewarded one). The callback is called exactly once, from
    // the frame loop of a later frame, never from inside show(); a service that cannot show reports
    // Failed the same way.
    virtual void show(const std::string& placement, ResultCallback onResult) = 0;
};

} // namespace booster
