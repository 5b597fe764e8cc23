#include "app/GameSession.h"

#include "app/Bot.h"
#include "app/ReplayApp.h"
#include "engine/core/AllocCounter.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/services/HttpService.h"
#include "engine/services/ScreenService.h"
#include "engine/ui/TapTarget.h"
#include "game/core/SaveManager.h"
#include "game/daily/DailyFlight.h"
#include "game/feedback/GameServices.h"
#include "game/replay/ReplayPlayer.h"
#include "game/replay/ReplayRecorder.h"
#include "platform/local/LocalServices.h"
#include "platform/null/NullBackends.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <locale>

namespace booster::app {

GameSession::GameSession(Options options, EngineConfig config, std::string version)
    : m_options(std::move(options)), m_config(std::move(config)), m_version(std::move(version)) {}

GameSession::~GameSession() {
    // What holds on to the engine goes first, the platform (its services) before the engine.
    m_bot.reset();
    m_recorder.reset();
    m_daily.reset();
    if (m_http.system && m_engine) m_engine->removeSystem(m_http.system);
    if (m_http.service && m_engine && m_engine->service<HttpService>() == m_http.service.get())
        m_engine->setService<HttpService>(static_cast<HttpService*>(nullptr));
    m_http = {};
    m_player.reset();
    m_platform.reset();
    m_local.reset();
    if (m_engine && m_engine->service<GameSettings>() == &m_settings)
        m_engine->setService<GameSettings>(static_cast<GameSettings*>(nullptr));
    m_engine.reset();
    removeScratch(m_replayScratch);
}

bool GameSession::prepare(Failure& failed) {
    // Numbers shown to the player use the user's decimal mark (the C++ locale); the C locale stays
    // "C" so that data files and command lines parse the same everywhere.
    try {
        std::locale::global(std::locale(""));
    } catch (const std::exception&) {
        // An unknown LANG keeps the classic locale.
    }
    std::setlocale(LC_ALL, "C");

    m_config.seed = m_options.seed;
    m_config.demo = m_options.demo;
    m_config.headless = m_options.headless;
    m_config.screenWidth = m_options.width;
    m_config.screenHeight = m_options.height;
    // --replay: checked against the player's progress, then played in a folder of its own.
    if (!m_options.replay.empty()) {
        if (const int status = prepareReplay(m_options, m_version, m_config, m_replay, m_replayScratch)) {
            failed = {status, {}}; // prepareReplay has said why
            return false;
        }
        m_config.screenWidth = m_options.width = m_replay.screenWidth;
        m_config.screenHeight = m_options.height = m_replay.screenHeight;
    }
    m_engine = std::make_unique<Engine>(m_config);
    Engine& engine = *m_engine;
    installGameServices(engine);
    // The player's options outside the save file: vibration, camera shake, full screen, ghost.
    m_settings.load(engine.persistentDataPath() + "/" + GameSettings::FileName);
    engine.setService<GameSettings>(&m_settings);
    // The ad, analytics and attribution services run locally on every platform.
    m_local = std::make_unique<LocalServices>(engine);

    std::string error;
    if (!m_options.bot.empty()) {
        BotSetup setup;
        if (!parseBotSetup(m_options.bot, setup, error)) {
            failed = {2, error};
            return false;
        }
        m_bot = std::make_unique<BotPlayer>(engine, setup);
        if (!m_options.botLog.empty() && !m_bot->openLog(m_options.botLog, error)) {
            failed = {1, error};
            return false;
        }
    }
    // A script that cannot be read is a run-time failure, as any input file that cannot be read.
    if (!m_options.script.empty() && !m_script.load(m_options.script, error)) {
        failed = {1, error};
        return false;
    }
    m_script.setTapFinder(findTapTarget);
    if (m_options.headless) installNullBackends(engine);
    return true;
}

PlatformOptions GameSession::platformOptions() const {
    PlatformOptions po;
    po.width = m_options.width;
    po.height = m_options.height;
    po.fitToDisplay = !m_options.geometrySet;
    po.fullscreen = m_options.fullscreen || m_settings.fullscreen;
    po.fpsCap = m_options.fpsCap;
    po.mute = m_options.mute;
    return po;
}

void GameSession::setPlatform(std::unique_ptr<Platform> platform) {
    m_platform = std::move(platform);
    // The settings the screen serves (full screen is in the platform's options already);
    // --scene-resolution for this run only.
    SceneResolution resolution = m_settings.sceneResolution;
    if (!m_options.sceneResolution.empty()) GameSettings::fromName(m_options.sceneResolution, resolution);
    ScreenService* screen = m_engine->service<ScreenService>();
    if (!screen) return;
    screen->setSceneResolution(resolution);
    // Full screen is kept however it was switched (F11, the settings panel, the browser's own keys).
    screen->setFullscreenListener([this](bool on) {
        if (m_settings.fullscreen == on) return;
        m_settings.fullscreen = on;
        m_settings.save();
    });
}

bool GameSession::start(Failure& failed) {
    Engine& engine = *m_engine;
    // Authored data with errors (each logged with its file, JSON path and what was expected) is not
    // run: the game would go on with parts missing.
    if (!engine.loadData()) {
        failed = {1, "the data in " + m_config.dataRoot + " has errors (listed above)"};
        return false;
    }
    if (!m_options.scene.empty() && !engine.assets().hasScene(m_options.scene)) {
        std::string names;
        for (const std::string& n : engine.assets().sceneNames())
            names += (names.empty() ? "" : ", ") + n;
        failed = {2, "unknown scene '" + m_options.scene +
                         "'; the scenes are: " + (names.empty() ? std::string("(none)") : names)};
        return false;
    }
    std::string first = m_options.scene;
    if (first.empty()) {
        if (engine.buildScenes().empty()) {
            Log::error(m_config.dataRoot + "/build.json: no scenes to start with");
            failed = {1, m_config.dataRoot + "/build.json: no scenes to start with"};
            return false;
        }
        first = engine.buildScenes().front();
        // The demo flies: it starts in the game scene (build index 1), not in the menu.
        if (m_options.demo && engine.buildScenes().size() > 1) first = engine.buildScenes()[1];
    }
    // Runs are recorded (a replay is not); both listen from before the assets are enabled. The
    // daily flight listens before the recorder: it sets the day's park up before the recorder
    // takes a run's start.
    std::string enabledFrom = first;
    if (!m_options.replay.empty()) {
        m_player = std::make_unique<ReplayPlayer>(engine, std::move(m_replay));
        enabledFrom = m_player->replay().enabledFrom, first = m_player->replay().scene;
        for (const std::string& scene : {enabledFrom, first})
            if (!engine.assets().hasScene(scene)) {
                failed = {ReplayRefused, "cannot play the replay " + m_options.replay +
                                             ": it names the scene '" + scene +
                                             "', which the data does not have"};
                return false;
            }
    } else if (!m_options.demo) {
        const std::string board =
            m_options.leaderboard.empty() ? m_settings.leaderboard : m_options.leaderboard;
        if (!board.empty() && makeHttp) {
            m_http = makeHttp();
            if (m_http.service) engine.setService<HttpService>(m_http.service.get());
            if (m_http.system) engine.addSystem(m_http.system);
        }
        m_daily = std::make_unique<DailyFlight>(engine, board, m_settings.playerName);
        m_recorder = std::make_unique<ReplayRecorder>(engine, m_version, first);
        m_recorder->showGhost = !m_options.noGhost;
        if (!recordedOn.empty()) m_recorder->platform = recordedOn;
        m_daily->attach(*m_recorder);
    }
    engine.enableAssets(enabledFrom);
    if (m_bot) m_bot->applyLevels();
    std::string error;
    if (m_player && !m_player->applyPlayer(error)) {
        failed = {ReplayRefused, "cannot play the replay " + m_options.replay + ": " + error};
        return false;
    }
    engine.addSceneLoaded([this](Scene& s) { m_scenesLoaded.push_back(s.name()); });
    if (!engine.loadSceneNow(first)) {
        failed = {1, "cannot load the scene " + first};
        return false;
    }
    // A run that does not save says so where the player looks (the log has the line already).
    m_notSaving = SaveManager::notSavingReason();
    return true;
}

bool GameSession::running() const {
    Engine& engine = *m_engine;
    const Options& o = m_options;
    if (o.frames >= 0 && engine.time().frameCount >= o.frames) return false;
    if (o.seconds >= 0 && engine.time().time + m_pausedTime >= o.seconds - 1e-9) return false;
    if (m_player && m_player->done()) return false;
    if (m_bot && m_bot->done()) return false;
    if (o.headless && !m_player && !m_bot && o.frames < 0 && o.seconds < 0 && engine.time().frameCount >= 600)
        return false;
    return !m_engine->quitRequested();
}

double GameSession::replayFrameTime() const {
    return m_player ? m_player->frameTime() : 0;
}

void GameSession::frame(double dt) {
    Engine& engine = *m_engine;
    if (m_player) {
        dt = m_player->frameTime();
        m_player->beforeFrame();
    }
    if (m_bot) m_bot->beforeFrame(std::min<double>(dt, engine.time().maximumDeltaTime));
    m_script.feed(engine.input(),
                  engine.time().unscaledTime + std::min<double>(dt, engine.time().maximumDeltaTime),
                  static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight()));
    if (statsPerScene && engine.sceneLoadCount() != m_statsScene) {
        m_statsScene = engine.sceneLoadCount();
        m_stats = {};
        m_started = false;
    }
    const double startTime = engine.time().unscaledTime;
    const std::uint64_t allocBefore = alloc::count();
    const auto t0 = Clock::now();
    if (m_started)
        m_stats.addFrameInterval(std::chrono::duration<double, std::micro>(t0 - m_previousStart).count());
    m_started = true;
    m_previousStart = t0;
    engine.frame(dt);
    const auto t1 = Clock::now();
    if (m_firstFrameMs < 0)
        m_firstFrameMs = std::chrono::duration<double, std::milli>(t1 - launchedAt).count();
    m_stats.addFrame(std::chrono::duration<double, std::micro>(t1 - t0).count(), alloc::count() - allocBefore,
                     startTime);
    if (engine.paused()) m_pausedTime += engine.time().unscaledDeltaTime;
}

