/*
 * Turns a recorded run into one line of JSON and back, and compares or exchanges its player state
 * with a live player. capturePlayer() fills that state, save() writes the text of toJson(), and
 * load() hands the file's text to parse(), which runs one reader per section over a shared Reader.
 * refusal() measures the replay against what the player owns, so it has to be asked before
 * applyPlayer() overwrites those values. The numbers that drive the run and its result keep their
 * exact bits; only the path is rounded.
 */
#include "game/core/ReplayFile.h"

#include "game/core/FloatVariable.h"
#include "game/core/PropBase.h"
#include "game/core/Upgradableproperty.h"
#include "game/core/ZepBooster.h"

#include "engine/core/JsonText.h"
#include "engine/core/TextFile.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace booster {
namespace {

using nlohmann::json;

// --- base64 of raw little-endian floats (a windowed run has a different frame time each frame) ---

const char* kB64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Joins three bytes into a 24-bit number and writes it as four 6-bit digits. Bytes missing at the
// end count as 0 and their digits become '='. The float 1.0, stored as the bytes 00 00 80 3F,
// gives "AACA" for the first three and "Pw==" for the last.
std::string base64(const std::vector<unsigned char>& in) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((in.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < in.size(); i += 3) {
        const unsigned v = static_cast<unsigned>(in[i]) << 16 | (i + 1 < in.size() ? in[i + 1] << 8 : 0) |
                           (i + 2 < in.size() ? in[i + 2] : 0);
        out += kB64[v >> 18 & 63];
        out += kB64[v >> 12 & 63];
        out += i + 1 < in.size() ? kB64[v >> 6 & 63] : '=';
        out += i + 2 < in.size() ? kB64[v & 63] : '=';
    }
    return out;
}

// The strict reverse of base64(): the length must be a multiple of 4, and line breaks or other
// characters outside the alphabet are refused. An empty text is valid and gives no bytes. On
// failure `out` may hold the groups decoded so far.
bool unbase64(const std::string& in, std::vector<unsigned char>& out) {
    if (in.size() % 4) return false;
    out.clear();
    for (std::size_t i = 0; i < in.size(); i += 4) {
        unsigned v = 0;
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = in[i + static_cast<std::size_t>(k)];
            unsigned d = 0;
            // Padding is accepted only as the third or fourth character of the last group. The
            // test of c in the next branch is needed because strchr also finds the terminating
            // zero, which would let a null character pass as a digit.
            if (c == '=' && i + 4 == in.size() && k >= 2)
                ++pad;
            else if (const char* p = std::strchr(kB64, c); c && p)
                d = static_cast<unsigned>(p - kB64);
            else
                return false;
            // Once padding has begun nothing else may follow, so "AB=C" is refused.
            if (pad && c != '=') return false;
            v = v << 6 | d;
        }
        // Each '=' takes away one output byte: "Pw==" makes v 0x3F0000 and yields only 3F, while
        // one '=' yields two bytes.
        out.push_back(static_cast<unsigned char>(v >> 16));
        if (pad < 2) out.push_back(static_cast<unsigned char>(v >> 8 & 255));
        if (pad < 1) out.push_back(static_cast<unsigned char>(v & 255));
    }
    return true;
}

