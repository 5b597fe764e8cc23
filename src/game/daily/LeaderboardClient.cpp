/*
 * Carries daily runs to the leaderboard and brings back verdicts, the board and the best run's
 * ghost. Each run is first written to the queue folder, and m_queue lists those files, so runs
 * left by an earlier session are found again. pump() starts at most one request per call and none
 * while another is out; the answers' callbacks change the state that decides the next step. After
 * a failure m_retryAt holds back every kind of request, and the queued file stays until the server
 * has settled it.
 */
#include "game/daily/LeaderboardClient.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/PersistService.h"
#include "game/core/StaticUtils.h"
#include "game/replay/DailyRules.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace booster {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
constexpr int kMaxPolls = 240; // half a second apart: two minutes for a verdict
constexpr double kPollSeconds = 0.5;
constexpr double kMaxRetrySeconds = 60;

// An empty file still counts as read; the callers that parse the text then find no object in it.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Written whole or not at all (a temporary file renamed over the target).
bool writeFile(const std::string& path, const std::string& text, fs::perms perms = fs::perms::none) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    const std::string tmp = path + ".tmp";
    {
        // The inner block closes the file before the rename. A failed open, which also follows
        // from a folder that could not be made, shows up at the flush, with the target still
        // untouched.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return false;
    }
    // Done before the rename, so the target does not first appear with default permissions.
    if (perms != fs::perms::none) fs::permissions(tmp, perms, ec);
    fs::rename(tmp, path, ec);
    return !ec;
}

// Prefers the server's own error text, then the status code, then the transport error when there
// was no status. Parsing without exceptions yields a discarded value for bad JSON, which fails
// is_object().
std::string errorOf(const HttpResponse& r) {
    const json j = json::parse(r.body, nullptr, false);
    if (j.is_object() && j.contains("error") && j["error"].is_string()) return j["error"].get<std::string>();
    return r.status ? "status " + std::to_string(r.status) : r.error;
}
} // namespace

LeaderboardClient::LeaderboardClient(Engine& engine, std::string url, std::string folder, std::string name)
    : m_engine(engine), m_url(std::move(url)), m_folder(std::move(folder)),
      m_name(DailyRules::validName(name) ? std::move(name) : std::string()) {
    // Request paths begin with a slash, so trailing ones are removed here.
    while (!m_url.empty() && m_url.back() == '/')
        m_url.pop_back();
    loadIdentity();
    scanQueue();
}

void LeaderboardClient::persist() {
    if (PersistService* p = m_engine.service<PersistService>()) p->persist();
}

void LeaderboardClient::loadIdentity() {
    std::string text;
    if (!readFile(m_folder + "/player.json", text)) return;
    const json j = json::parse(text, nullptr, false);
    // Both strings or neither: an empty m_id is what makes pump() join as a new player, so half an
    // identity must not be taken over.
    if (!j.is_object() || !j.contains("id") || !j.contains("token") || !j["id"].is_string() ||
        !j["token"].is_string()) {
        Log::warning(m_folder +
                     "/player.json: not a player's identity; a new one is made at the next upload");
        return;
    }
    m_id = j["id"].get<std::string>();
    m_token = j["token"].get<std::string>();
    if (j.contains("name") && j["name"].is_string()) m_serverName = j["name"].get<std::string>();
}

void LeaderboardClient::saveIdentity() {
    const json j{{"id", m_id}, {"token", m_token}, {"name", m_serverName}};
    if (!writeFile(m_folder + "/player.json", j.dump() + "\n",
                   fs::perms::owner_read | fs::perms::owner_write))
        Log::warning("cannot write " + m_folder + "/player.json");
    persist();
}

void LeaderboardClient::scanQueue() {
    std::error_code ec;
    // A missing folder sets ec and gives an empty loop. The extension check also skips ".json.tmp"
    // files left by a write that was cut short. Directory order is unspecified, hence the sort.
    for (const auto& e : fs::directory_iterator(m_folder + "/queue", ec))
        if (e.path().extension() == ".json") m_queue.push_back(e.path().string());
    std::sort(m_queue.begin(), m_queue.end());
}

