/*
 * Turns each stay in the game scene into one ReplayFile. The scene's load captures the starting
 * state in begin(), every late update appends a frame to m_run, and end() completes and writes it
 * when the HUD ends the run, another scene loads or finish() is called. m_active marks the time
 * between begin() and end(), and the listeners and lateFrame() touch m_run only while it is set.
 * Frames count from 1, and input events, application events and size changes are stored against
 * that number, so the frame time has to be pushed exactly once per frame.
 */
#include "game/replay/ReplayRecorder.h"

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "game/core/FloatVariable.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/GameSettings.h"
#include "game/core/Master.h"
#include "game/core/SaveManager.h"
#include "game/core/ZepBooster.h"
#include "game/flight/RecordGhost.h"
#include "game/screens/IngameUIManager.h"
#include "game/world/ParkLevelManager.h"

#include <filesystem>

namespace booster {

namespace {
constexpr int kGameSceneIndex = 1;

// Whatever is absent (player, variable, rocket or level) leaves its field at the default of
// ReplayFile::Final, so a run can be closed while parts of the scene are missing.
ReplayFile::Final finalState(ZepBooster* player, ParkLevelManager* level, bool ended) {
    ReplayFile::Final f;
    f.ended = ended;
    if (player) {
        if (FloatVariable* d = player->CurrentDistance.get()) f.distance = d->value();
        if (FloatVariable* p = player->CurrentPickedUpd.get()) f.pickedUp = p->value();
        if (GameObject* rocket = player->getMainObject()) f.position = rocket->transform().position();
    }
    if (level) f.pullbackTotal = level->pullbackTotal;
    return f;
}
} // namespace

ReplayRecorder::ReplayRecorder(Engine& engine, std::string version, std::string enabledFrom)
    : m_engine(engine), m_version(std::move(version)), m_enabledFrom(std::move(enabledFrom)) {
    m_listener = engine.addSceneLoaded([this](Scene& s) { onSceneLoaded(s); });
    m_appListener = engine.addAppListener([this](Engine::AppEvent e) {
        // frames() counts finished frames, so an event heard before the late update belongs to the
        // next number: with 10 frames stored it is filed under 11, the number lateFrame() then
        // gives that frame.
        if (m_active) m_run.appEvents.push_back({m_run.frames() + 1, e});
    });
    engine.addSystem(this);
    m_reportHandle = ReportSections::of(m_engine).add("replay", [this] { return report(); });
}

ReplayRecorder::~ReplayRecorder() {
    // Must come first: closing a run still needs the engine and updates the values that report()
    // returns below.
    finish();
    m_engine.removeSceneLoaded(m_listener);
    m_engine.removeAppListener(m_appListener);
    m_engine.removeSystem(this);
    // The report is collected after the engine is gone in some callers: keep the last values.
    ReportSections::of(m_engine).remove(m_reportHandle);
    const nlohmann::json last = report();
    ReportSections::of(m_engine).add("replay", [last] { return last; });
}

nlohmann::json ReplayRecorder::report() const {
    return {{"recorded", m_recorded.empty() ? nlohmann::json() : nlohmann::json(m_recorded)},
            {"events", m_events},
            {"ghost", m_ghosts}};
}

void ReplayRecorder::finish() {
    if (m_active) end(false);
}

void ReplayRecorder::onSceneLoaded(Scene& scene) {
    if (m_active) end(false); // the game scene was left (or reloaded) mid-run
    if (scene.buildIndex() == kGameSceneIndex && !m_engine.config().demo) begin(scene);
}

void ReplayRecorder::begin(Scene& scene) {
    Master* master = findMaster(m_engine);
    GameManagerMaster* gm = master ? master->gameMaster.get() : nullptr;
    auto* player = gm ? dynamic_cast<ZepBooster*>(gm->player.get()) : nullptr;
    if (!player) return; // not this game's scene: nothing to record
    if (master->playmodeDemo) return;
    m_player = player;
    m_gameManager = gm;
    m_level = dynamic_cast<ParkLevelManager*>(gm->levelManager.get());
    // The HUD of an earlier run must not end this one; lateFrame() looks the new one up.
    m_hud = nullptr;

    m_run = ReplayFile{};
    m_run.gameVersion = m_version;
    m_run.platform = platform;
    m_run.scene = scene.name();
    m_run.enabledFrom = m_enabledFrom;
    // The last seen size starts equal to the recorded one, so screenSizes holds later changes
    // only.
    m_run.screenWidth = m_lastW = m_engine.screenWidth();
    m_run.screenHeight = m_lastH = m_engine.screenHeight();
    m_run.random = m_engine.random().state();
    m_run.time = m_engine.time();
    m_run.input = m_engine.input().snapshot();
    m_run.capturePlayer(*player);
    if (hooks) m_run.daily = hooks->dailyDay();
    // Room for ten minutes of a run at 60 frames a second, far more than a run takes, so that
    // recording allocates nothing in play.
    m_run.frameTime.reserve(60 * 600);
    m_run.events.reserve(4096);
    m_run.path.reserve(SamplesPerSecond * 600);
    m_run.screenSizes.reserve(8);
    // Two clocks are kept: path samples are timed in game time, input events in unscaled time.
    m_startTime = m_engine.time().time;
    m_startUnscaled = m_engine.time().unscaledTime;
    m_nextSample = 0;
    m_active = true;
    // Comes last because spawnGhost() hands the start time, player and level set above to the
    // ghost.
    if (showGhost && m_run.daily.empty()) {
        if (GameSettings::ghostOn()) spawnGhost();
    } else if (showGhost) {
        // A race asked for its ghost: the settings' switch is about the record run's.
        std::string caption;
        bool asked = false;
        // A non-empty day came from the hooks, so they are set on this branch.
        if (const ReplayFile* ghost = hooks->dailyGhost(caption, asked);
            ghost && (asked || GameSettings::ghostOn()))
            spawnGhost(*ghost, caption);
    }
}

void ReplayRecorder::lateFrame() {
    if (!m_active) return;
    Engine& e = m_engine;
    GameManagerMaster* gm = m_gameManager.get();
    if (!m_player || (gm && gm->modeDemo)) { // the demo flies by itself: nothing to keep
        // Drops the run without end(), so no file is written and the best run stays as it is.
        m_active = false;
        return;
    }
    const long frame = m_run.frames() + 1;
    m_run.frameTime.push_back(e.time().unscaledDeltaTime);
    const double seconds = e.time().unscaledTime - m_startUnscaled;
    // Only the event stored last is compared, so move, press, move within one frame keeps all
    // three, while move, move, press keeps two.
    for (const InputEvent& ev : e.input().appliedThisFrame()) {
        // Moves in a row within one frame: only the last one's position is ever seen.
        if (ev.type == InputEvent::Type::Move && !m_run.events.empty() &&
            m_run.events.back().frame == frame && m_run.events.back().event.type == InputEvent::Type::Move) {
            m_run.events.back().event = ev;
            continue;
        }
        m_run.events.push_back({frame, seconds, ev});
    }
    if (e.screenWidth() != m_lastW || e.screenHeight() != m_lastH) {
        m_lastW = e.screenWidth(), m_lastH = e.screenHeight();
        m_run.screenSizes.push_back({frame, m_lastW, m_lastH});
    }
    const double gameSeconds = e.time().time - m_startTime;
    // At most one sample per frame, and missed ones are not made up. At 0.26 s the product is 2.6,
    // so the next sample is number 3, due from 0.30 s; if the next frame comes at 0.71 s, it gives
    // one sample and the next is number 8.
    if (GameObject* rocket = m_player->getMainObject();
        rocket && gameSeconds * SamplesPerSecond >= static_cast<double>(m_nextSample)) {
        Vec3 p = rocket->transform().position();
        // Path samples have the pull-back added to z, while the final state keeps the plain
        // position and the total apart.
        if (ParkLevelManager* lm = m_level.get()) p.z += lm->pullbackTotal;
        m_run.path.push_back({static_cast<float>(gameSeconds), p, rocket->transform().rotation()});
        m_nextSample = static_cast<long>(gameSeconds * SamplesPerSecond) + 1;
    }
    if (!m_hud) m_hud = e.findObjectOfType<IngameUIManager>();
    // Checked after the frame is stored, so the frame in which the HUD ends the run is part of it.
    if (IngameUIManager* hud = m_hud.get(); hud && hud->end) end(true);
}

void ReplayRecorder::end(bool ended) {
    m_active = false;
    if (m_run.frames() == 0) return; // left before a single frame: nothing was flown
    m_run.final = finalState(m_player.get(), m_level.get(), ended);
    // The closing pose is added whatever the sampling schedule says, so the path reaches the end
    // of the flight. If this frame was sampled too, the last two samples share one time.
    if (GameObject* rocket = m_player ? m_player->getMainObject() : nullptr) {
        Vec3 p = rocket->transform().position();
        if (ParkLevelManager* lm = m_level.get()) p.z += lm->pullbackTotal;
        m_run.path.push_back(
            {static_cast<float>(m_engine.time().time - m_startTime), p, rocket->transform().rotation()});
    }
    // A game that does not save (a second one on the folder) leaves the replays to the one that does.
    if (!SaveManager::writesThisRun()) {
        m_run = ReplayFile{};
        return;
    }
    const std::string folder = m_engine.persistentDataPath() + "/" + Folder;
    std::string error;
    // The latest run is written first; if that fails, neither the hooks nor the best run hear of
    // it.
    if (!m_run.save(folder + "/last.json", error)) {
        Log::warning(error);
        return;
    }
    m_recorded = std::string(Folder) + "/last.json";
    m_events = m_run.events.size();
    if (!m_run.daily.empty()) {
        // The hooks get a reference to m_run, which is emptied right after, so they must copy what
        // they want to keep.
        if (hooks) hooks->dailyRecorded(m_run);
        m_run = ReplayFile{};
        return;
    }
    // The stored best has to be read before comparing, even if no ghost was ever shown; otherwise
    // any first run would count as the farthest. An equal distance keeps the older run.
    loadBest();
    if (!m_best || m_run.final.distance > m_best->final.distance) {
        if (!m_run.save(folder + "/best.json", error)) Log::warning(error);
        // Moved only after saving. The new best is kept in memory even when its file could not be
        // written.
        m_best = std::make_unique<ReplayFile>(std::move(m_run));
    }
    m_run = ReplayFile{};
}

void ReplayRecorder::loadBest() {
    if (m_bestLoaded) return;
    // Set before the attempt, so a missing or unreadable file is tried once only and a later call
    // cannot replace a newer m_best.
    m_bestLoaded = true;
    auto best = std::make_unique<ReplayFile>();
    std::string error;
    const std::string path = m_engine.persistentDataPath() + "/" + Folder + "/best.json";
    if (best->load(path, error))
        m_best = std::move(best);
    else if (std::filesystem::exists(path))
        Log::warning(error + "; it is replaced by the next record run");
}

void ReplayRecorder::spawnGhost() {
    loadBest();
    if (m_best) spawnGhost(*m_best, {});
}

void ReplayRecorder::spawnGhost(const ReplayFile& run, const std::string& caption) {
    // A path needs two samples to have any stretch to move along; shorter runs get no ghost and
    // are not counted.
    if (run.path.size() < 2) return;
    GameObject* g = m_engine.createGameObject("RecordGhost");
    auto* ghost = g->addComponent<RecordGhost>();
    ghost->path = run.path;
    ghost->recordDistance = run.final.distance;
    ghost->caption = caption;
    // Path times count from the start of their own run, so this run's start puts both flights on
    // the same clock.
    ghost->startTime = m_startTime;
    ghost->player = m_player.get();
    ghost->level = m_level.get();
    ++m_ghosts;
}

} // namespace booster
