/*
 * Logs every start and uses a marker file in the persistent data folder to recognise the first
 * launch.
 */
#include "platform/local/LocalAttributionService.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <filesystem>
#include <fstream>

namespace booster {

LocalAttributionService::LocalAttributionService(Engine& engine) : m_engine(engine) {}

std::string LocalAttributionService::markerPath() const {
    return m_engine.persistentDataPath() + "/attribution_first_launch";
}

void LocalAttributionService::start(const AttributionConfig& config) {
    ++m_starts;
    const char* env =
        config.environment == AttributionConfig::Environment::Production ? "production" : "sandbox";
    std::error_code ec;
    const std::string marker = markerPath();
    // Only the first start of a run looks at the disk; m_firstLaunch then stays set for later
    // starts. With the error code exists() does not throw, and a failed check counts as no marker.
    if (m_starts == 1 && !std::filesystem::exists(marker, ec)) {
        std::ofstream out(marker);
        if (out) out << config.appToken << '\n';
        m_firstLaunch = true;
    }
    Log::info(std::string("Attribution start: token ") + config.appToken + ", " + env +
              (config.sendInBackground ? ", background sending" : "") +
              (m_firstLaunch ? ", first launch" : ""));
}

} // namespace booster
