/*
 * Stands in for the ad, analytics, attribution, vibration and screen services by noting calls in
 * public members that a test reads afterwards. Public flags set beforehand decide what the ad and
 * attribution fakes answer. AllServices owns one of each and registers their addresses with an
 * engine, so it must not outlive that engine.
 */
#pragma once
// Recording fakes of the outside services, for tests. Install with `Installed<...>` or by hand
// through Engine::setService.
#include "engine/core/Engine.h"
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/AttributionService.h"
#include "engine/services/ScreenService.h"
#include "engine/services/Vibrator.h"

#include <string>
#include <vector>

namespace booster::fakes {

// Results are held until deliver() (the test plays the frame loop's part).
class FakeAdService : public AdService {
  public:
    // Read only inside initialize(). To play a late start, set it false first, then set it true
    // and call initialize() again.
    bool initializedRightAway = true;
    bool ready = true;
    std::vector<std::string> initializeCalls;
    std::vector<std::string> readyQueries;
    std::vector<std::string> shows;
    std::vector<ResultCallback> pending;

    void initialize(const std::string& gameId) override {
        initializeCalls.push_back(gameId);
        m_initialized = initializedRightAway;
    }
    bool isInitialized() const override { return m_initialized; }
    bool isReady(const std::string& placement) const override {
        // The interface's query is const, so recording it needs the cast; the fake itself must
        // therefore not be a const object.
        const_cast<FakeAdService*>(this)->readyQueries.push_back(placement);
        return ready;
    }
    // Recorded whatever `ready` and the initialized state say, so a test can catch a show that
    // should not have been asked for.
    void show(const std::string& placement, ResultCallback onResult) override {
        shows.push_back(placement);
        pending.push_back(std::move(onResult));
    }
    void deliver(ShowResult r) {
        // The callbacks are moved out first because one may call show() again. That new request
        // lands in `pending` and waits for the next deliver(), instead of growing the list being
        // walked. All held callbacks get the same result.
        auto p = std::move(pending);
        pending.clear();
        for (auto& cb : p)
            if (cb) cb(r);
    }

  private:
    bool m_initialized = false;
};

class FakeAnalytics : public AnalyticsService {
  public:
    std::vector<std::string> events;
    void customEvent(const std::string& eventName) override { events.push_back(eventName); }
};

class FakeAttribution : public AttributionService {
  public:
    std::vector<AttributionConfig> starts;
    const Kind* component = nullptr;
    const Kind* sceneComponent() const override { return component; }
    void start(const AttributionConfig& config) override { starts.push_back(config); }
};

class FakeVibrator : public Vibrator {
  public:
    struct Call {
        std::vector<std::int64_t> pattern; // a single duration is a one-element pattern
        int repeat;                        // -2: the single-duration call
    };
    std::vector<Call> calls;
    int cancels = 0;
    // vibrate(30) is kept as pattern {30} with repeat -2, which tells it apart from a one-element
    // pattern passed with a repeat of -1 or 0.
    void vibrate(std::int64_t ms) override { calls.push_back({{ms}, -2}); }
    void vibrate(const std::vector<std::int64_t>& pattern, int repeat) override {
        calls.push_back({pattern, repeat});
    }
    void cancel() override { ++cancels; }
};

class FakeScreen : public ScreenService {
  public:
    std::vector<bool> calls;
    void setNeverSleep(bool n) override { calls.push_back(n); }
};

// All of them, registered on the engine for the fixture's lifetime.
struct AllServices {
    explicit AllServices(Engine& e) : engine(e) {
        e.setService<AdService>(&ads);
        e.setService<AnalyticsService>(&analytics);
        e.setService<AttributionService>(&attribution);
        e.setService<Vibrator>(&vibrator);
        e.setService<ScreenService>(&screen);
    }
    // Runs before the fakes below are destroyed, so the engine is not left with their addresses.
    // It sets each service to null and does not bring back one registered earlier.
    ~AllServices() {
        engine.setService<AdService>(nullptr);
        engine.setService<AnalyticsService>(nullptr);
        engine.setService<AttributionService>(nullptr);
        engine.setService<Vibrator>(nullptr);
        engine.setService<ScreenService>(nullptr);
    }
    Engine& engine;
    FakeAdService ads;
    FakeAnalytics analytics;
    FakeAttribution attribution;
    FakeVibrator vibrator;
    FakeScreen screen;
};

} // namespace booster::fakes