nlohmann::json GameSession::report() const {
    Engine& engine = *m_engine;
    nlohmann::json report = ReportSections::of(engine).collect();
    report["frames"] = engine.time().frameCount;
    report["gameTime"] = engine.time().time;
    report["scene"] = engine.activeScene().name();
    report["dataRoot"] = m_config.dataRoot;
    report["scenes"] = m_scenesLoaded;
    report["frameCost"] = m_stats.costJson();
    report["frameTime"] = m_stats.frameTimeJson();
    report["startup"] = {{"firstFrameMs", m_firstFrameMs}};
    report["heapAllocationsPerFrame"] = m_stats.steadyAllocations();
    report["heapAllocationsMaxPerFrame"] = m_stats.maxAllocationsAfterFirstSecond();
    // As it stands now: a write can fail, or a page lose its hold on the data, while the run goes on.
    const std::string unsaved = SaveManager::notSavingReason();
    report["saving"] = unsaved.empty();
    if (!unsaved.empty()) report["savingNotice"] = unsaved;
    report["logErrors"] = Log::errors();
    report["logWarnings"] = Log::warnings();
    return report;
}

nlohmann::json GameSession::finish() {
    if (m_finished) return report();
    m_finished = true;
    if (m_recorder) m_recorder->finish(); // a run cut short by the exit
    if (m_bot) m_bot->finish();
    // A headless run's report has the board's answer: the uploads in flight get up to 30 s.
    if (m_daily && m_options.headless) m_daily->settle(30);

    // The report is taken before shutting down: its sections read live game state.
    nlohmann::json out = report();
    m_engine->shutdown(); // the exit save
    // Whether the progress is saved, as the run ends: a failed last write counts too.
    const std::string unsaved = SaveManager::notSavingReason();
    out["saving"] = unsaved.empty();
    if (unsaved.empty())
        out.erase("savingNotice");
    else
        out["savingNotice"] = unsaved;
    const bool lostProgress = SaveManager::lastWriteFailed();
    if (lostProgress) std::fprintf(stderr, "booster: the progress is not saved: %s\n", unsaved.c_str());
    m_recorder.reset();
    m_daily.reset();
    if (m_http.system) m_engine->removeSystem(m_http.system);
    if (m_http.service && m_engine->service<HttpService>() == m_http.service.get())
        m_engine->setService<HttpService>(static_cast<HttpService*>(nullptr));
    m_http = {};
    const bool replayMissed = m_player && !m_player->matches();
    if (m_player)
        std::fprintf(replayMissed ? stderr : stdout,
                     "booster: the replay %s the recorded state after %ld frames\n",
                     replayMissed ? "did not reach" : "reached", m_player->framesPlayed());
    m_player.reset();
    removeScratch(m_replayScratch);
    m_replayScratch.clear();
    out["logErrors"] = Log::errors();
    out["logWarnings"] = Log::warnings();
    m_exitStatus = replayMissed ? ReplayRefused : lostProgress ? 1 : 0;
    return out;
}

} // namespace booster::app