void LeaderboardClient::enqueue(const ReplayFile& run) {
    // Named by day, then the time it was queued: sorted by name is oldest first.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    char stamp[32];
    // Zero padding makes text order equal time order: 42 becomes "000000000000042". Without it a
    // shorter number could sort after a longer one.
    std::snprintf(stamp, sizeof stamp, "%015lld", static_cast<long long>(ms));
    const std::string path = m_folder + "/queue/" + run.daily + "-" + stamp + ".json";
    if (!writeFile(path, run.toJson())) {
        Log::warning("cannot queue the daily run in " + path);
        return;
    }
    persist();
    m_queue.push_back(path);
    // m_failures is kept, so the backoff goes on if this try fails too: after three earlier
    // failures the next wait is 32 seconds.
    m_retryAt = {}; // a new run is worth another try at once
    m_unreachable = false;
}

// Only the latest day is remembered; a second call before the fetch replaces the first.
void LeaderboardClient::requestBoard(const std::string& day) {
    m_boardDay = day;
    m_boardWanted = true;
}

std::string LeaderboardClient::auth() const {
    return "Bearer " + m_id + "." + m_token;
}

void LeaderboardClient::send(HttpRequest r, HttpService::Callback done) {
    HttpService* http = m_engine.service<HttpService>();
    r.url = m_url + r.url;
    // Set before the request is handed over: if the callback ran inside that call, setting it
    // afterwards would leave the flag on and stop pump() for good. The callback uses this object,
    // which must still be alive then.
    m_requesting = true;
    http->send(std::move(r), [this, done = std::move(done)](const HttpResponse& res) {
        m_requesting = false;
        done(res);
    });
}

void LeaderboardClient::failed(const HttpResponse& r) {
    ++m_failures;
    m_unreachable = true;
    // Waits of 4, 8, 16 and 32 seconds, then 60: the fifth failure gives 2 * 32 = 64, which the
    // cap cuts. Limiting the exponent to 5 also keeps the shift in range.
    const double wait = std::min(kMaxRetrySeconds, 2.0 * (1 << std::min(m_failures, 5)));
    m_retryAt =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
    if (m_failures == 1)
        Log::info("leaderboard " + m_url + ": " + errorOf(r) + "; the daily runs wait to upload");
}

// Mirrors the conditions in pump(); a new kind of request there needs its term here, or
// DailyFlight::settle may stop before it is done. An unreachable board counts as idle, so nobody
// waits out the backoff.
bool LeaderboardClient::busy() const {
    if (!online() || !m_engine.service<HttpService>()) return false;
    if (m_requesting) return true;
    if (m_unreachable) return false;
    return !m_queue.empty() || m_pendingRun || m_boardWanted || (m_ghostRun && !m_ghost) ||
           (!m_id.empty() && !m_name.empty() && m_name != m_serverName);
}

// The order of the branches is the priority. Runs go first and the board waits for the verdict, so
// that it can already include the new run. While a verdict is pending but not yet due, nothing
// further down starts either. With several runs queued, only the last upload's verdict is polled.
void LeaderboardClient::pump() {
    if (!online() || m_requesting || !m_engine.service<HttpService>()) return;
    const Clock::time_point now = Clock::now();
    if (now < m_retryAt) return;
    if (!m_queue.empty()) {
        if (m_id.empty())
            join();
        else
            upload();
    } else if (m_pendingRun) {
        if (now >= m_pollAt) pollRun();
    } else if (!m_id.empty() && !m_name.empty() && m_name != m_serverName) {
        rename();
    } else if (m_boardWanted) {
        fetchBoard();
    } else if (m_ghostRun && !m_ghost) {
        fetchGhost(m_ghostRun, m_ghostCaption);
    }
}