// Copies the bits with memcpy, which is defined where a pointer cast would break the aliasing
// rules. Comparing the results is stricter than ==: 0.0 and -0.0 differ, and a NaN equals itself
// when its bits do.
std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
float floatOf(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// --- names of the enums as the file writes them ---------------------------------------------------

const char* const kEventNames[] = {"press", "move", "release", "touchDown", "touchMove", "touchUp", "cancel"};
// toJson() indexes both name tables with the enum's value and the readers cast the position found
// back to the enum, so the names must stay in the order of the enumerators.
const char* const kAppEventNames[] = {"focusLost", "focusGained", "enteredBackground", "enteredForeground",
                                      "back"};

// The array size comes from the argument, so a name added to a table is searched without further
// change; -1 means an unknown name.
template <std::size_t N> int indexOf(const char* const (&names)[N], const std::string& s) {
    for (std::size_t i = 0; i < N; ++i)
        if (s == names[i]) return static_cast<int>(i);
    return -1;
}

// A float written as the double it converts to: the shortest text that reads back to those bits.
json num(float f) {
    return static_cast<double>(f);
}
json vec(const Vec3& v) {
    return json::array({num(v.x), num(v.y), num(v.z)});
}
// Path samples are for the eye only: a millimetre is plenty.
// Written with `decimals` places, so that the file holds the short decimal.
json rounded(float f, int decimals) {
    // The largest float has 39 digits before the point, so with a sign, the point, four decimals
    // and the terminator the text takes 46 characters at most. Raising `decimals` beyond what is
    // used here needs a larger buffer.
    char b[48];
    std::snprintf(b, sizeof b, "%.*f", decimals, static_cast<double>(f));
    // Parsing the text again gives the double nearest to the short decimal: 1.23456 with 3 places
    // is written as 1.235.
    return std::strtod(b, nullptr);
}

// Pads with zeros to 16 digits, so 255 becomes 00000000000000ff, and all 64 bits survive as text.
std::string hex(std::uint64_t v) {
    char b[24];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
    return b;
}

// Reads throw json::exception (type or missing member) with the path in `where`; parse() turns
// them into one message.
struct Reader {
    // The member being read, set by the section readers before they read it; fail() puts it in
    // front of the message, so a stale value would point to the wrong place.
    std::string where;
    [[noreturn]] void fail(const std::string& what) const { throw std::runtime_error(where + ": " + what); }
    const json& at(const json& j, const char* key) {
        // The key must be known to exist before the access below, because operator[] on a const
        // json object does not insert a missing one.
        if (!j.is_object() || !j.contains(key)) fail(std::string("expected a member \"") + key + "\"");
        return j[key];
    }
    float f(const json& j) {
        if (!j.is_number()) fail("expected a number");
        const double d = j.get<double>();
        // Converting a double beyond the float range is undefined, so a value such as 1e39 is
        // refused before the cast. The negated comparison would also catch a NaN.
        if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
            fail("expected a number within a 32-bit float's range, got " + j.dump());
        return static_cast<float>(d);
    }
    double d(const json& j) {
        if (!j.is_number()) fail("expected a number");
        return j.get<double>();
    }
    long l(const json& j) {
        // A number written with a decimal point is refused even when it is whole: 3.0 is stored as
        // a floating-point value.
        if (!j.is_number_integer()) fail("expected a whole number");
        return j.get<long>();
    }
    std::string s(const json& j) {
        if (!j.is_string()) fail("expected a string");
        return j.get<std::string>();
    }
    // Only the lower bound is checked, so a longer row passes and its extra entries are ignored
    // unless the caller looks at them, as readEvents() does for the touch identifier.
    const json& arr(const json& j, std::size_t minSize = 0) {
        if (!j.is_array()) fail(std::string("expected an array, got ") + typeName(j));
        if (j.size() < minSize)
            fail("expected an array of at least " + std::to_string(minSize) + " entries, got " +
                 std::to_string(j.size()));
        return j;
    }
    static const char* typeName(const json& j) {
        switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "true or false";
        case json::value_t::string:
            return "a string";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array";
        default:
            return "a number";
        }
    }
    Vec3 v3(const json& j) {
        arr(j, 3);
        return {f(j[0]), f(j[1]), f(j[2])};
    }
};

} // namespace

bool ReplayFile::Final::operator==(const Final& o) const {
    // Bit equality makes this a test for an exact repetition of the run, with no tolerance for a
    // small drift.
    auto same = [](float a, float b) { return bitsOf(a) == bitsOf(b); };
    return ended == o.ended && same(distance, o.distance) && same(pickedUp, o.pickedUp) &&
           same(pullbackTotal, o.pullbackTotal) && same(position.x, o.position.x) &&
           same(position.y, o.position.y) && same(position.z, o.position.z);
}

