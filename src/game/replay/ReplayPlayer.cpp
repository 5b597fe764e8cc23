/*
 * Feeds a recorded run back into the engine and notes where it ends up. applyPlayer() loads the
 * recorded player, the scene callback restores the random state, clock and input, and from then on
 * beforeFrame() delivers each frame's input while lateFrame() reads the result. m_frame counts the
 * frames begun and ties these steps together. The outcome goes into the "replay" report section,
 * next to the state the recording expects.
 */
#include "game/replay/ReplayPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "game/core/FloatVariable.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/Master.h"
#include "game/core/ZepBooster.h"
#include "game/replay/ReplayRecorder.h"
#include "game/screens/IngameUIManager.h"
#include "game/world/ParkLevelManager.h"

namespace booster {

namespace {
// Used for both the expected and the reached state, so the two have the same keys in the report.
nlohmann::json stateJson(const ReplayFile::Final& f) {
    return {{"ended", f.ended},
            {"distance", f.distance},
            {"pickedUp", f.pickedUp},
            {"position", {f.position.x, f.position.y, f.position.z}},
            {"pullbackTotal", f.pullbackTotal}};
}
} // namespace

ReplayPlayer::ReplayPlayer(Engine& engine, ReplayFile replay)
    : m_engine(engine), m_replay(std::move(replay)) {
    // The listener, the system entry and the report section all hold `this`, so the destructor has
    // to remove each of them.
    m_listener = engine.addSceneLoaded([this](Scene& s) { onSceneLoaded(s); });
    engine.addSystem(this);
    m_lastSizeW = m_replay.screenWidth, m_lastSizeH = m_replay.screenHeight;
    engine.setScreenSize(m_lastSizeW, m_lastSizeH);
    m_reportHandle = ReportSections::of(m_engine).add("replay", [this] { return report(); });
}

ReplayPlayer::~ReplayPlayer() {
    m_engine.removeSceneLoaded(m_listener);
    m_engine.removeSystem(this);
    ReportSections::of(m_engine).remove(m_reportHandle);
    // The report is taken while the members still exist, and the new section owns a copy, so the
    // result can be read after the player is gone.
    const nlohmann::json last = report();
    ReportSections::of(m_engine).add("replay", [last] { return last; });
}

ZepBooster* ReplayPlayer::findPlayer(Engine& engine) {
    std::vector<ZepBooster*> players;
    engine.assets().findAll(players);
    return players.empty() ? nullptr : players.front();
}

bool ReplayPlayer::applyPlayer(std::string& error) {
    ZepBooster* p = findPlayer(m_engine);
    // The comma expression sets `error` and then returns false.
    if (!p) return error = "the game's data has no player", false;
    m_player = p;
    return m_replay.applyPlayer(*p, error);
}

void ReplayPlayer::onSceneLoaded(Scene& scene) {
    // Only the first load of the recorded scene counts; loading it again does not rewind the clock
    // or the random state.
    if (m_started || scene.name() != m_replay.scene) return;
    // The same point of the load as the recorder's: the scene is built, the game's own sequence
    // (the player's clones, the park) has not run yet.
    m_started = true;
    m_engine.random().setState(m_replay.random);
    // Replaces the whole clock, which makes m_replay.time.time the zero point that samplePath()
    // subtracts.
    m_engine.time() = m_replay.time;
    m_engine.input().restore(m_replay.input);
    m_engine.setScreenSize(m_replay.screenWidth, m_replay.screenHeight);
    if (Master* master = findMaster(m_engine); master && master->gameMaster)
        m_level = dynamic_cast<ParkLevelManager*>(master->gameMaster->levelManager.get());
}

// Indexed by the frames already begun, so ask before beforeFrame(): with m_frame 0 it gives entry
// 0, the length of frame 1.
double ReplayPlayer::frameTime() const {
    return done() ? 1.0 / 60 : static_cast<double>(m_replay.frameTime[static_cast<std::size_t>(m_frame)]);
}

void ReplayPlayer::beforeFrame() {
    if (done()) return;
    const long frame = m_frame + 1;
    Input& in = m_engine.input();
    in.restore(in.snapshot()); // whatever a window queued does not belong to this run
    const auto& ev = m_replay.events;
    // Expects events sorted by frame, numbered from 1. Entries for an earlier frame are passed
    // over without being delivered.
    for (; m_nextEvent < ev.size() && ev[m_nextEvent].frame <= frame; ++m_nextEvent)
        if (ev[m_nextEvent].frame == frame) in.queue(ev[m_nextEvent].event);
    const auto& app = m_replay.appEvents;
    for (; m_nextApp < app.size() && app[m_nextApp].frame <= frame; ++m_nextApp)
        if (app[m_nextApp].frame == frame) m_engine.appEvent(app[m_nextApp].event);
    const auto& sizes = m_replay.screenSizes;
    // Unlike events, sizes from earlier frames still apply, and the latest one wins.
    for (; m_nextSize < sizes.size() && sizes[m_nextSize].frame <= frame; ++m_nextSize)
        m_lastSizeW = sizes[m_nextSize].width, m_lastSizeH = sizes[m_nextSize].height;
    // Set in every frame, even without a new entry, so a resize of the real window does not carry
    // over.
    m_engine.setScreenSize(m_lastSizeW, m_lastSizeH);
    m_frame = frame;
}

void ReplayPlayer::samplePath() {
    ZepBooster* p = m_player.get();
    GameObject* rocket = p ? p->getMainObject() : nullptr;
    if (!rocket) return;
    const double seconds = m_engine.time().time - m_replay.time.time;
    const bool last = m_frame >= m_replay.frames();
    // Waits for the next multiple of the sample interval, except on the last frame, so that the
    // path reaches the end of the run. At 10 samples a second, one taken at 0.57 s sets
    // m_nextSample to 6, due from 0.6 s.
    if (!last && seconds * ReplayRecorder::SamplesPerSecond < static_cast<double>(m_nextSample)) return;
    Vec3 at = rocket->transform().position();
    if (ParkLevelManager* lm = m_level.get()) at.z += lm->pullbackTotal;
    m_path.push_back({static_cast<float>(seconds), at, rocket->transform().rotation()});
    m_nextSample = static_cast<long>(seconds * ReplayRecorder::SamplesPerSecond) + 1;
}

void ReplayPlayer::lateFrame() {
    if (!m_started || m_finished) return;
    if (recordPath) samplePath();
    // The last frame's updates have run once the count is reached here, so the state read below is
    // final; m_finished keeps it from being read twice.
    if (m_frame < m_replay.frames()) return;
    m_finished = true;
    ReplayFile::Final& f = m_reached;
    ZepBooster* p = m_player.get();
    if (p) {
        if (FloatVariable* d = p->CurrentDistance.get()) f.distance = d->value();
        if (FloatVariable* m = p->CurrentPickedUpd.get()) f.pickedUp = m->value();
        // The position as it stands in the scene, without the pull-back that samplePath() adds;
        // that total is stored separately.
        if (GameObject* rocket = p->getMainObject()) f.position = rocket->transform().position();
    }
    if (ParkLevelManager* lm = m_level.get()) f.pullbackTotal = lm->pullbackTotal;
    if (IngameUIManager* hud = m_engine.findObjectOfType<IngameUIManager>()) f.ended = hud->end;
}

nlohmann::json ReplayPlayer::report() const {
    nlohmann::json j{{"recorded", nullptr},
                     {"events", m_replay.events.size()},
                     {"frames", m_frame},
                     {"matches", matches()},
                     {"expected", stateJson(m_replay.final)}};
    if (m_finished) j["reached"] = stateJson(m_reached);
    return j;
}

} // namespace booster