void LeaderboardClient::join() {
    std::string name = m_name;
    if (name.empty()) { // from the clock, never from the simulation's random numbers
        const auto t = std::chrono::system_clock::now().time_since_epoch().count();
        // Gives a number from 1000 to 9999: if t / 1000 is 12345, the remainder is 3345 and the
        // name "PILOT 4345".
        name = "PILOT " + std::to_string(1000 + static_cast<unsigned long long>(t / 1000) % 9000);
    }
    HttpRequest r;
    r.method = "POST";
    r.url = "/api/v1/players";
    r.body = json{{"name", name}}.dump();
    send(std::move(r), [this, name](const HttpResponse& res) {
        if (res.status != 201) return failed(res);
        const json j = json::parse(res.body, nullptr, false);
        if (!j.is_object() || !j.contains("id") || !j.contains("token")) return failed(res);
        m_id = j["id"].get<std::string>();
        m_token = j["token"].get<std::string>();
        m_serverName = name;
        m_failures = 0;
        m_unreachable = false;
        saveIdentity();
    });
}

void LeaderboardClient::rename() {
    HttpRequest r;
    r.method = "PUT";
    r.url = "/api/v1/players/me";
    r.headers.emplace_back("Authorization", auth());
    r.body = json{{"name", m_name}}.dump();
    const std::string name = m_name;
    send(std::move(r), [this, name](const HttpResponse& res) {
        if (res.status == 200) {
            m_serverName = name;
            saveIdentity();
        } else if (res.status >= 400 && res.status < 500 && res.status != 429) {
            // Also ends the rename condition in pump(), which would otherwise repeat the request
            // and hold up the board.
            m_name.clear(); // the board will not take it: keep the name it has
        } else {
            failed(res);
        }
    });
}

void LeaderboardClient::upload() {
    const std::string path = m_queue.front();
    HttpRequest r;
    r.method = "POST";
    r.url = "/api/v1/runs";
    r.headers.emplace_back("Authorization", auth());
    if (!readFile(path, r.body)) {
        Log::warning("cannot read the queued run " + path + "; it is dropped");
        // Leaves the list only; the file stays on disk, and the next scanQueue finds it again.
        m_queue.erase(m_queue.begin());
        return;
    }
    ReplayFile run;
    std::string error;
    // Parsed just to learn which day's board to ask for. A run that does not parse is still sent,
    // and the server decides.
    const std::string day = run.parse(r.body, path, error) ? run.daily : std::string();
    send(std::move(r), [this, path, day](const HttpResponse& res) {
        std::error_code ec;
        auto done = [&] {
            fs::remove(path, ec);
            m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), path), m_queue.end());
            persist();
        };
        if (res.status == 200 || res.status == 202) {
            const json j = json::parse(res.body, nullptr, false);
            // Zero stands for no run to poll, so an answer without a run number skips the verdict.
            m_pendingRun =
                j.is_object() && j.contains("run") && j["run"].is_number_integer() ? j["run"].get<long>() : 0;
            m_lastStatus = j.is_object() ? j.value("status", std::string("queued")) : "queued";
            m_lastReason.clear();
            m_polls = 0;
            m_pollAt = Clock::now();
            ++m_submitted;
            m_failures = 0;
            m_unreachable = false;
            if (!day.empty()) requestBoard(day);
            done();
        } else if (res.status == 401) { // the server no longer knows this player: join again
            // The run stays in the queue: with m_id empty, the next pump() joins and a later one
            // uploads it under the new identity.
            m_id.clear(), m_token.clear();
            fs::remove(m_folder + "/player.json", ec);
        } else if (res.status == 409) {
            m_lastStatus = "taken", m_lastReason = errorOf(res);
            Log::warning("the daily run " + path + " was not taken: " + m_lastReason);
            done();
        } else if (res.status >= 400 && res.status < 500 && res.status != 429) {
            m_lastStatus = "refused", m_lastReason = errorOf(res);
            Log::warning("the board refused the daily run " + path + ": " + m_lastReason);
            const std::string aside = m_folder + "/refused/" + fs::path(path).filename().string();
            fs::create_directories(m_folder + "/refused", ec);
            fs::rename(path, aside, ec);
            writeFile(aside + ".reason.txt", m_lastReason + "\n");
            // After a successful move there is nothing left at the old path to remove. If the move
            // failed, this deletes the run, so it is not sent again.
            done();
        } else {
            // Reached by 429, server errors and missing answers: the file stays queued and is sent
            // again after the wait.
            failed(res);
        }
    });
}

