#pragma once
#include <cstdint>
#include <string>

namespace booster::app {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool demo = false;
    bool fullscreen = false;
    bool mute = false;
    bool noGhost = false;
    int width = 720, height = 1280;
    bool geometrySet = false; // --geometry given: the window keeps that size, else it fits the display
    long frames = -1;         // stop after this many frames (-1: no limit)
    double seconds = -1;      // stop after this much game time (-1: no limit)
    std::uint64_t seed = 1;
    int fpsCap = 0;
    std::string dataDir, dataRoot, scene, script, report, screenshot, replay, leaderboard;
    std::string sceneResolution; // --scene-resolution: "auto", "full", "low", or empty (the setting)
    std::string bot, botLog;     // --bot MODEL[:key=value,...], --bot-log FILE
};

// Parses the command line. On a bad argument returns false with a message that points to --help.
bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error);
// The checks that need the file system, made before anything runs: the report's folder exists or is
// created and is writable, and the report is not the input script. False with a message.
bool checkPaths(const Options& o, std::string& error);
const char* usageText();

// The authored data folder when --data-root is not given: ../share/booster beside the folder of the
// executable when it holds a build list (an installed or unpacked package: games/booster next to
// share/booster), else `fallback` (the source tree the binary was built from).
std::string defaultDataRoot(const std::string& executable, const std::string& fallback);

} // namespace booster::app