std::string ReplayFile::toJson() const {
    json j;
    j["format"] = Format;
    j["gameVersion"] = gameVersion;
    j["scene"] = scene;
    j["enabledFrom"] = enabledFrom;
    j["screen"] = {screenWidth, screenHeight};

    json& st = j["start"];
    // The member starts as null and the first push_back turns it into an array.
    for (std::uint64_t w : random)
        st["random"].push_back(hex(w));
    // The library turns a brace list into an object when every entry is a pair that starts with a
    // string. A list of numbers, such as the input position below, stays an array.
    st["time"] = {{"time", time.time},
                  {"unscaledTime", time.unscaledTime},
                  {"fixedTime", time.fixedTime},
                  {"deltaTime", num(time.deltaTime)},
                  {"unscaledDeltaTime", num(time.unscaledDeltaTime)},
                  {"timeScale", num(time.timeScale)},
                  {"fixedDeltaTime", num(time.fixedDeltaTime)},
                  {"maximumDeltaTime", num(time.maximumDeltaTime)},
                  {"frameCount", time.frameCount}};
    // Created as an array so that no touches are written as [] and not as null, which Reader::arr
    // would refuse. The other lists that may be empty are started the same way.
    json touches = json::array();
    for (const Touch& t : input.touches)
        touches.push_back({t.id, num(t.position.x), num(t.position.y), static_cast<int>(t.phase)});
    st["input"] = {{"held", input.held},
                   {"position", {num(input.position.x), num(input.position.y)}},
                   {"touches", touches}};

    json& p = j["player"];
    p["attributes"] = json::array();
    for (const Attribute& a : attributes)
        p["attributes"].push_back({{"name", a.name}, {"step", a.step}, {"value", num(a.value)}});
    p["selectedProps"] = selectedProps;
    p["earnedProps"] = earnedProps;
    p["variables"] = json::object();
    for (const auto& [name, value] : variables)
        p["variables"][name] = num(value);

    j["frames"] = frames();
    // No frames counts as not constant, because front() needs an entry. An empty list is then
    // written as an empty base64 text, which readFrameTimes() accepts for 0 frames.
    bool constant = !frameTime.empty();
    for (float dt : frameTime)
        constant = constant && bitsOf(dt) == bitsOf(frameTime.front());
    // A run with one fixed step stores a single number, and the frame count tells the reader how
    // often to repeat it.
    if (constant) {
        j["frameTime"] = {{"constant", num(frameTime.front())}};
    } else {
        std::vector<unsigned char> raw;
        raw.reserve(frameTime.size() * 4);
        for (float dt : frameTime) {
            const std::uint32_t u = bitsOf(dt);
            // Shifting out the lowest byte first fixes the order in the file whatever the byte
            // order of the machine.
            for (int b = 0; b < 4; ++b)
                raw.push_back(static_cast<unsigned char>(u >> (8 * b)));
        }
        j["frameTime"] = {{"float32le", base64(raw)}};
    }

    j["events"] = json::array();
    for (const Event& e : events) {
        json row = {e.frame, e.time, kEventNames[static_cast<int>(e.event.type)], num(e.event.position.x),
                    num(e.event.position.y)};
        // The touch identifier is an optional sixth entry, left out when it is 0; readEvents()
        // then keeps the event's initial value.
        if (e.event.touchId != 0) row.push_back(e.event.touchId);
        j["events"].push_back(std::move(row));
    }
    j["appEvents"] = json::array();
    for (const AppEvent& e : appEvents)
        j["appEvents"].push_back({e.frame, kAppEventNames[static_cast<int>(e.event)]});
    j["screenSizes"] = json::array();
    for (const ScreenSize& s : screenSizes)
        j["screenSizes"].push_back({s.frame, s.width, s.height});

    j["path"] = json::array();
    // Each row has eight numbers: the time, the position and the rotation as x, y, z, w.
    // readTracks() relies on that order.
    for (const Sample& s : path)
        j["path"].push_back({rounded(s.time, 3), rounded(s.position.x, 3), rounded(s.position.y, 3),
                             rounded(s.position.z, 3), rounded(s.rotation.x, 4), rounded(s.rotation.y, 4),
                             rounded(s.rotation.z, 4), rounded(s.rotation.w, 4)});

    j["final"] = {{"ended", final.ended},
                  {"distance", num(final.distance)},
                  {"pickedUp", num(final.pickedUp)},
                  {"position", vec(final.position)},
                  {"pullbackTotal", num(final.pullbackTotal)}};
    // Both tags are left out when empty, and a missing member reads back as an empty tag.
    if (!daily.empty()) j["daily"] = daily;
    if (!platform.empty()) j["platform"] = platform;
    return j.dump() + "\n"; // one line: a minute of flight is some 30 kB, mostly its path
}

