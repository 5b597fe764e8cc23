#pragma once
// The text of the debug overlay (F3). Drawing is the renderer's; this keeps the frame times and
// composes the lines: frame time median and worst of the last second, draws and instances, pool
// counts (the "pools" report section, when the game registers one), the player's run variables
// and whatever the registered providers append.
#include "platform/Platform.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace booster {

class Engine;

class DebugOverlay {
  public:
    // Records one frame of `seconds` that ended at `now` (seconds, monotonic).
    void frameTime(double seconds, double now);
    struct Timing {
        double medianMs = 0, worstMs = 0;
        int frames = 0;
    };
    Timing lastSecond() const;

    int add(Platform::OverlayLines provider);
    void remove(int handle);

    // The lines to show. Report sections and variables are read at most four times a second.
    const std::vector<std::string>& lines(Engine& engine, const PlatformFrameStats& stats, double now);

    bool visible = false;

    // The run variables shown, by asset name.
    static const std::vector<std::string>& runVariableNames();
    // The value of a data asset's last numeric field (a variable's live value), or false.
    static bool numericValue(Engine& engine, const std::string& assetName, double& value);

  private:
    std::deque<std::pair<double, double>> m_frames; // (end time, duration)
    std::map<int, Platform::OverlayLines> m_providers;
    int m_next = 1;
    std::vector<std::string> m_lines;
    std::vector<std::string> m_slowLines;
    double m_slowAt = -1;
};

} // namespace booster
