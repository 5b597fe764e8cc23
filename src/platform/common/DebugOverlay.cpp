/*
 * Builds the text lines of the debug overlay from frame timings, report sections, variable assets
 * and registered providers. frameTime() feeds a sliding window of one second, from which
 * lastSecond() takes a median and a worst time. lines() refreshes the pool and variable lines
 * about every quarter second into m_slowLines, while the timing line, the draw line and the
 * providers' output are made anew on every call.
 */
#include "platform/common/DebugOverlay.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Report.h"

#include <algorithm>
#include <cstdio>

namespace booster {

namespace {

// Reads the last number a class lists among its fields. A variable asset lists its authored base
// first and its live value last.
class LastNumber final : public FieldVisitor {
  public:
    bool found = false;
    double number = 0;
    void value(const char*, bool&) override {}
    void value(const char*, int& v) override { set(v); }
    void value(const char*, float& v) override { set(v); }
    void value(const char*, double& v) override { set(v); }
    void value(const char*, std::string&) override {}
    void value(const char*, Vec2&) override {}
    void value(const char*, Vec3&) override {}
    void value(const char*, Vec4&) override {}
    void value(const char*, Quat&) override {}
    void value(const char*, Color&) override {}
    void enumValue(const char*, int&, const EnumNames&) override {}
    void reference(const char*, RefAccess&) override {}
    void array(const char*, ArrayAccess&) override {}
    void object(const char*, StructAccess&) override {}

  private:
    // Each call overwrites the one before, so fields 5 and then 12.5 leave 12.5. Numbers inside
    // arrays and nested objects don't count, as those overloads do nothing.
    void set(double v) { found = true, number = v; }
};

// Takes doubles only, so callers print counts with %.0f; text beyond 159 characters is cut.
std::string format(const char* fmt, double a, double b = 0, double c = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

// {"draws": 3, "name": "x"} becomes "draws 3  name x": strings lose their quotes, nested values
// stay JSON.
std::string compact(const nlohmann::json& j) {
    if (!j.is_object()) return j.dump();
    std::string s;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!s.empty()) s += "  ";
        s += it.key() + " " + (it->is_string() ? it->get<std::string>() : it->dump());
    }
    return s;
}

} // namespace

void DebugOverlay::frameTime(double seconds, double now) {
    m_frames.emplace_back(now, seconds);
    // Entries are expected in time order, so trimming stops at the first one no older than a
    // second.
    while (!m_frames.empty() && m_frames.front().first < now - 1.0)
        m_frames.pop_front();
}

DebugOverlay::Timing DebugOverlay::lastSecond() const {
    Timing t;
    // With no frames, d.back() and the median index below would read past an empty vector.
    if (m_frames.empty()) return t;
    std::vector<double> d;
    d.reserve(m_frames.size());
    for (const auto& f : m_frames)
        d.push_back(f.second);
    std::sort(d.begin(), d.end());
    t.frames = static_cast<int>(d.size());
    // An even count takes the upper middle: of 10, 12, 16 and 40 ms, index 2 gives 16.
    t.medianMs = d[d.size() / 2] * 1000.0;
    t.worstMs = d.back() * 1000.0;
    return t;
}

int DebugOverlay::add(Platform::OverlayLines provider) {
    // Handles count up and are not reused, so an old handle can't remove a newer provider.
    const int id = m_next++;
    m_providers.emplace(id, std::move(provider));
    return id;
}

void DebugOverlay::remove(int handle) {
    m_providers.erase(handle);
}

const std::vector<std::string>& DebugOverlay::runVariableNames() {
    static const std::vector<std::string> names{
        "CurrentDistance",          "CurrentVelocity",        "CurrentAlt",
        "CurrentTankLoad",          "CurrentTankMax",         "CurrentBoostPower",
        "CurrentPickedUp",          "Idle_TotalPoints",       "Idle_MaxVelocity",
        "Idle_LastReachedDistance", "Idle_NextTargetDistance"};
    return names;
}

// Returns false for an unknown asset, leaving `value` alone, and for one without numbers, where
// `value` becomes 0.
bool DebugOverlay::numericValue(Engine& engine, const std::string& name, double& value) {
    Asset* a = engine.assets().find(name);
    if (!a) return false;
    LastNumber v;
    a->visitFields(v);
    value = v.number;
    return v.found;
}

const std::vector<std::string>& DebugOverlay::lines(Engine& engine, const PlatformFrameStats& stats,
                                                    double now) {
    // A clock that reads earlier than m_slowAt also forces a refresh; otherwise the slow lines
    // would stay frozen until it caught up.
    if (m_slowAt < 0 || now - m_slowAt >= 0.25 || now < m_slowAt) {
        m_slowAt = now;
        m_slowLines.clear();
        const nlohmann::json sections = ReportSections::of(engine).collect();
        if (sections.contains("pools")) m_slowLines.push_back("pools: " + compact(sections["pools"]));
        std::string vars;
        int onLine = 0;
        for (const std::string& n : runVariableNames()) {
            double v = 0;
            if (!numericValue(engine, n, v)) continue;
            // With all eleven variables found the lines hold 3, 3, 3 and 2; a missing one is
            // skipped before this count, so it leaves no hole.
            if (onLine == 3) {
                m_slowLines.push_back(vars);
                vars.clear();
                onLine = 0;
            }
            if (!vars.empty()) vars += "  ";
            vars += n + " " + format("%.2f", v);
            ++onLine;
        }
        if (!vars.empty()) m_slowLines.push_back(vars);
    }
    m_lines.clear();
    const Timing t = lastSecond();
    m_lines.push_back(format("frame %.2f ms median, %.2f ms worst (last second, %.0f frames)", t.medianMs,
                             t.worstMs, t.frames));
    m_lines.push_back(format("draws %.0f  instances %.0f  screen %.0f", stats.drawCalls, stats.instances,
                             stats.drawableWidth) +
                      format("x%.0f  timeScale %.2f", stats.drawableHeight, engine.time().timeScale));
    m_lines.insert(m_lines.end(), m_slowLines.begin(), m_slowLines.end());
    // Providers append straight to m_lines, which the next call clears, so callers must copy lines
    // they want to keep.
    for (auto& [id, p] : m_providers)
        p(m_lines);
    return m_lines;
}

} // namespace booster