namespace {

// The sections of a replay, in the order of the file. Each sets `rd.where` to the member it reads
// and throws (Reader::fail) on the first value it cannot take.

void readHeader(Reader& rd, const json& j, ReplayFile& r) {
    rd.where = "format";
    // Tested before anything else is read, so a file of another format is refused for that reason
    // and not for some member it lacks.
    if (rd.l(rd.at(j, "format")) != ReplayFile::Format)
        rd.fail("this game reads replays of format " + std::to_string(ReplayFile::Format));
    rd.where = "gameVersion";
    r.gameVersion = rd.s(rd.at(j, "gameVersion"));
    rd.where = "scene";
    r.scene = rd.s(rd.at(j, "scene"));
    rd.where = "enabledFrom";
    r.enabledFrom = rd.s(rd.at(j, "enabledFrom"));
    rd.where = "screen";
    const json& sc = rd.arr(rd.at(j, "screen"), 2);
    r.screenWidth = static_cast<int>(rd.l(sc[0]));
    r.screenHeight = static_cast<int>(rd.l(sc[1]));
    if (r.screenWidth < 1 || r.screenHeight < 1 || r.screenWidth > 16384 || r.screenHeight > 16384)
        rd.fail("expected a screen size from 1 to 16384 pixels");
}

// The engine's state at the first frame: the random state, the clocks and the input.
void readStart(Reader& rd, const json& j, ReplayFile& r) {
    rd.where = "start";
    const json& st = rd.at(j, "start");
    rd.where = "start.random";
    const json& rnd = rd.arr(rd.at(st, "random"), 4);
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string h = rd.s(rnd[i]);
        char* end = nullptr;
        r.random[i] = std::strtoull(h.c_str(), &end, 16);
        // strtoull stops at the first character it cannot use, so anything left at `end` marks a
        // bad digit. The length limit keeps the value within 64 bits.
        if (h.empty() || h.size() > 16 || *end) rd.fail("expected 16 hexadecimal digits");
    }
    rd.where = "start.time";
    const json& t = rd.at(st, "time");
    r.time.time = rd.d(rd.at(t, "time"));
    r.time.unscaledTime = rd.d(rd.at(t, "unscaledTime"));
    r.time.fixedTime = rd.d(rd.at(t, "fixedTime"));
    r.time.deltaTime = rd.f(rd.at(t, "deltaTime"));
    r.time.unscaledDeltaTime = rd.f(rd.at(t, "unscaledDeltaTime"));
    r.time.timeScale = rd.f(rd.at(t, "timeScale"));
    r.time.fixedDeltaTime = rd.f(rd.at(t, "fixedDeltaTime"));
    r.time.maximumDeltaTime = rd.f(rd.at(t, "maximumDeltaTime"));
    r.time.frameCount = rd.l(rd.at(t, "frameCount"));
    if (!(r.time.fixedDeltaTime > 0) || !(r.time.maximumDeltaTime > 0) || !std::isfinite(r.time.time))
        rd.fail("expected finite clocks and positive steps");
    rd.where = "start.input";
    const json& in = rd.at(st, "input");
    if (!rd.at(in, "held").is_boolean()) rd.fail("expected held: true or false");
    r.input.held = in["held"].get<bool>();
    const json& pos = rd.arr(rd.at(in, "position"), 2);
    r.input.position = {rd.f(pos[0]), rd.f(pos[1])};
    for (const json& tj : rd.arr(rd.at(in, "touches"))) {
        rd.arr(tj, 4);
        const long phase = rd.l(tj[3]);
        // The range has to be checked before the number is cast to Touch::Phase below.
        if (phase < 0 || phase > 3) rd.fail("expected a touch phase from 0 to 3");
        r.input.touches.push_back(
            {static_cast<int>(rd.l(tj[0])), {rd.f(tj[1]), rd.f(tj[2])}, static_cast<Touch::Phase>(phase)});
    }
}

