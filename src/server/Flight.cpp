/*
 * Replays a submitted run in a headless engine and gives a Verdict on it. flyAgain() parses the
 * file, checks it against the daily rules, flies it frame by frame and compares the state reached
 * with the one recorded. Faults of the run come back as a refused Verdict, while faults of the
 * server's own setup, such as missing game data, are thrown. Each engine lives in a HeadlessGame
 * with a Scratch folder declared before it, so the folder is removed only after the engine has
 * shut down.
 */
#include "server/Flight.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/GameSettings.h"
#include "game/core/ReplayFile.h"
#include "game/feedback/GameServices.h"
#include "game/replay/ReplayPlayer.h"
#include "platform/local/LocalServices.h"
#include "platform/null/NullBackends.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace booster::server {

namespace {

// A folder of its own for one engine's persistent data, removed when this goes.
struct Scratch {
    // Empty when the folder could not be made; both users check this before going on.
    std::string path;
    Scratch() {
        // mkdtemp writes the chosen name over the six X's, so it needs a buffer it can change.
        std::string tmpl = (std::filesystem::temp_directory_path() / "booster-verify-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~Scratch() {
        // The error_code form is used because a destructor must not throw; a folder that cannot be
        // removed is left behind.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// The end flag and then six floats as eight digits each, 49 characters in all. The bits are
// written rather than decimal values, so no difference is lost to rounding: 1.0f gives 3f800000,
// and 0.0 and -0.0 give different text.
std::string bitsHex(const ReplayFile::Final& f) {
    std::string s = f.ended ? "1" : "0";
    for (float v : {f.distance, f.pickedUp, f.pullbackTotal, f.position.x, f.position.y, f.position.z}) {
        std::uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        char b[12];
        std::snprintf(b, sizeof b, "%08x", u);
        s += b;
    }
    return s;
}

// An engine set up as `booster --headless` sets up one that plays a replay.
struct HeadlessGame {
    // Declared first and so destroyed last: the settings and services below are tied to this
    // engine and go before it.
    Engine engine;
    GameSettings settings;
    std::unique_ptr<LocalServices> services;
    explicit HeadlessGame(EngineConfig cfg) : engine(std::move(cfg)) {
        installGameServices(engine);
        engine.setService<GameSettings>(&settings);
        services = std::make_unique<LocalServices>(engine);
        installNullBackends(engine);
    }
    ~HeadlessGame() {
        // The engine shuts down while its settings and services still exist; only then are the
        // services released.
        engine.shutdown();
        services.reset();
    }
};

} // namespace

Verdict refused(std::string reason) {
    Verdict v;
    v.reason = std::move(reason);
    return v;
}

// finalHash is left out, so it is empty in a Verdict that has been through toJson() and
// fromJson().
nlohmann::json toJson(const Verdict& v) {
    return {{"ranked", v.ranked},       {"reason", v.reason},     {"day", v.day},
            {"distance", v.distance},   {"pickedUp", v.pickedUp}, {"frames", v.frames},
            {"finalBits", v.finalBits}, {"flown", v.flown}};
}

Verdict fromJson(const nlohmann::json& j) {
    Verdict v;
    // at() throws on a missing key and get() on a wrong type, so a partial Verdict is never
    // returned.
    v.ranked = j.at("ranked").get<bool>();
    v.reason = j.at("reason").get<std::string>();
    v.day = j.at("day").get<std::string>();
    v.distance = j.at("distance").get<double>();
    v.pickedUp = j.at("pickedUp").get<double>();
    v.frames = j.at("frames").get<long>();
    v.finalBits = j.at("finalBits").get<std::string>();
    v.flown = j.at("flown").get<std::string>();
    return v;
}

DailyRules::Baseline loadBaseline(const std::string& dataRoot) {
    Scratch scratch;
    EngineConfig cfg;
    cfg.dataRoot = dataRoot;
    cfg.dataDir = scratch.path;
    HeadlessGame game(cfg);
    // Two scenes are needed because the first is taken as the menu and the second as the game
    // scene.
    if (scratch.path.empty() || !game.engine.loadData() || game.engine.buildScenes().size() < 2)
        throw std::runtime_error("cannot load the game's data from " + dataRoot);
    const auto& scenes = game.engine.buildScenes();
    game.engine.enableAssets(scenes.front());
    ZepBooster* player = ReplayPlayer::findPlayer(game.engine);
    if (!player) throw std::runtime_error("the game's data in " + dataRoot + " has no player");
    return DailyRules::baselineOf(*player, scenes[0], scenes[1]);
}

Verdict flyAgain(const std::string& replayText, const VerifyContext& ctx) {
    ReplayFile run;
    std::string error;
    // A file that does not parse is the sender's fault, so it is refused with the parser's message
    // rather than thrown.
    if (!run.parse(replayText, "the run", error)) return refused(error);
    Scratch scratch;
    if (scratch.path.empty()) throw std::runtime_error("cannot make a folder to fly a run in");
    EngineConfig cfg;
    cfg.dataRoot = ctx.dataRoot;
    cfg.dataDir = scratch.path;
    cfg.headless = true;
    cfg.screenWidth = run.screenWidth;
    cfg.screenHeight = run.screenHeight;
    HeadlessGame game(cfg);
    Engine& engine = game.engine;
    if (!engine.loadData() || engine.buildScenes().size() < 2)
        throw std::runtime_error("cannot load the game's data from " + ctx.dataRoot);
    const std::string menu = engine.buildScenes()[0], scene = engine.buildScenes()[1];
    // Checked before anything of the file reaches the engine: the scene it names included.
    {
        // The rules' baseline comes from this engine's own fresh player, after the assets are
        // enabled; the scene names can be checked at once.
        if (run.scene != scene || run.enabledFrom != menu)
            return refused("it was not flown in the game scene started from the menu");
    }
    auto player = std::make_unique<ReplayPlayer>(engine, run);
    // Set before the flight, since path() is read after it to build the `flown` replay.
    player->recordPath = true;
    engine.enableAssets(run.enabledFrom);
    ZepBooster* fresh = ReplayPlayer::findPlayer(engine);
    if (!fresh) throw std::runtime_error("the game's data has no player");
    // The baseline is read before applyPlayer() puts the run's own values on the player; read
    // afterwards, it would compare the run with itself.
    const DailyRules::Baseline base = DailyRules::baselineOf(*fresh, menu, scene);
    if (std::string why = DailyRules::refusal(run, base, ctx.version, ctx.firstDay, ctx.lastDay);
        !why.empty())
        return refused(why);
    if (!player->applyPlayer(error)) return refused(error);
    // The game goes on past an error a handler throws (a failed allocation among them): a flight with
    // one is no flight of this run, whatever it reaches.
    struct FirstError {
        std::string line;
        long before = Log::errors();
        Log::Sink previous;
        FirstError() {
            // The sink keeps only the first error's text, copied because the view may not outlive
            // the call. It captures `this`, so the object must stay where it is until its
            // destructor puts the previous sink back.
            previous = Log::setSink([this](LogLevel level, std::string_view text) {
                if (level == LogLevel::Error && line.empty()) line.assign(text);
            });
        }
        ~FirstError() { Log::setSink(previous); }
        bool seen() const { return Log::errors() > before; }
    } errors;
    if (!engine.loadSceneNow(run.scene)) return refused("the game scene did not load");
    while (!player->done()) {
        const double dt = player->frameTime(); // the next frame's, asked before it is begun
        player->beforeFrame();
        engine.frame(dt);
    }
    // Checked before the comparison, so a flight that logged an error is refused even when its
    // final state matches.
    if (errors.seen()) return refused("flying it again failed (" + errors.line + ")");
    if (!player->matches()) {
        const ReplayFile::Final& got = player->reached();
        const ReplayFile::Final& said = run.final;
        std::string what;
        auto differs = [&what](const char* name, float a, float b) {
            // Compares bits, as the ranking does. Two different values may still print alike,
            // since to_string gives six decimals: 0.1f and the next float above it both show as
            // 0.100000.
            if (std::memcmp(&a, &b, sizeof a) != 0)
                what += std::string(what.empty() ? "" : ", ") + name + " " + std::to_string(a) +
                        " (the file says " + std::to_string(b) + ")";
        };
        differs("distance", got.distance, said.distance);
        differs("money picked up", got.pickedUp, said.pickedUp);
        differs("x", got.position.x, said.position.x);
        differs("y", got.position.y, said.position.y);
        differs("z", got.position.z, said.position.z);
        differs("pull-back", got.pullbackTotal, said.pullbackTotal);
        if (got.ended != said.ended) what += std::string(what.empty() ? "" : ", ") + "the end of the run";
        // Begins with kMissed, so this kind of refusal can be told from the others by its text.
        return refused(std::string(kMissed) + ": " + what);
    }
    Verdict v;
    v.ranked = true;
    v.day = run.daily;
    // The results are taken from the flight just made, not from the figures in the submitted file.
    v.distance = player->reached().distance;
    v.pickedUp = player->reached().pickedUp;
    v.frames = run.frames();
    v.finalBits = bitsHex(player->reached());
    // A copy of the submitted run with its path and final state replaced by the flight's own; the
    // other fields stay as sent.
    ReplayFile flown = run;
    flown.path = player->path();
    flown.final = player->reached();
    v.flown = flown.toJson();
    return v;
}

} // namespace booster::server
