/*
 * Counts each event, remembers the latest names for the run report and appends one JSON line to a
 * file. The count and names are updated before the write, so the report includes events the file
 * lost.
 */
#include "platform/local/LocalAnalyticsService.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace booster {

LocalAnalyticsService::LocalAnalyticsService(Engine& engine) : m_engine(engine) {
    m_reportHandle = ReportSections::of(m_engine).add("analytics", [this] {
        return nlohmann::json{{"sent", m_sent}, {"last", nlohmann::json(m_last)}};
    });
}

LocalAnalyticsService::~LocalAnalyticsService() {
    // The section's callback reads this object's members, so it is removed before they go.
    ReportSections::of(m_engine).remove(m_reportHandle);
}

std::string LocalAnalyticsService::path() const {
    return m_engine.persistentDataPath() + "/analytics.jsonl";
}

void LocalAnalyticsService::customEvent(const std::string& eventName) {
    ++m_sent;
    m_last.push_back(eventName);
    if (m_last.size() > kReportedNames) m_last.pop_front();
    const nlohmann::json line = {
        {"event", eventName}, {"time", m_engine.time().unscaledTime}, {"frame", m_engine.time().frameCount}};
    std::ofstream out(path(), std::ios::app);
    if (out) out << line.dump() << '\n';
    // Covers both a failed open and a failed write.
    if (!out && !m_warned) {
        m_warned = true;
        Log::warning("analytics: cannot write " + path());
    }
}

} // namespace booster