// The player's upgrades, props and variables the run started with.
void readPlayer(Reader& rd, const json& j, ReplayFile& r) {
    rd.where = "player";
    const json& p = rd.at(j, "player");
    rd.where = "player.attributes";
    for (const json& a : rd.arr(rd.at(p, "attributes")))
        r.attributes.push_back(
            {rd.s(rd.at(a, "name")), static_cast<int>(rd.l(rd.at(a, "step"))), rd.f(rd.at(a, "value"))});
    rd.where = "player.selectedProps";
    // An empty name is kept, since it stands for an empty slot and the later names must stay in
    // their positions.
    for (const json& s : rd.arr(rd.at(p, "selectedProps")))
        r.selectedProps.push_back(rd.s(s));
    rd.where = "player.earnedProps";
    for (const json& s : rd.arr(rd.at(p, "earnedProps")))
        r.earnedProps.push_back(rd.s(s));
    rd.where = "player.variables";
    const json& vars = rd.at(p, "variables");
    if (!vars.is_object()) rd.fail("expected an object of name: value");
    for (auto it = vars.begin(); it != vars.end(); ++it)
        r.variables.emplace_back(it.key(), rd.f(it.value()));
}

long readFrameCount(Reader& rd, const json& j) {
    rd.where = "frames";
    const long frames = rd.l(rd.at(j, "frames"));
    // The limit is applied here, before readFrameTimes() uses the count to size its list; a short
    // file with a constant frame time could otherwise ask for any amount of memory.
    if (frames < 0 || frames > ReplayFile::maxFrames)
        rd.fail("expected a number of frames from 0 to " + std::to_string(ReplayFile::maxFrames));
    return frames;
}

// Accepts the two forms toJson() writes and ends with exactly `frames` entries in either case.
void readFrameTimes(Reader& rd, const json& j, long frames, ReplayFile& r) {
    rd.where = "frameTime";
    const json& ft = rd.at(j, "frameTime");
    if (ft.is_object() && ft.contains("constant")) {
        r.frameTime.assign(static_cast<std::size_t>(frames), rd.f(ft["constant"]));
    } else {
        std::vector<unsigned char> raw;
        // The decoded size must match the frame count: 3 frames need 12 bytes, which are 16 base64
        // characters.
        if (!unbase64(rd.s(rd.at(ft, "float32le")), raw) ||
            raw.size() != static_cast<std::size_t>(frames) * 4)
            rd.fail("expected base64 of " + std::to_string(frames) + " little-endian 32-bit floats");
        // Puts the four bytes back together lowest first, the reverse of the loop in toJson(). The
        // casts to 32 bits come before the shifts so that the top byte does not reach a sign bit.
        for (std::size_t i = 0; i < raw.size(); i += 4)
            r.frameTime.push_back(floatOf(
                static_cast<std::uint32_t>(raw[i]) | static_cast<std::uint32_t>(raw[i + 1]) << 8 |
                static_cast<std::uint32_t>(raw[i + 2]) << 16 | static_cast<std::uint32_t>(raw[i + 3]) << 24));
    }
    // Base64 can carry any bit pattern, so a NaN or an infinity can arrive here although JSON
    // numbers cannot express them. The negated comparison catches NaN along with negative times.
    for (float dt : r.frameTime)
        if (!(dt >= 0) || !std::isfinite(dt)) rd.fail("expected frame times of 0 s or more");
}

