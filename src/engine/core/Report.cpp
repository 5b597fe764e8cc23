/*
 * Keeps an ordered list of callbacks and builds one JSON object from them on request. Registration
 * stores only the function; collect() calls it, so values are as of that moment. Plain sections
 * and contributors share the list and its handles, but a name is matched within its own sort.
 */
#include "engine/core/Report.h"

#include "engine/core/Engine.h"

namespace booster {

ReportSections& ReportSections::of(Engine& engine) {
    return engine.runState<ReportSections>();
}

int ReportSections::add(const std::string& key, Fn fn) {
    return put(key, std::move(fn), false);
}

int ReportSections::addKeys(const std::string& name, Fn fn) {
    return put(name, std::move(fn), true);
}

int ReportSections::put(const std::string& key, Fn fn, bool keys) {
    for (auto& e : m_entries)
        if (e.key == key && e.keys == keys) {
            // The entry keeps its handle and position, so a handle given out earlier now removes
            // the replacement.
            e.fn = std::move(fn);
            return e.handle;
        }
    m_entries.push_back({m_next, key, std::move(fn), keys});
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
        if (!e.keys) out[e.key] = e.fn ? e.fn() : nlohmann::json();
    // A second pass, so registration order between sections and contributors does not matter:
    // {a:1, b:2} with a contribution {b:3} becomes {a:1, b:3}.
    for (auto& e : m_entries) {
        if (!e.keys || !e.fn) continue;
        const nlohmann::json sections = e.fn();
        if (!sections.is_object()) continue;
        for (auto it = sections.begin(); it != sections.end(); ++it) {
            nlohmann::json& section = out[it.key()];
            // A new name starts as null, and a section holding a non-object value loses it here.
            if (!section.is_object()) section = nlohmann::json::object();
            if (it.value().is_object()) section.update(it.value());
        }
    }
    return out;
}

} // namespace booster
