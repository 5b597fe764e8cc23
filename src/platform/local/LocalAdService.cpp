#include "platform/local/LocalAdService.h"

#include "engine/core/Log.h"

namespace booster {

LocalAdService::LocalAdService(Engine& engine, float videoSeconds) : m_engine(engine), m_videoSeconds(videoSeconds) {
    m_engine.addSystem(this);
}

LocalAdService::~LocalAdService() { m_engine.removeSystem(this); }

void LocalAdService::initialize(const std::string& gameId) {
    m_gameId = gameId;
    m_initialized = true;
}

bool LocalAdService::isReady(const std::string&) const { return m_initialized && m_pending.empty(); }

void LocalAdService::show(const std::string&, ResultCallback onResult) {
    if (!onResult) return;
    // Not ready (not initialised, or a video is already playing): fails, but on the frame loop
    // like every other result.
    const bool ok = isReady({});
    const double now = m_engine.time().unscaledTime;
    if (ok) {
        m_pending.push_back({now + m_videoSeconds, std::move(onResult)});
    } else {
        m_pending.push_back({now, [cb = std::move(onResult)](ShowResult) { cb(ShowResult::Failed); }});
    }
}

void LocalAdService::lateFrame() {
    const double now = m_engine.time().unscaledTime;
    std::vector<ResultCallback> due;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->endsAt <= now) {
            due.push_back(std::move(it->callback));
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& cb : due) {
        try {
            cb(ShowResult::Finished);
        } catch (const std::exception& e) {
            Log::error(std::string("ad result handler: ") + e.what());
        }
    }
}

} // namespace booster