// The input events, each in a frame from 1 to `frames`, in order.
void readEvents(Reader& rd, const json& j, long frames, ReplayFile& r) {
    rd.where = "events";
    const json& ev = rd.arr(rd.at(j, "events"));
    for (std::size_t i = 0; i < ev.size(); ++i) {
        // Adds the index so that a message names the exact event.
        rd.where = "events[" + std::to_string(i) + "]";
        const json& e = rd.arr(ev[i], 5);
        ReplayFile::Event out;
        out.frame = rd.l(e[0]);
        out.time = rd.d(e[1]);
        const int type = indexOf(kEventNames, rd.s(e[2]));
        if (type < 0) rd.fail("unknown event type \"" + e[2].get<std::string>() + "\"");
        out.event.type = static_cast<InputEvent::Type>(type);
        out.event.position = {rd.f(e[3]), rd.f(e[4])};
        if (e.size() > 5) out.event.touchId = static_cast<int>(rd.l(e[5]));
        // Several events may share a frame, but none may go back: frames 3, 3, 5 pass and 3, 5, 4
        // stop at the 4. With 0 frames no event is acceptable.
        if (out.frame < 1 || out.frame > frames || (!r.events.empty() && out.frame < r.events.back().frame))
            rd.fail("expected frames in order, from 1 to " + std::to_string(frames));
        r.events.push_back(out);
    }
}

// The application events, the screen sizes and the flown path.
void readTracks(Reader& rd, const json& j, ReplayFile& r) {
    rd.where = "appEvents";
    for (const json& e : rd.arr(rd.at(j, "appEvents"))) {
        rd.arr(e, 2);
        const int type = indexOf(kAppEventNames, rd.s(e[1]));
        if (type < 0) rd.fail("unknown application event \"" + e[1].get<std::string>() + "\"");
        r.appEvents.push_back({rd.l(e[0]), static_cast<Engine::AppEvent>(type)});
    }
    rd.where = "screenSizes";
    for (const json& e : rd.arr(rd.at(j, "screenSizes"))) {
        rd.arr(e, 3);
        r.screenSizes.push_back({rd.l(e[0]), static_cast<int>(rd.l(e[1])), static_cast<int>(rd.l(e[2]))});
    }
    rd.where = "path";
    for (const json& s : rd.arr(rd.at(j, "path"))) {
        rd.arr(s, 8);
        // The row keeps w last while Quat takes it first, so entry 7 comes before entries 4 to 6.
        r.path.push_back({rd.f(s[0]),
                          {rd.f(s[1]), rd.f(s[2]), rd.f(s[3])},
                          Quat(rd.f(s[7]), rd.f(s[4]), rd.f(s[5]), rd.f(s[6]))});
    }
}

