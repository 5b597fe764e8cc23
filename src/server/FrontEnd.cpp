/*
 * Serves the board's HTTP API, and the web files when a root folder is set. The constructor
 * configures the httplib server and registers the handlers; bind() must come next, then listen(),
 * which serves until stop() is called. A request first passes the rate limit for its address, then
 * its handler checks the input and only after that leases a database connection. Refusals go out
 * through fail() as JSON, and exceptions thrown by a handler are turned into 500 or 503 answers in
 * one place.
 */
#include "server/FrontEnd.h"

#include "game/core/ReplayFile.h"
#include "server/Crypto.h"
#include "server/Store.h"
#include "server/Worker.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>
#include <sys/socket.h>

namespace booster::server {

namespace {

using nlohmann::json;

void answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}
// Every error has the same shape, {"error": "..."}, and the error handler in routes() leaves such
// a body alone.
void fail(httplib::Response& res, int status, const std::string& why) {
    answer(res, status, json{{"error", why}});
}

struct Caller {
    std::string id, token;
};
// The player named by "Authorization: Bearer ID.TOKEN", when well formed (not yet checked).
bool callerOf(const httplib::Request& req, Caller& c) {
    const std::string h = req.get_header_value("Authorization");
    const std::string bearer = "Bearer ";
    // With the 7 characters of "Bearer " the header must be 7 + 32 + 1 + 64 = 104 long. Fixing the
    // length first keeps the substr() calls and the index below in range.
    if (h.size() != bearer.size() + 32 + 1 + 64 || h.compare(0, bearer.size(), bearer) != 0) return false;
    c.id = h.substr(bearer.size(), 32);
    // Skips the 32 digits of the id and the dot, so the token starts at position 40. `c` is filled
    // before the final check and means nothing when this returns false.
    c.token = h.substr(bearer.size() + 33);
    return h[bearer.size() + 32] == '.' && isHex(c.id, 32) && isHex(c.token, 64);
}

// A JSON object body with a valid "name", or a failure already answered.
bool nameOf(const httplib::Request& req, httplib::Response& res, std::string& name) {
    // With `false` as the third argument the parser gives a discarded value instead of throwing,
    // so bad JSON gets a 400 here rather than a 500 from the exception handler.
    const json j = json::parse(req.body, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("name") || !j["name"].is_string())
        return fail(res, 400, "expected {\"name\": \"...\"}"), false;
    name = j["name"].get<std::string>();
    if (!FrontEnd::validName(name))
        return fail(res, 422, "a name has 1 to 16 letters, digits, spaces, dashes, underscores or dots"),
               false;
    return true;
}

bool parseId(const std::string& text, long& id) {
    // At most 18 digits, which fit a 64-bit long, so stol cannot overflow. It would throw on text
    // without a number; the routes pass only what their \d+ matched.
    if (text.empty() || text.size() > 18) return false;
    id = std::stol(text);
    return id > 0;
}

} // namespace

bool FrontEnd::validName(const std::string& name) {
    return DailyRules::validName(name);
}

