/*
 * Sends every log line down one path: the text is made printable, warnings and errors are counted,
 * the sink is called if one is set, and the line is echoed to stderr. The sink, the echo flag and
 * the pointer to the counts in use are shared by the whole process, without locking. LogCapture
 * borrows the first two and puts them back when it ends, so nested captures must end in reverse
 * order.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace booster {
namespace {
Log::Sink& sink() {
    static Log::Sink s;
    return s;
}
bool g_echo = true;
LogCounts g_outside; // lines written while no engine was current
LogCounts* g_counts = &g_outside;
} // namespace

namespace {
// The length of the well-formed UTF-8 sequence at t[i], or 0.
std::size_t utf8Length(std::string_view t, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(t[k]); };
    const unsigned char c = b(i);
    // The bounds test comes first, so a sequence cut off by the end of the text fails without
    // reading past it.
    auto cont = [&](std::size_t k, unsigned char lo = 0x80, unsigned char hi = 0xbf) {
        return k < t.size() && b(k) >= lo && b(k) <= hi;
    };
    if (c >= 0xc2 && c <= 0xdf) return cont(i + 1) ? 2 : 0;
    // The narrowed second byte rejects overlong forms: e0 80 80 would spell U+0000 in three bytes.
    // The ed, f0 and f4 cases likewise shut out surrogates, overlong forms and values above
    // U+10FFFF.
    if (c == 0xe0) return cont(i + 1, 0xa0) && cont(i + 2) ? 3 : 0;
    if ((c >= 0xe1 && c <= 0xec) || c == 0xee || c == 0xef) return cont(i + 1) && cont(i + 2) ? 3 : 0;
    if (c == 0xed) return cont(i + 1, 0x80, 0x9f) && cont(i + 2) ? 3 : 0;
    if (c == 0xf0) return cont(i + 1, 0x90) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    if (c >= 0xf1 && c <= 0xf3) return cont(i + 1) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    if (c == 0xf4) return cont(i + 1, 0x80, 0x8f) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    return 0;
}
} // namespace

std::string Log::escaped(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size();) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            ++i;
        } else if (c >= 0x80 && utf8Length(line, i) > 0) {
            const std::size_t n = utf8Length(line, i);
            out.append(line.substr(i, n));
            i += n;
        } else if (c == '\t') {
            out += '\t';
            ++i;
        } else {
            // One byte is escaped at a time and the scan resumes at the next; a newline, 0x0a,
            // comes out as \x0a.
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
            ++i;
        }
    }
    return out;
}

void Log::write(LogLevel level, std::string_view raw) {
    // Names from files (a save, a script) may hold any bytes: the line stays one line of UTF-8.
    const bool plain = std::all_of(raw.begin(), raw.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c >= 0x20 && c < 0x7f;
    });
    const std::string fixed = plain ? std::string() : escaped(raw);
    // The view points into raw or fixed, so a sink that keeps the text must copy it, as LogCapture
    // does.
    const std::string_view line = plain ? raw : std::string_view(fixed);
    if (level == LogLevel::Warning) ++g_counts->warnings;
    if (level == LogLevel::Error) ++g_counts->errors;
    if (sink()) sink()(level, line);
    if (g_echo) {
        const char* tag =
            level == LogLevel::Info ? "" : (level == LogLevel::Warning ? "warning: " : "error: ");
        std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
    }
}

Log::Sink Log::setSink(Sink s) {
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}
void Log::setEcho(bool echo) {
    g_echo = echo;
}
void Log::countInto(LogCounts* counts) {
    // The pointer is kept, so the counts must stay alive until another call replaces them.
    g_counts = counts ? counts : &g_outside;
}
long Log::warnings() {
    return g_counts->warnings;
}
long Log::errors() {
    return g_counts->errors;
}
void Log::resetCounts() {
    *g_counts = LogCounts{};
}

namespace {
bool g_captureEchoSaved = true;
int g_captureDepth = 0;
} // namespace

LogCapture::LogCapture() {
    m_previous = Log::setSink([this](LogLevel l, std::string_view t) {
        m_lines.push_back({l, std::string(t)});
    });
    // Only the outermost capture saves the flag; an inner one would save the false set below.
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
// Matches the whole line as written after escaping, where contains() accepts a part of it.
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