void LeaderboardClient::pollRun() {
    HttpRequest r;
    r.url = "/api/v1/runs/" + std::to_string(m_pendingRun);
    send(std::move(r), [this](const HttpResponse& res) {
        if (res.status == 404) {
            m_pendingRun = 0;
            return;
        }
        const json j = json::parse(res.body, nullptr, false);
        if (res.status != 200 || !j.is_object() || !j.contains("status")) return failed(res);
        m_lastStatus = j["status"].is_string() ? j["status"].get<std::string>() : "";
        m_lastReason = j.contains("reason") && j["reason"].is_string() ? j["reason"].get<std::string>() : "";
        // Polls are counted only while the status is "queued". The 240th such answer ends the
        // polling, and the status then stays "queued".
        if (m_lastStatus == "queued" && ++m_polls < kMaxPolls) {
            m_pollAt = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(kPollSeconds));
            return;
        }
        if (m_lastStatus == "refused") Log::warning("the board refused a daily run: " + m_lastReason);
        m_pendingRun = 0;
        // The verdict may have changed the ranking, so the board is fetched once more.
        m_boardWanted = true;
    });
}

void LeaderboardClient::fetchBoard() {
    HttpRequest r;
    r.url = "/api/v1/daily/" + m_boardDay + "?top=10" + (m_id.empty() ? "" : "&player=" + m_id);
    send(std::move(r), [this](const HttpResponse& res) {
        json j = json::parse(res.body, nullptr, false);
        if (res.status != 200 || !j.is_object() || !j.contains("top") || !j["top"].is_array())
            return failed(res);
        m_failures = 0;
        m_unreachable = false;
        // Cleared only on success, so a failed fetch is repeated after the wait.
        m_boardWanted = false;
        m_board = std::move(j);
        ++m_boardVersion;
        const json& top = m_board["top"];
        if (!top.empty() && top[0].contains("run") && top[0]["run"].is_number_integer()) {
            const long best = top[0]["run"].get<long>();
            // The same leader keeps the ghost already loaded; a new one drops it, and pump() then
            // fetches the replacement.
            if (best != m_ghostRun) {
                m_ghostRun = best;
                m_ghost.reset();
                const std::string name = top[0].value("name", std::string());
                m_ghostCaption =
                    "#1 " + name + " " + StaticUtils::numberToShortSTR(top[0].value("distance", 0.0f)) + " M";
            }
        }
    });
}

void LeaderboardClient::fetchGhost(long run, const std::string& caption) {
    HttpRequest r;
    r.url = "/api/v1/runs/" + std::to_string(run) + "/ghost";
    send(std::move(r), [this, run, caption](const HttpResponse& res) {
        const json j = json::parse(res.body, nullptr, false);
        if (res.status != 200 || !j.is_object() || !j.contains("replay")) {
            // Zero stops pump() from asking for a ghost the server does not have.
            if (res.status == 404) m_ghostRun = 0;
            return failed(res);
        }
        auto ghost = std::make_unique<ReplayFile>();
        std::string error;
        // The replay is turned back into text because parse takes text. m_ghost is replaced only
        // after a complete parse, so a half-read run is never handed out.
        if (run != m_ghostRun || !ghost->parse(j["replay"].dump(), "the day's best run", error)) return;
        m_ghost = std::move(ghost);
        m_ghostCaption = caption;
    });
}

} // namespace booster
