/*
 * Turns the command line into an Options and makes the checks that can come before the game
 * starts. parseOptions walks the arguments once, passes number texts to small parsers that take
 * the whole text or refuse it, and then rejects options that contradict each other. checkPaths
 * needs the filled Options, so it comes after parsing; it looks at the disk and may create the
 * report's folder. Both answer false with a message in the caller's string and print nothing
 * themselves. defaultDataRoot stands apart and works from the executable's path.
 */
#include "app/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace booster::app {

// The defaults quoted here (720x1280, seed 1) repeat the initialisers in Options, and the ranges
// repeat the checks in parseOptions, so change them together. The text holds a bare percent sign
// ("90 % of"): print it as data, not as a printf format.
const char* usageText() {
    return "Usage: booster [options]\n"
           "\n"
           "Play the game in a window, or run it headless for tests and tools.\n"
           "\n"
           "  --help               show this text and exit\n"
           "  --version            show the version and exit\n"
           "  --fullscreen         start in full screen (F11 toggles)\n"
           "  --geometry WxH       window size in pixels (default 720x1280, made smaller\n"
           "                       to fit the display: at most 90 % of its usable height)\n"
           "  --fps-cap N          cap the frame rate (default: vsync)\n"
           "  --mute               no sound\n"
           "  --data-dir DIR       the persistent data folder (save file, screenshots);\n"
           "                       default $XDG_DATA_HOME/booster\n"
           "  --data-root DIR      the authored data folder (default: the installed data)\n"
           "  --headless           no window: null renderer and audio, 1/60 s per frame;\n"
           "                       without --frames or --seconds it stops after 600 frames\n"
           "                       (10 s of game time)\n"
           "  --demo               the rocket flies by itself\n"
           "  --scene NAME         start in this scene instead of the first of the build list\n"
           "                       (an unknown name lists the scenes there are)\n"
           "  --frames N           stop after N frames (0 or more)\n"
           "  --seconds S          stop after S seconds of game time, 0 or more (time spent\n"
           "                       paused counts as it passes)\n"
           "  --seed N             seed of the random numbers, 0 to 18446744073709551615\n"
           "                       (default 1)\n"
           "  --script FILE        timed input events (JSON, at most 100000 events in\n"
           "                       16 MB), see the README\n"
           "  --report FILE        write a JSON summary of the run (its folder is made\n"
           "                       at start when missing)\n"
           "  --screenshot FILE    write a PNG of the last frame; with --headless the\n"
           "                       frames are rendered offscreen (EGL, no display needed)\n"
           "  --replay FILE        play a recorded run (the data folder's replays/last.json or\n"
           "                       best.json) up to its last frame, headless or in a window, in\n"
           "                       a folder of its own; exit 0 when it reaches the recorded\n"
           "                       state, 1 when it is refused (another version, attributes or\n"
           "                       props not bought) or does not reach it, 2 when FILE is not a\n"
           "                       replay\n"
           "  --no-ghost           no ghost of the record run beside the rocket (the settings\n"
           "                       panel has the same switch)\n"
           "  --scene-resolution R the 3D scene's resolution for this run: auto, full or low\n"
           "                       (the settings panel's 3D RESOLUTION, which is not changed)\n"
           "  --leaderboard URL    the daily flight's board (booster-server), e.g.\n"
           "                       http://127.0.0.1:8090; default: \"leaderboard\" in the data\n"
           "                       folder's settings.json, else none (daily runs wait there).\n"
           "                       A headless run waits at its end, at most 30 s, for the\n"
           "                       uploads in flight before it writes the report\n"
           "  --bot MODEL[:K=V,..] a simulated player plays: aimed, rhythm, falling, mash or\n"
           "                       passive, with keys such as buy=cheapest|power-tank|none,\n"
           "                       minutes=M, runs=N, level=L (see the README); a headless run\n"
           "                       goes on until the bot is done\n"
           "  --bot-log FILE       one JSON line per run the bot plays\n"
           "\n"
           "Keys: Esc pauses (in the menu: quit), F11 full screen, F12 screenshot into the\n"
           "data folder, F3 debug overlay. Exit status: 0 done, 1 a run-time failure (no\n"
           "display, bad data, an input file that cannot be read or is wrong, a file that\n"
           "cannot be written, progress that could not be saved), 2 a usage error.\n";
}

