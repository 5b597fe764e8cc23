/*
 * Turns a load of the game scene into the day's flight and undoes it afterwards. start() leaves a
 * mark; onSceneLoaded takes it up, swaps in the day's attributes and park, seeds the random
 * numbers and asks for the board. A non-empty m_flying means the swap is in effect and m_stash
 * holds the player's own state; saveThrough and the destructor rely on that. Ended runs arrive in
 * dailyRecorded and go on to the client's queue.
 */
#include "game/daily/DailyFlight.h"

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/services/HttpService.h"
#include "game/core/StaticUtils.h"
#include "game/core/ZepBooster.h"
#include "game/replay/ReplayPlayer.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace booster {

namespace {
constexpr int kGameSceneIndex = 1;

} // namespace

DailyFlight::DailyFlight(Engine& engine, std::string url, std::string name)
    : m_engine(engine),
      m_client(engine, std::move(url), engine.persistentDataPath() + "/daily", std::move(name)) {
    m_listener = engine.addSceneLoaded([this](Scene& s) { onSceneLoaded(s); });
    // Installing returns the layer it replaces, whose load stays as it was.
    m_save = SaveHooks::install(engine, {&DailyFlight::saveThrough, nullptr});
    // The old load hook is known only once the first install has returned, so a second one carries
    // it over. Storing this result in m_save would make saveThrough call itself without end.
    SaveHooks::install(engine, {&DailyFlight::saveThrough, m_save.load});
    engine.setService<DailyFlight>(this);
    engine.addSystem(this);
    m_reportHandle = ReportSections::of(engine).add("daily", [this] { return report(); });
}

// The hooks go back before the service is cleared, because saveThrough drops a save when it finds
// no service. The last report is captured by value, so its section outlives this object.
DailyFlight::~DailyFlight() {
    if (ZepBooster* p = m_player.get(); p && !m_flying.empty()) DailyRules::end(*p, m_stash);
    m_engine.removeSceneLoaded(m_listener);
    m_engine.removeSystem(this);
    SaveHooks::install(m_engine, m_save);
    m_engine.setService<DailyFlight>(nullptr);
    ReportSections::of(m_engine).remove(m_reportHandle);
    const nlohmann::json last = report();
    ReportSections::of(m_engine).add("daily", [last] { return last; });
}

DailyFlight* DailyFlight::of(Engine& engine) {
    return engine.service<DailyFlight>();
}

std::string DailyFlight::today() const {
    return DailyRules::utcDate(std::time(nullptr));
}

void DailyFlight::start(Mode mode) {
    m_pending = true;
    m_mode = mode;
    m_engine.loadScene(kGameSceneIndex);
}

bool DailyFlight::takeFinished() {
    const bool f = m_finished;
    m_finished = false;
    return f;
}

void DailyFlight::onSceneLoaded(Scene& scene) {
    // Must come before the begin below: a daily run started from a daily run would otherwise stash
    // the day's attributes as the player's own.
    if (!m_flying.empty()) { // the daily run's scene is left: the player's own upgrades and park again
        if (ZepBooster* p = m_player.get()) DailyRules::end(*p, m_stash);
        m_flying.clear();
        m_stash = {};
    }
    if (!m_pending) return;
    // Cleared before the checks, so a start that ends in another scene or in demo mode does not
    // make a later load a daily run.
    m_pending = false;
    if (scene.buildIndex() != kGameSceneIndex || m_engine.config().demo) return;
    ZepBooster* p = ReplayPlayer::findPlayer(m_engine);
    if (!p) return;
    m_player = p;
    // Fixed here, so a run that crosses midnight UTC keeps its day.
    m_flying = m_lastDay = today();
    if (m_ownBest && m_ownBest->daily != m_flying) m_ownBest.reset();
    // Before the game's scene-load sequence draws its first number or builds its first row.
    m_stash = DailyRules::begin(*p, m_flying);
    m_engine.random().setState(DailyRules::startRandom(m_flying));
    m_client.requestBoard(m_flying);
}

void DailyFlight::saveThrough(ZepBooster& player, const std::string& file) {
    DailyFlight* d = of(player.engine());
    if (!d || !d->m_save.save) return;
    if (d->m_flying.empty()) return d->m_save.save(player, file);
    // Keep the order end, save, begin: the save then sees the player's own state, and begin takes
    // a fresh stash before the flight goes on.
    DailyRules::end(player, d->m_stash);
    d->m_save.save(player, file);
    d->m_stash = DailyRules::begin(player, d->m_flying); // a park prize equipped meanwhile stays the player's
}

// A race returns the board's best run, with no fallback to the player's own. Otherwise the own
// best is read from disk when needed; a file naming another day counts as none.
const ReplayFile* DailyFlight::dailyGhost(std::string& caption, bool& asked) {
    asked = m_mode == Mode::Race;
    if (m_mode == Mode::Race) {
        caption = m_client.bestGhostCaption();
        return m_client.bestGhost();
    }
    if (!m_ownBest) {
        auto best = std::make_unique<ReplayFile>();
        std::string error;
        if (best->load(m_engine.persistentDataPath() + "/daily/best-" + m_flying + ".json", error) &&
            best->daily == m_flying)
            m_ownBest = std::move(best);
    }
    if (!m_ownBest) return nullptr;
    caption = "YOUR BEST " + StaticUtils::numberToShortSTR(m_ownBest->final.distance) + " M";
    return m_ownBest.get();
}

void DailyFlight::dailyRecorded(const ReplayFile& run) {
    if (!run.final.ended) return; // cut short: nothing was settled, nothing is ranked
    m_client.enqueue(run);
    m_client.requestBoard(run.daily);
    m_finished = true;
    if (!m_ownBest || m_ownBest->daily != run.daily || run.final.distance > m_ownBest->final.distance) {
        m_ownBest = std::make_unique<ReplayFile>(run);
        std::string error;
        if (!run.save(m_engine.persistentDataPath() + "/daily/best-" + run.daily + ".json", error))
            Log::warning(error);
    }
}

// Each turn delivers answers through poll, then lets pump start the next request. A failure makes
// busy() false, so an unreachable board does not use up all the seconds.
void DailyFlight::settle(double seconds) {
    HttpService* http = m_engine.service<HttpService>();
    if (!http) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    m_client.pump();
    while ((m_client.busy() || http->inFlight() > 0) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        http->poll();
        m_client.pump();
    }
}

nlohmann::json DailyFlight::report() const {
    const std::string day = m_lastDay.empty() ? today() : m_lastDay;
    nlohmann::json j{{"day", day},
                     {"seed", DailyRules::seedOf(day)},
                     {"submitted", m_client.submitted()},
                     {"queued", m_client.queued()},
                     {"online", m_client.online()},
                     {"status", m_client.lastStatus()},
                     {"reason", m_client.lastReason()},
                     {"rank", nullptr},
                     {"best", nullptr},
                     {"players", nullptr}};
    const nlohmann::json& b = m_client.board();
    // The client may still hold another day's board; rank, best and players then stay null.
    if (b.is_object() && b.value("day", std::string()) == day) {
        j["players"] = b.value("players", 0);
        if (b.contains("you") && b["you"].is_object()) {
            j["rank"] = b["you"].value("rank", 0);
            j["best"] = b["you"].value("best", 0.0);
        }
    }
    return j;
}

} // namespace booster
