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
    long frames = -1;       // stop after this many frames (-1: no limit)
    double seconds = -1;    // stop after this much game time (-1: no limit)
    std::uint64_t seed = 1;
    int fpsCap = 0;
    std::string dataDir, dataRoot, scene, script, report, screenshot, replay;
};

// Parses the command line. On a bad argument returns false with a message that points to --help.
bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error);
const char* usageText();

} // namespace booster::app
