#include "engine/core/Log.h"

#include <cstdio>

namespace booster {
namespace {
Log::Sink& sink() {
    static Log::Sink s;
    return s;
}
bool g_echo = true;
long g_warnings = 0;
long g_errors = 0;
} // namespace

void Log::write(LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) ++g_warnings;
    if (level == LogLevel::Error) ++g_errors;
    if (sink()) sink()(level, line);
    if (g_echo) {
        const char* tag = level == LogLevel::Info ? "" : (level == LogLevel::Warning ? "warning: " : "error: ");
        std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
    }
}

Log::Sink Log::setSink(Sink s) {
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}
void Log::setEcho(bool echo) { g_echo = echo; }
long Log::warnings() { return g_warnings; }
long Log::errors() { return g_errors; }
void Log::resetCounts() { g_warnings = g_errors = 0; }

namespace {
bool g_captureEchoSaved = true;
int g_captureDepth = 0;
} // namespace

LogCapture::LogCapture() {
    m_previous = Log::setSink([this](LogLevel l, std::string_view t) { m_lines.push_back({l, std::string(t)}); });
    if (g_captureDepth++ == 0) g_captureEchoSaved = g_echo;
    g_echo = false;
}
LogCapture::~LogCapture() {
    Log::setSink(std::move(m_previous));
    if (--g_captureDepth == 0) g_echo = g_captureEchoSaved;
}
bool LogCapture::contains(std::string_view text) const {
    for (const auto& l : m_lines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}
int LogCapture::count(std::string_view text) const {
    int n = 0;
    for (const auto& l : m_lines)
        if (l.text == text) ++n;
    return n;
}
int LogCapture::count(LogLevel level) const {
    int n = 0;
    for (const auto& l : m_lines)
        if (l.level == level) ++n;
    return n;
}

} // namespace booster