FrontEnd::FrontEnd(FrontEndOptions options, std::string conninfo)
    : m_options(std::move(options)), m_pool(std::move(conninfo), m_options.connections),
      m_http(std::make_unique<httplib::Server>()), m_reads(m_options.readRate, m_options.readBurst),
      m_writes(m_options.writeRate, m_options.writeBurst), m_joins(m_options.joinRate, m_options.joinBurst) {
    const int threads = m_options.threads;
    // The library calls this when it starts to listen and owns the pool it gets. `threads` is
    // captured by value because the local is gone by then.
    m_http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    m_http->set_payload_max_length(m_options.maxBody);
    m_http->set_read_timeout(5, 0);
    m_http->set_write_timeout(5, 0);
    m_http->set_keep_alive_max_count(1000);
    m_http->set_keep_alive_timeout(5);
    m_http->set_tcp_nodelay(true);
    // Runs when the library creates its socket, in place of its default options. The descriptor is
    // kept because bind() needs it to raise the backlog.
    m_http->set_socket_options([this](int sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        setsockopt(sock, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
        m_socket = sock;
    });
    if (!m_options.webRoot.empty()) {
        m_http->set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
        m_http->set_file_extension_and_mimetype_mapping("data", "application/octet-stream");
        m_http->set_file_extension_and_mimetype_mapping("json", "application/json");
        m_http->set_mount_point("/", m_options.webRoot);
    }
    routes();
}

// Defined here, where httplib.h is included, because deleting the server object needs its complete
// type.
FrontEnd::~FrontEnd() = default;

// Port 0 asks the system for a free one. Returns the port in use, or -1 when binding failed.
int FrontEnd::bind() {
    int port = m_options.port;
    if (port == 0)
        port = m_http->bind_to_any_port(m_options.host);
    else if (!m_http->bind_to_port(m_options.host, port))
        port = -1;
    // The library listens with a backlog of 5; a hundred clients connecting at once need more.
    if (port > 0 && m_socket >= 0) ::listen(m_socket, 1024);
    return port;
}

bool FrontEnd::listen() {
    // Blocks the calling thread until the server stops, so stop() has to come from another thread.
    return m_http->listen_after_bind();
}

void FrontEnd::stop() {
    m_http->stop();
}

void FrontEnd::routes() {
    httplib::Server& s = *m_http;
    // The handlers capture this by reference; it names a member, so it lives on after routes()
    // returns.
    const FrontEndOptions& o = m_options;

    // Runs before any route or static file is looked up, so page files count against the read
    // limit too. GET and HEAD draw on the read allowance, other methods on the write allowance,
    // each kept per address.
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        RateLimiter& limit = req.method == "GET" || req.method == "HEAD" ? m_reads : m_writes;
        if (!limit.allow(req.remote_addr)) {
            res.set_header("Retry-After", "1");
            fail(res, 429, "too many requests from this address; wait a moment");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // The library calls this for error statuses in general. An answer that fail() already
        // wrote keeps its own message; only bare ones, such as a 404 for an unknown path, get a
        // text here.
        if (!res.body.empty()) return;
        const char* what = res.status == 404   ? "no such thing here"
                           : res.status == 413 ? "the request is too large"
                           : res.status == 400 ? "a malformed request"
                                               : "the request cannot be served";
        fail(res, res.status, what);
    });
    // The order of the catches matters: broken_connection is itself a std::exception and would
    // otherwise be answered as a 500. The details of other exceptions go to stderr only, and the
    // client gets a general message.
    s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        try {
            std::rethrow_exception(ep);
        } catch (const pqxx::broken_connection&) {
            fail(res, 503, "the board's database cannot be reached; try again later");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "booster-server: %s\n", e.what());
            fail(res, 500, "the server failed to answer");
        } catch (...) {
            fail(res, 500, "the server failed to answer");
        }
    });

    // Touches no database, so it answers even while PostgreSQL is down.
    s.Get("/api/v1/health", [&o](const httplib::Request&, httplib::Response& res) {
        answer(res, 200, {{"ok", true}, {"version", o.version}});
    });

    s.Post("/api/v1/players", [this](const httplib::Request& req, httplib::Response& res) {
        std::string name;
        if (!nameOf(req, res, name)) return;
        // Asked after the name check, so a mistyped name does not use up the address's allowance
        // for new players. The write limit has already been applied before routing.
        if (!m_joins.allow(req.remote_addr))
            return fail(res, 429, "too many new players from this address; wait a while");
        // The lease lasts until the handler returns, so it is taken only once the input is known
        // to be good.
        auto db = m_pool.lease();
        const NewPlayer p = createPlayer(*db, name);
        answer(res, 201, {{"id", p.id}, {"token", p.token}, {"name", name}});
    });

    s.Put("/api/v1/players/me", [this](const httplib::Request& req, httplib::Response& res) {
        Caller c;
        if (!callerOf(req, c)) return fail(res, 401, "expected Authorization: Bearer ID.TOKEN");
        std::string name;
        if (!nameOf(req, res, name)) return;
        auto db = m_pool.lease();
        // callerOf() checked only the form of the header; this is where the token is compared with
        // the player's, and the rename must not come before it.
        if (!authenticate(*db, c.id, c.token)) return fail(res, 401, "unknown player or wrong token");
        renamePlayer(*db, c.id, name);
        answer(res, 200, {{"id", c.id}, {"name", name}});
    });

    s.Post("/api/v1/runs", [this, &o](const httplib::Request& req, httplib::Response& res) {
        Caller c;
        if (!callerOf(req, c)) return fail(res, 401, "expected Authorization: Bearer ID.TOKEN");
        ReplayFile run;
        std::string error;
        if (!run.parse(req.body, "the run", error)) return fail(res, 422, error);
        long first = 0, last = 0;
        openDays(std::time(nullptr), o.daysBack, o.daysAhead, first, last);
        // The same rules that flyAgain() applies, here against the baseline in the options, so a
        // run that breaks them is turned down without a queue entry or a flight. An empty string
        // means no objection.
        if (std::string why = DailyRules::refusal(run, o.baseline, o.version, first, last); !why.empty())
            return fail(res, 422, "refused: " + why);
        auto db = m_pool.lease();
        if (!authenticate(*db, c.id, c.token)) return fail(res, 401, "unknown player or wrong token");
        // The hash is taken over the raw body, byte for byte, not over the parsed run.
        const Submission sub = submitRun(*db, c.id, run.daily, sha256Hex(req.body), req.body, o.runsPerHour);
        switch (sub.outcome) {
        case Submission::Outcome::Queued:
            // 202 because the run is only queued: its verdict comes later and is read from
            // /api/v1/runs/ID. A run already known from the same player gets 200 with its present
            // status.
            return answer(res, 202, {{"run", sub.run}, {"status", sub.status}});
        case Submission::Outcome::Again:
            return answer(res, 200, {{"run", sub.run}, {"status", sub.status}});
        case Submission::Outcome::Taken:
            return fail(res, 409, "this run was sent by another player");
        case Submission::Outcome::TooMany:
            return fail(res, 429, "too many runs from this player this hour");
        }
    });

    s.Get(R"(/api/v1/runs/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
        long id = 0;
        // A number too long for parseId() cannot name a run, so it is a plain 404 like any unknown
        // id.
        if (!parseId(req.matches[1], id)) return fail(res, 404, "no such run");
        auto db = m_pool.lease();
        const auto info = runInfo(*db, id);
        if (!info) return fail(res, 404, "no such run");
        answer(res, 200, *info);
    });

    s.Get(R"(/api/v1/runs/(\d+)/ghost)", [this](const httplib::Request& req, httplib::Response& res) {
        long id = 0;
        if (!parseId(req.matches[1], id)) return fail(res, 404, "no such run");
        auto db = m_pool.lease();
        const auto flown = flownRun(*db, id);
        if (!flown) return fail(res, 404, "no ranked run of that number");
        // The stored replay is the server's own JSON: it goes in as it is.
        std::string body = json{{"run", id}, {"name", flown->name}, {"distance", flown->distance}}.dump();
        // Drops the closing brace so that the replay can be added as a last member:
        // {"name":"A","run":7} becomes {"name":"A","run":7,"replay":{...}}. This saves parsing and
        // writing the replay again, but it needs the stored text to be valid JSON.
        body.pop_back();
        body += ",\"replay\":" + flown->replay + "}";
        res.status = 200;
        res.set_content(body, "application/json");
    });

    s.Get(R"(/api/v1/daily/([^/]+))", [this, &o](const httplib::Request& req, httplib::Response& res) {
        std::string day = req.matches[1];
        // Replaced before the check below, so "today" takes the same path as a written date; the
        // day is the UTC one, whatever the server's time zone.
        if (day == "today") day = DailyRules::utcDate(std::time(nullptr));
        long n = 0;
        if (!DailyRules::dayNumber(day, n)) return fail(res, 400, "expected a day YYYY-MM-DD or today");
        int top = 10;
        if (req.has_param("top")) {
            const std::string t = req.get_param_value("top");
            // Digits only and at most three, so stoi cannot throw: "007" gives 7, while "0" and
            // "101" pass here and are refused by the range check.
            if (t.empty() || t.size() > 3 || t.find_first_not_of("0123456789") != std::string::npos)
                return fail(res, 400, "expected top from 1 to 100");
            top = std::stoi(t);
            if (top < 1 || top > 100) return fail(res, 400, "expected top from 1 to 100");
        }
        // Stays empty when the request names no player, and is passed to board() like that.
        std::string player;
        if (req.has_param("player")) {
            player = req.get_param_value("player");
            if (!isHex(player, 32)) return fail(res, 400, "expected player as 32 hexadecimal digits");
        }
        auto db = m_pool.lease();
        json j = board(*db, day, top, player);
        // The seed and the park are worked out from the date itself, not read from the database.
        j["seed"] = DailyRules::seedOf(day);
        j["park"] = o.baseline.parkOf(day);
        answer(res, 200, j);
    });
}

} // namespace booster::server
