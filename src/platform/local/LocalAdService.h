#pragma once
#include "engine/core/Engine.h"
#include "engine/services/AdService.h"

#include <string>
#include <vector>

namespace booster {

// A rewarded video stand-in for machines without an ad network: initialised and ready at once;
// a shown video "plays" for `videoSeconds` of real time and reports Finished, delivered from the
// frame loop after the updates.
class LocalAdService final : public AdService, public EngineSystem {
public:
    explicit LocalAdService(Engine& engine, float videoSeconds = 1.0f);
    ~LocalAdService() override;

    void initialize(const std::string& gameId) override;
    bool isInitialized() const override { return m_initialized; }
    bool isReady(const std::string& placement) const override;
    void show(const std::string& placement, ResultCallback onResult) override;

    bool showing() const { return !m_pending.empty(); }
    void lateFrame() override;

private:
    struct Pending {
        double endsAt;
        ResultCallback callback;
    };
    Engine& m_engine;
    float m_videoSeconds;
    bool m_initialized = false;
    std::string m_gameId;
    std::vector<Pending> m_pending;
};

} // namespace booster
