#include "engine/core/Report.h"

#include "engine/core/Engine.h"

namespace booster {

ReportSections& ReportSections::of(Engine& engine) {
    return engine.runState<ReportSections>();
}

int ReportSections::add(const std::string& key, Fn fn) {
    for (auto& e : m_entries)
        if (e.key == key) {
            e.fn = std::move(fn);
            return e.handle;
        }
    m_entries.push_back({m_next, key, std::move(fn)});
    return m_next++;
}

void ReportSections::remove(int handle) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->handle == handle) {
            m_entries.erase(it);
            return;
        }
}

nlohmann::json ReportSections::collect() const {
    nlohmann::json out = nlohmann::json::object();
    for (auto& e : m_entries)
        out[e.key] = e.fn ? e.fn() : nlohmann::json();
    return out;
}

} // namespace booster