namespace {
bool parseLong(const char* s, long& out) {
    // An empty text has to be refused here: strtol would return 0 with `end` on the terminator,
    // which looks like a valid zero.
    if (!s || !*s) return false;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    // `end` must have reached the terminator, so "12" passes and "12x" does not. `out` is written
    // only after this test and keeps its old value on failure.
    if (errno || *end) return false;
    out = v;
    return true;
}
// Finite numbers only: "inf" and "nan" are refused.
bool parseDouble(const char* s, double& out) {
    if (!s || !*s) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    // "1e999" overflows and sets errno, but "nan" parses without an error, and a caller's `d < 0`
    // test would let it through because comparisons with NaN are false.
    if (errno || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}
// Decimal digits only (no sign, no base prefix), 0 to 2^64 - 1.
bool parseU64(const char* s, std::uint64_t& out) {
    if (!s || !*s) return false;
    // strtoull accepts a minus sign and wraps the result, so "-1" would become
    // 18446744073709551615 without an error; checking the digits first prevents that.
    for (const char* p = s; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(s, &end, 10);
    // Too many digits end here: 18446744073709551616, one above the largest value, sets errno to
    // ERANGE.
    if (errno || *end) return false;
    out = static_cast<std::uint64_t>(v);
    return true;
}
} // namespace

// Fields of `o` are filled as the arguments are read, so after a false return it may hold the
// options before the bad one. A repeated value option keeps its last value. --help and --version
// just set their flags: the rest of the line is still parsed and can still fail.
bool parseOptions(int argc, const char* const* argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string value;
        bool hasInline = false;
        if (a.rfind("--", 0) == 0) {
            // Splits at the first '=', so later ones stay in the value: "--bot=rhythm:runs=3"
            // gives the name "--bot" and the value "rhythm:runs=3".
            if (auto eq = a.find('='); eq != std::string::npos) {
                value = a.substr(eq + 1);
                a = a.substr(0, eq);
                hasInline = true;
            }
        }
        // Fetches the option's value from either spelling, "--frames=5" or "--frames 5". In the
        // second form it advances `i`, so the loop does not read the value as an option, and it
        // takes the next argument whatever it looks like: "--frames -5" reaches the range check as
        // "-5". The inline pointer refers to `value` and lasts for this turn of the loop.
        auto need = [&](const char* what) -> const char* {
            if (hasInline) return value.c_str();
            if (i + 1 >= argc) {
                error = a + " needs " + what + "; see --help";
                return nullptr;
            }
            return argv[++i];
        };
        // For switches without a value: "--mute=1" is an error rather than being read as on or
        // off.
        auto flag = [&](bool& f) {
            if (hasInline) {
                error = a + " takes no value; see --help";
                return false;
            }
            f = true;
            return true;
        };
        long n = 0;
        double d = 0;
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            if (!flag(o.help)) return false;
        } else if (a == "--version") {
            if (!flag(o.version)) return false;
        } else if (a == "--headless") {
            if (!flag(o.headless)) return false;
        } else if (a == "--demo") {
            if (!flag(o.demo)) return false;
        } else if (a == "--fullscreen") {
            if (!flag(o.fullscreen)) return false;
        } else if (a == "--mute") {
            if (!flag(o.mute)) return false;
        } else if (a == "--no-ghost") {
            if (!flag(o.noGhost)) return false;
        } else if (a == "--scene-resolution") {
            if (!(v = need("auto, full or low"))) return false;
            const std::string r = v;
            // The refusals here use the comma operator: the message is assigned to `error` first,
            // then false is what gets returned.
            if (r != "auto" && r != "full" && r != "low")
                return error = "--scene-resolution needs auto, full or low, got '" + r + "'; see --help",
                       false;
            o.sceneResolution = r;
        } else if (a == "--frames") {
            if (!(v = need("a number of frames"))) return false;
            // Negative counts are refused because -1 in Options means no limit; 0 is a real limit
            // and passes.
            if (!parseLong(v, n) || n < 0)
                return error = "--frames needs a whole number of frames, 0 or more, got '" + std::string(v) +
                               "'; see --help",
                       false;
            o.frames = n;
        } else if (a == "--seconds") {
            if (!(v = need("a number of seconds"))) return false;
            if (!parseDouble(v, d) || d < 0)
                return error = "--seconds needs seconds of game time, 0 or more (such as 10 or 2.5), got '" +
                               std::string(v) + "'; see --help",
                       false;
            o.seconds = d;
        } else if (a == "--seed") {
            if (!(v = need("a number"))) return false;
            // Can write straight into o.seed, since parseU64 leaves its output alone on failure
            // and the type's own range is the allowed one.
            if (!parseU64(v, o.seed))
                return error = "--seed needs a whole number from 0 to 18446744073709551615, got '" +
                               std::string(v) + "'; see --help",
                       false;
        } else if (a == "--fps-cap") {
            if (!(v = need("frames per second"))) return false;
            // The upper bound also keeps the value within int for the cast below.
            if (!parseLong(v, n) || n < 0 || n > 1000)
                return error = "--fps-cap needs frames per second from 0 to 1000; see --help", false;
            o.fpsCap = static_cast<int>(n);
        } else if (a == "--geometry") {
            if (!(v = need("WxH"))) return false;
            int w = 0, h = 0;
            char x = 0, extra = 0;
            // Exactly three conversions must succeed. "720x1280" gives 3, "720x" gives 2, and
            // "720x1280p" gives 4 because `extra` catches the trailing character.
            if (std::sscanf(v, "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 64 ||
                h < 64 || w > 16384 || h > 16384)
                return error = "--geometry needs WIDTHxHEIGHT in pixels (64 to 16384), got '" +
                               std::string(v) + "'; see --help",
                       false;
            o.width = w, o.height = h;
            // The size alone cannot show that the option was given, as "--geometry 720x1280"
            // equals the default.
            o.geometrySet = true;
        } else if (a == "--data-dir" || a == "--data-root" || a == "--scene" || a == "--script" ||
                   a == "--report" || a == "--screenshot" || a == "--replay" || a == "--bot" ||
                   a == "--bot-log" || a == "--leaderboard") {
            if (!(v = need("a value"))) return false;
            // An empty string in these fields means the option was not given, so "--scene=" must
            // not pass as a value.
            if (!*v) return error = a + " needs a non-empty value; see --help", false;
            // --screenshot is the fall-through case. A name added to the condition above but not
            // to this chain would overwrite the screenshot path.
            std::string& target = a == "--data-dir"      ? o.dataDir
                                  : a == "--data-root"   ? o.dataRoot
                                  : a == "--scene"       ? o.scene
                                  : a == "--script"      ? o.script
                                  : a == "--report"      ? o.report
                                  : a == "--replay"      ? o.replay
                                  : a == "--bot"         ? o.bot
                                  : a == "--bot-log"     ? o.botLog
                                  : a == "--leaderboard" ? o.leaderboard
                                                         : o.screenshot;
            target = v;
        } else {
            // Arguments without dashes end up here too, as there are no positional ones.
            error = "unknown option '" + a + "'; see --help";
            return false;
        }
    }
    // Combinations are tested after the loop, so the order of the options on the command line does
    // not matter.
    if (!o.replay.empty() && (o.demo || !o.script.empty() || !o.scene.empty()))
        return error = "--replay plays the recorded run alone: no --demo, --script or --scene; see --help",
               false;
    if (!o.bot.empty() && (o.demo || !o.script.empty() || !o.replay.empty()))
        return error = "--bot plays alone: no --demo, --script or --replay; see --help", false;
    if (!o.botLog.empty() && o.bot.empty()) return error = "--bot-log needs --bot; see --help", false;
    return true;
}

std::string defaultDataRoot(const std::string& executable, const std::string& fallback) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Symbolic links are resolved first, so a link to the executable in another folder still leads
    // to the data beside the real one.
    const fs::path exe = fs::weakly_canonical(executable, ec);
    if (!ec && exe.has_parent_path()) {
        // Two levels up from the file: /opt/pkg/games/booster gives /opt/pkg, then
        // /opt/pkg/share/booster.
        const fs::path installed = exe.parent_path().parent_path() / "share" / "booster";
        if (fs::is_regular_file(installed / "build.json", ec)) return installed.string();
    }
    return fallback;
}

bool checkPaths(const Options& o, std::string& error) {
    namespace fs = std::filesystem;
    if (o.report.empty()) return true;
    std::error_code ec;
    // `equivalent` compares the files themselves, so "./run.json" and "run.json", or a link, count
    // as the same. A report that does not exist yet cannot be the script.
    if (!o.script.empty() && fs::exists(o.report, ec) && fs::equivalent(o.report, o.script, ec)) {
        error = "--report " + o.report + " is the input script; the report would overwrite it";
        return false;
    }
    fs::path folder = fs::path(o.report).parent_path();
    // A bare "run.json" has no parent path and goes into the current folder.
    if (folder.empty()) folder = ".";
    // The error code is not read here; the is_directory test below decides, whether the folder was
    // made now or was there before.
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        error = "--report " + o.report + ": cannot make the folder " + folder.string();
        return false;
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        error = "--report " + o.report + ": the folder " + folder.string() + " is not writable";
        return false;
    }
    // Catches "--report out/" as well: its parent path is "out", which is created above, and the
    // report path then names that folder.
    if (fs::is_directory(o.report, ec)) {
        error = "--report " + o.report + " is a folder; it needs a file name";
        return false;
    }
    return true;
}

} // namespace booster::app