// How the run ended, and the optional daily and platform tags.
void readFinal(Reader& rd, const json& j, ReplayFile& r) {
    rd.where = "final";
    const json& f = rd.at(j, "final");
    if (!rd.at(f, "ended").is_boolean()) rd.fail("expected ended: true or false");
    r.final.ended = f["ended"].get<bool>();
    r.final.distance = rd.f(rd.at(f, "distance"));
    r.final.pickedUp = rd.f(rd.at(f, "pickedUp"));
    r.final.position = rd.v3(rd.at(f, "position"));
    r.final.pullbackTotal = rd.f(rd.at(f, "pullbackTotal"));
    // Looked up with contains() and not rd.at(), which would fail on a file without the tag.
    if (j.contains("daily")) {
        rd.where = "daily";
        r.daily = rd.s(j["daily"]);
    }
    if (j.contains("platform")) {
        rd.where = "platform";
        r.platform = rd.s(j["platform"]);
        if (r.platform != "web") rd.fail("expected \"web\" or no platform");
    }
}

} // namespace

bool ReplayFile::parse(const std::string& text, const std::string& source, std::string& error) {
    // The last argument switches exceptions off, so malformed text comes back as a discarded
    // value. The text is then examined a second time, only to find the place for the message.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        const auto bad = json_text::readError(text);
        error = source + ": not a replay: not valid JSON" +
                (bad ? " at " + json_text::place(text, bad->offset) + ": " + bad->what : "");
        return false;
    }
    if (!j.is_object()) {
        error = source + ": not a replay (expected a JSON object)";
        return false;
    }
    // Everything is read into a separate object that replaces this one only after the last section
    // has passed, so a refused file leaves the current contents as they were.
    ReplayFile r;
    Reader rd;
    try {
        // The sections run in a fixed order; the frame count must be known before the frame times
        // and events are checked against it.
        readHeader(rd, j, r);
        readStart(rd, j, r);
        readPlayer(rd, j, r);
        const long frames = readFrameCount(rd, j);
        readFrameTimes(rd, j, frames, r);
        readEvents(rd, j, frames, r);
        readTracks(rd, j, r);
        readFinal(rd, j, r);
    } catch (const std::exception& e) {
        error = source + ": " + e.what();
        return false;
    }
    *this = std::move(r);
    return true;
}

bool ReplayFile::load(const std::string& path, std::string& error) {
    std::string text;
    // The size limit goes to the reader, so it applies before any JSON is parsed.
    const TextFileRead r = readTextFile(path, maxFileBytes, text);
    if (!r.read()) {
        error = path + ": cannot read the replay: " +
                (r.status == TextFileRead::Status::Missing ? std::string("no such file") : r.error);
        return false;
    }
    return parse(text, path, error);
}

