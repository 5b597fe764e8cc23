#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace booster {

enum class LogLevel { Info, Warning, Error };

// The warnings and errors written while an engine was current (its run report gives them).
struct LogCounts {
    long warnings = 0;
    long errors = 0;
};

// The engine's log. Lines go to stderr (unless quiet) and to an optional capture sink, which tests
// use to assert the game's log texts. Warnings and errors are counted for the current engine.
class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void info(std::string_view line) { write(LogLevel::Info, line); }
    static void warning(std::string_view line) { write(LogLevel::Warning, line); }
    static void error(std::string_view line) { write(LogLevel::Error, line); }
    // Bytes that are not UTF-8, and control characters other than tab, are written as \xNN.
    static void write(LogLevel level, std::string_view line);
    // The line as write() passes it on.
    static std::string escaped(std::string_view line);

    // Replaces the capture sink; returns the previous one.
    static Sink setSink(Sink sink);
    static void setEcho(bool echoToStderr);
    // Where warnings and errors are counted from now on: the current engine's counts
    // (Engine::makeCurrent), or none for the process's own.
    static void countInto(LogCounts* counts);
    // The counts in use (the current engine's).
    static long warnings();
    static long errors();
    static void resetCounts();
};

// Captures every line written while it lives (and stops echoing them). For tests.
class LogCapture {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return m_lines; }
    bool contains(std::string_view text) const;
    int count(std::string_view text) const;
    int count(LogLevel level) const;
    void clear() { m_lines.clear(); }

  private:
    std::vector<Line> m_lines;
    Log::Sink m_previous;
};

} // namespace booster