// Writes a temporary file beside the target and renames it into place, so an earlier replay of
// that name stays whole until the new text has been written.
bool ReplayFile::save(const std::string& path, std::string& error) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The result is not tested here: a directory that could not be made shows as a failed write
    // just below.
    fs::create_directories(fs::path(path).parent_path(), ec);
    const std::string tmp = path + ".tmp";
    {
        // The enclosing block closes the stream before the rename, which Windows can refuse for an
        // open file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << toJson();
        // Pushes the buffered text out first, so that a write error such as a full disk shows in
        // the stream's state when it is tested.
        out.flush();
        if (!out) {
            error = "cannot write the replay " + tmp;
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        error = "cannot write the replay " + path + " (" + ec.message() + ")";
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

std::string ReplayFile::versionRefusal(const std::string& version) const {
    if (gameVersion == version) return {};
    return "it was recorded by booster " + gameVersion + " and this is booster " + version +
           "; a replay plays only in the version that recorded it";
}

// Returns the first reason why this player may not fly the replay, or an empty string. It compares
// with what the player has now and changes nothing.
std::string ReplayFile::refusal(const ZepBooster& player, const std::string& version) const {
    if (std::string v = versionRefusal(version); !v.empty()) return v;
    for (const Attribute& a : attributes) {
        const Upgradableproperty* own = player.getAttributeByName(a.name);
        if (!own) return "it names an attribute this game does not have: \"" + a.name + "\"";
        // A lower level than the player's own is fine: with level 5 bought, a replay at 3 passes
        // and one at 6 is refused.
        if (a.step > own->UpgradeStep)
            return "it flies " + a.name + " at level " + std::to_string(a.step) +
                   " and the player has bought it up to level " + std::to_string(own->UpgradeStep);
        // The value is limited separately from the level, so a low level cannot carry a high
        // value. Negating the comparison also refuses a NaN.
        if (a.step < 1 || !(a.value <= own->currentValue))
            return "it gives " + a.name + " a value the player has not bought";
    }
    for (const std::string& name : selectedProps) {
        // Owned: earned, or in the player's own selection (the authored start may select a prop
        // that no prize has handed out yet). A daily flight flies the day's park, whoever owns it.
        bool owned = name.empty();
        // isA also accepts classes derived from ParkTheme. The exemption covers parks alone, so
        // the skins of a daily flight must still be owned.
        if (const PropBase* prop = player.getPropByName(name); prop && !daily.empty())
            owned = owned || prop->kind().isA(ParkTheme::staticKind());
        for (const auto& p : player._Data_EarnedProps)
            owned = owned || (p && p->name() == name);
        for (const auto& p : player._Data_SelectedProps)
            owned = owned || (p && p->name() == name);
        if (!owned) return "it uses the prop \"" + name + "\", which the player has not earned";
    }
    return {};
}

void ReplayFile::capturePlayer(const ZepBooster& player) {
    // All four lists are emptied first, so capturing again replaces the earlier state and does not
    // add to it.
    attributes.clear();
    selectedProps.clear();
    earnedProps.clear();
    variables.clear();
    for (const auto& a : player._Data_Attributes)
        if (a) attributes.push_back({a->name(), a->UpgradeStep, a->currentValue});
    // An empty slot is recorded as an empty name, unlike the other lists, which drop empty
    // references; applyPlayer() needs each selection in its own slot.
    for (const auto& p : player._Data_SelectedProps)
        selectedProps.push_back(p ? p->name() : "");
    for (const auto& p : player._Data_EarnedProps)
        if (p) earnedProps.push_back(p->name());
    for (const auto& v : player._Data_Base)
        if (v) variables.emplace_back(v->name(), v->value());
    for (const auto& v : player._Data_Idle)
        if (v) variables.emplace_back(v->name(), v->value());
    for (const auto& v : player._Data_Realtime)
        if (v) variables.emplace_back(v->name(), v->value());
}

// Sets the player's own assets to the recorded state and stops at the first name the game does not
// know, with the reason in `error`.
bool ReplayFile::applyPlayer(ZepBooster& player, std::string& error) const {
    for (const Attribute& a : attributes) {
        Upgradableproperty* own = player.getAttributeByName(a.name);
        // The comma expression sets the message and then returns false.
        if (!own) return error = "unknown attribute \"" + a.name + "\"", false;
        own->UpgradeStep = a.step;
        own->currentValue = a.value;
    }
    // The props are gathered in new lists and moved in only after every name has been found, so an
    // unknown prop leaves both of the player's lists as they were.
    std::vector<Ref<PropBase>> selected, earned;
    for (const std::string& n : selectedProps) {
        PropBase* p = n.empty() ? nullptr : player.getPropByName(n);
        if (!p && !n.empty()) return error = "unknown prop \"" + n + "\"", false;
        selected.emplace_back(p);
    }
    for (const std::string& n : earnedProps) {
        PropBase* p = player.getPropByName(n);
        if (!p) return error = "unknown prop \"" + n + "\"", false;
        earned.emplace_back(p);
    }
    player._Data_SelectedProps = std::move(selected);
    player._Data_EarnedProps = std::move(earned);
    // Goes through findVariable(), so one list of names serves the base, idle and realtime
    // variables alike.
    for (const auto& [name, value] : variables) {
        FloatVariable* v = player.findVariable(name);
        if (!v) return error = "unknown variable \"" + name + "\"", false;
        v->setValue(value);
    }
    return true;
}

} // namespace booster
