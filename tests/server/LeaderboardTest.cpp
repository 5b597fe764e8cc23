// The daily flight's leaderboard against a real PostgreSQL and a real booster-server
// (ServerFixture): what the game uploads is ranked, what was edited is not, and neither bad input
// nor a killed server breaks the board.
#include "ServerFixture.h"
#include "TestDataFolder.h"

#include "server/Crypto.h"

#include <gtest/gtest.h>
#include <pqxx/pqxx>

#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace booster::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each case flies runs of its own: the taps move by a few frames from one run to the next.
double nextShift() {
    // The counter lasts for the whole process, so no two calls return the same shift: 0.05, then
    // 0.10, and so on. Repeated shifts could give two cases the same flight, which the board
    // refuses the second time.
    static int n = 0;
    return 0.05 * ++n;
}

fs::path home(const std::string& name) {
    return testDataHome() / name;
}

// Posts a replay and returns the run's id, or 0 if there was no reply or the answer names no run.
// The body is parsed without exceptions because a refusal need not be JSON. The checks are EXPECT
// and not ASSERT, since ASSERT can only be used in functions returning void.
long submit(httplib::Client& c, const Player& p, const std::string& replay, int expect = 202) {
    auto res = c.Post("/api/v1/runs", p.auth(), replay, "application/json");
    EXPECT_TRUE(res);
    if (!res) return 0;
    EXPECT_EQ(res->status, expect) << res->body;
    const json j = json::parse(res->body, nullptr, false);
    return j.is_object() && j.contains("run") ? j["run"].get<long>() : 0;
}

// Asks for up to 100 rows along with this player's own place, which comes back under "you" and is
// null for a player with no ranked run.
json boardFor(httplib::Client& c, const Player& p) {
    auto res = c.Get(("/api/v1/daily/today?top=100&player=" + p.id).c_str());
    EXPECT_TRUE(res && res->status == 200);
    return res ? json::parse(res->body) : json();
}

TEST(Leaderboard, AScriptedDailyRunIsUploadedRankedAndShownWithItsPlace) {
    const fs::path data = home("player");
    const json r =
        playGame("--seconds 40 --script " + Suite::sourceDir() + "/tools/content/scripts/daily-run.json" +
                     " --data-dir " + data.string() + " --leaderboard " + Suite::server().url(),
                 home("report.json"));
    ASSERT_TRUE(r.is_object());
    const json& d = r["daily"];
    EXPECT_EQ(d["submitted"], 1);
    EXPECT_EQ(d["queued"], 0);
    EXPECT_EQ(d["status"], "ranked");
    // The seed is the day's digits read as one number: "2027-03-09" gives "2027" + "03" + "09", so
    // 20270309.
    EXPECT_EQ(d["seed"].get<long>(),
              std::stol(d["day"].get<std::string>().substr(0, 4) + d["day"].get<std::string>().substr(5, 2) +
                        d["day"].get<std::string>().substr(8, 2)));
    ASSERT_TRUE(d["rank"].is_number_integer()) << d.dump();
    // The board ranks the distance the server flew, which is the run's own to the bit.
    std::ifstream in(data / "replays" / "last.json");
    const json last = json::parse(in);
    // The game keeps the id and token it was given in its data folder. Reading them lets the test
    // ask for the place of the very player that flew.
    const json me = json::parse(std::ifstream(data / "daily" / "player.json"));
    Player p{me["id"], me["token"], me["name"]};
    auto c = client();
    const json b = boardFor(c, p);
    ASSERT_TRUE(b["you"].is_object()) << b.dump();
    EXPECT_EQ(b["you"]["rank"], d["rank"]);
    // Both sides are narrowed to float before they are compared, so the check is for exact
    // equality and not for the printed digits.
    EXPECT_EQ(b["you"]["best"].get<float>(), last["final"]["distance"].get<float>());
    // The ghost of the run is the server's own flight of it, ending where the run ended.
    auto ghost = c.Get(("/api/v1/runs/" + std::to_string(b["you"]["run"].get<long>()) + "/ghost").c_str());
    ASSERT_TRUE(ghost && ghost->status == 200);
    const json g = json::parse(ghost->body);
    // The whole final block must match, not just the distance, so a server flight that differs in
    // any recorded end value fails here.
    EXPECT_EQ(g["replay"]["final"], last["final"]);
    EXPECT_GT(g["replay"]["path"].size(), 10u);
}

TEST(Leaderboard, RaceTheBestFliesTheDaysBestRunAsTheGhost) {
    auto c = client();
    const Player best = join(c, "CHAMPION");
    // verdict() returns once the run is no longer queued. The game must not start before that, or
    // the day might have no best run to race.
    ASSERT_EQ(verdict(c, submit(c, best, flyOffline(home("champion"), nextShift())))["status"], "ranked");
    // From the menu: the board, then RACE THE BEST once the day's best has come down.
    const fs::path script = home("race.json");
    // The second tap carries a timeout of 20 because the button depends on a download. The press
    // and release at 3.0 and 3.2 come after it to launch the flight.
    std::ofstream(script) << R"({"events": [
        {"at": 0.5, "type": "tap", "on": "click:DailyMenu.openBoard"},
        {"at": 1.0, "type": "tap", "on": "click:DailyBoardPanel.race", "timeout": 20},
        {"at": 3.0, "type": "press", "x": 0.5, "y": 0.45}, {"at": 3.2, "type": "release", "x": 0.5, "y": 0.45}]})";
    const json r = playGame("--seconds 6 --script " + script.string() + " --data-dir " +
                                home("racer").string() + " --leaderboard " + Suite::server().url(),
                            home("race-report.json"));
    ASSERT_TRUE(r.is_object());
    // Ending in GameScene shows that the button was really pressed and the race started from the
    // menu.
    EXPECT_EQ(r["scene"], "GameScene");
    EXPECT_EQ(r["replay"]["ghost"], 1);
}

// An edited copy of a good run: each edit is refused, at the door or after the flight.
TEST(Leaderboard, EditedRunsAreRefused) {
    const std::string good = flyOffline(home("flyer"), nextShift());
    // flyOffline() returns an empty string when the game queued nothing, and every edit below
    // needs a real run to start from.
    ASSERT_FALSE(good.empty());
    // One way of tampering with a run. The lambdas capture nothing, so they convert to the plain
    // function pointer.
    struct Edit {
        const char* what;
        void (*apply)(json&);
        bool atTheDoor; // refused when submitted (422), else by the flight
    };
    const Edit edits[] = {
        {"a tap moved three frames later",
         [](json& j) {
             // An event is an array with its frame at index 0 and its type at index 2. Only the
             // first press moves, for example from frame 120 to 123; its release stays where it
             // was.
             for (auto& e : j["events"])
                 if (e[2] == "press") {
                     e[0] = e[0].get<long>() + 3;
                     break;
                 }
         },
         false},
        {"the distance raised",
         [](json& j) { j["final"]["distance"] = j["final"]["distance"].get<double>() + 50; }, false},
        {"the money picked up raised", [](json& j) { j["final"]["pickedUp"] = 999; }, false},
        {"an attribute raised",
         [](json& j) {
             // The attribute is looked up by name, as its place in the list is not fixed here. The
             // comma keeps both assignments under the one if, so step and value change together.
             for (auto& a : j["player"]["attributes"])
                 if (a["name"] == "BoosterPower") a["step"] = 5, a["value"] = 2.5;
         },
         true},
        {"another day's park", [](json& j) { j["start"]["random"][0] = "0000000000000001"; }, true},
        {"the speed cap lifted", [](json& j) { j["player"]["variables"]["ID_MaxSpeed"] = 500; }, true},
        {"a run cut short", [](json& j) { j["final"]["ended"] = false; }, true},
        {"another version", [](json& j) { j["gameVersion"] = "0.0.1"; }, true},
    };
    auto c = client();
    const Player p = join(c, "EDITOR");
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        // Each edit starts from a fresh copy, so a refusal can only come from the edit named in
        // the trace.
        json j = json::parse(good);
        e.apply(j);
        const long run = submit(c, p, j.dump(), e.atTheDoor ? 422 : 202);
        // A run refused with 422 has no verdict to wait for.
        if (e.atTheDoor) continue;
        const json v = verdict(c, run);
        EXPECT_EQ(v["status"], "refused") << v.dump();
    }
    // The untouched run still goes on the board.
    const json v = verdict(c, submit(c, p, good));
    EXPECT_EQ(v["status"], "ranked") << v.dump();
    // The best is the good run's own distance. Had the copy with 50 added been accepted, the best
    // would be higher.
    EXPECT_EQ(boardFor(c, p)["you"]["best"].get<float>(),
              json::parse(good)["final"]["distance"].get<float>());
}

TEST(Leaderboard, ARunSentAgainIsRankedOnce) {
    const std::string run = flyOffline(home("flyer"), nextShift());
    auto c = client();
    // One player sends the run twice, the other tries to pass it off as their own.
    const Player p = join(c, "TWICE"), q = join(c, "COPYCAT");
    const long first = submit(c, p, run);
    // The repeat answers 200 instead of 202 and names the same run, so a client that never saw the
    // first answer can safely send again.
    EXPECT_EQ(submit(c, p, run, 200), first); // an upload whose answer was lost, sent again
    EXPECT_EQ(verdict(c, first)["status"], "ranked");
    submit(c, q, run, 409); // someone else's copy
    // The same flight written out differently is still the same flight.
    json respaced = json::parse(run);
    // Indenting changes the bytes, so the upload is accepted with 202 as a new file. The copy is
    // only recognised once it has been flown, and the verdict is then a refusal.
    EXPECT_EQ(verdict(c, submit(c, q, respaced.dump(1)))["status"], "refused");
    const json b = boardFor(c, p);
    // Counts the rows for this run instead of just finding one, so a run ranked twice would show.
    int rows = 0;
    for (const auto& e : b["top"])
        rows += e["run"] == first;
    EXPECT_EQ(rows, 1);
    // Neither the 409 nor the refused copy may give the second player a place.
    EXPECT_TRUE(boardFor(c, q)["you"].is_null());
}

TEST(Leaderboard, AHundredMalformedRequestsAreAnswered4xxAndTheBoardStaysAsItWas) {
    auto c = client();
    const Player p = join(c, "BYSTANDER");
    const std::string good = flyOffline(home("flyer"), nextShift());
    // The answer as it stands before the requests, compared whole with the one after them.
    const json before = boardFor(c, p);
    const std::string sql = "'; DROP TABLE runs; --";
    auto escaped = [](const std::string& s) {
        std::string out;
        // Room for a percent sign, two hex digits and the terminating zero.
        char b[4];
        // The unsigned type matters: isalnum() is undefined for negative values, and a negative
        // char would print as more than two hex digits. A quote becomes %27 and a space %20.
        for (unsigned char ch : s) {
            std::snprintf(b, sizeof b, "%%%02X", ch);
            out += std::isalnum(ch) ? std::string(1, static_cast<char>(ch)) : std::string(b);
        }
        return out;
    };
    // One request as data, so the whole list can be built and counted before any of it is sent.
    struct Request {
        std::string method, path, body;
        httplib::Headers headers;
    };
    std::vector<Request> requests;
    const httplib::Headers auth = p.auth();
    // In order: no header, no credentials, the wrong scheme, a real id with a wrong token, a real
    // token with an unknown id, the right pair joined by a colon, and SQL text. Each is used for
    // an upload and a rename, which makes 7 x 2 = 14 requests.
    const httplib::Headers badAuths[] = {
        {},
        {{"Authorization", "Bearer"}},
        {{"Authorization", "Basic " + p.id}},
        {{"Authorization", "Bearer " + p.id + "." + std::string(64, '0')}},
        {{"Authorization", "Bearer " + std::string(32, 'f') + "." + p.token}},
        {{"Authorization", "Bearer " + p.id + ":" + p.token}},
        {{"Authorization", "Bearer " + sql}},
    };
    for (const auto& h : badAuths) {
        requests.push_back({"POST", "/api/v1/runs", good, h});
        requests.push_back({"PUT", "/api/v1/players/me", R"({"name":"X"})", h});
    }
    // Twelve bodies that are not a run: wrong JSON types, broken or deeply nested JSON, a run cut
    // in half, and raw bytes. The last one is given its length because it holds a zero byte, where
    // a plain C string would end.
    const std::string bodies[] = {"",
                                  "null",
                                  "[]",
                                  "{",
                                  "\"text\"",
                                  "42",
                                  "{}",
                                  R"({"format": 1})",
                                  std::string(4000, '['),
                                  R"({"format": "1"})",
                                  good.substr(0, good.size() / 2),
                                  std::string("\xff\xfe\x00", 3)};
    for (const std::string& b : bodies)
        requests.push_back({"POST", "/api/v1/runs", b, auth});
    // A good run with one field broken.
    const char* const breaks[] = {
        "/frames", "/frameTime", "/events", "/start/random", "/start/time", "/player/attributes",
        "/final",  "/daily",     "/screen", "/scene"};
    for (const char* path : breaks) {
        // Ten fields times four values, less the one skipped below, gives 39 requests.
        for (const json& value : {json(nullptr), json("x"), json(-1), json::array()}) {
            if (value.is_array() && std::string(path) == "/events") continue; // no taps at all is a run
            json j = json::parse(good);
            // The JSON pointer reaches nested fields, so "/start/random" replaces only that member
            // and leaves the rest of "start" intact.
            j[json::json_pointer(path)] = value;
            requests.push_back({"POST", "/api/v1/runs", j.dump(), auth});
        }
    }
    // 2 << 20 is 2,097,152, so this body is 2 MiB of blanks.
    requests.push_back({"POST", "/api/v1/runs", std::string(2 << 20, ' '), auth});
    // Seven names: empty, with a space in front, behind or doubled inside, 17 letters long, SQL
    // text, and letters outside ASCII.
    for (const std::string& name :
         {std::string(), std::string(" ACE"), std::string("ACE "), std::string(17, 'A'), std::string("A  B"),
          sql, std::string("\xc3\xa9t\xc3\xa9")})
        requests.push_back({"POST", "/api/v1/players", json{{"name", name}}.dump(), {}});
    for (const std::string& b : {std::string("{}"), std::string("[\"ACE\"]"), std::string(R"({"name": 7})")})
        requests.push_back({"POST", "/api/v1/players", b, {}});
    // Sixteen paths that must not be found or understood. They include a day that is not in the
    // calendar, a run number too large for 64 bits, an id one character short and a run that does
    // not exist.
    for (const std::string& path : std::vector<std::string>{
             "/api/v1/daily/2027-02-30", "/api/v1/daily/yesterday", "/api/v1/daily/" + escaped(sql),
             "/api/v1/daily/today?top=0", "/api/v1/daily/today?top=abc", "/api/v1/daily/today?top=1000",
             "/api/v1/daily/today?player=" + escaped(sql), "/api/v1/daily/today?player=" + p.id.substr(1),
             std::string("/api/v1/runs/0"), std::string("/api/v1/runs/99999999999999999999"),
             std::string("/api/v1/runs/987654321"), std::string("/api/v1/runs/abc"),
             std::string("/api/v1/runs/1/ghostly"), std::string("/api/v2/daily/today"),
             std::string("/../../etc/passwd"), std::string("/api/v1/runs/987654321/ghost")})
        requests.push_back({"GET", path, "", {}});
    // The lists above add up to 14 + 12 + 39 + 1 + 7 + 3 + 16 = 92, so this adds eight deletions,
    // of runs 92 to 99. Entries added above reduce that number.
    while (requests.size() < 100)
        requests.push_back({"DELETE", "/api/v1/runs/" + std::to_string(requests.size()), "", auth});
    // The loop above only fills up to 100, so a longer list is caught here.
    ASSERT_EQ(requests.size(), 100u);

    for (const Request& r : requests) {
        // The body is cut to 300 characters because some bodies are thousands or millions of bytes
        // long.
        SCOPED_TRACE(r.method + " " + r.path + " " + r.body.substr(0, 300));
        httplib::Result res =
            r.method == "GET"    ? c.Get(r.path.c_str(), r.headers)
            : r.method == "POST" ? c.Post(r.path.c_str(), r.headers, r.body, "application/json")
            : r.method == "PUT"  ? c.Put(r.path.c_str(), r.headers, r.body, "application/json")
                                 : c.Delete(r.path.c_str(), r.headers);
        // No reply at all means the connection failed, and going on would dereference an empty
        // result.
        ASSERT_TRUE(res);
        EXPECT_GE(res->status, 400);
        EXPECT_LT(res->status, 500) << res->body;
    }
    auto health = c.Get("/api/v1/health");
    // The server must still answer after all the requests, not merely have answered each of them.
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    json after = boardFor(c, p);
    EXPECT_EQ(after, before);
    pqxx::connection db(Suite::conninfo());
    pqxx::read_transaction t(db);
    // The board shows only ranked runs. Asking the table itself also rules out a bad upload that
    // was stored and left queued or refused.
    EXPECT_EQ(t.exec("SELECT count(*) FROM runs WHERE player_id = " + t.quote(p.id))[0][0].as<int>(), 0);
}

// Uploads go on while a front end is killed (SIGKILL): every run the database holds is whole, every
// run that was answered is there, and the workers settle them all afterwards.
TEST(Leaderboard, KillingTheServerDuringUploadsLeavesNoHalfWrittenRun) {
    const std::string base = flyOffline(home("flyer"), nextShift());
    auto c = client();
    const Player p = join(c, "STORM");
    // A second server on the same database, since ServerProcess passes the suite's connection
    // string. That is why the suite's own workers can later finish what this one leaves.
    auto victim = std::make_unique<ServerProcess>(
        std::vector<std::string>{"--workers", "1", "--write-rate", "100000", "--runs-per-hour", "0"});
    // Copies that differ in the money at the start (which the flight does not read): each is a new
    // file for the board, and all but one are refused as the same flight once flown.
    std::mutex mutex;
    // Run id and SHA-256 of the body for each upload answered with 202. The threads add to it
    // under the mutex; after they are joined it is read without one.
    std::vector<std::pair<long, std::string>> answered;
    // Counts uploads begun, not answered: it goes up before the request is sent.
    std::atomic<int> sent{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread has its own connection, so four uploads can be under way when the server
            // dies.
            httplib::Client v("127.0.0.1", victim->port());
            for (int i = 0; i < 200; ++i) {
                json j = json::parse(base);
                // The ranges do not meet: thread 0 writes 1 to 200 and thread 3 writes 3001 to
                // 3200. All 800 bodies therefore differ, and none is taken for a repeat.
                j["player"]["variables"]["Idle_TotalPoints"] = 1000 * t + i + 1;
                const std::string body = j.dump();
                ++sent;
                auto res = v.Post("/api/v1/runs", p.auth(), body, "application/json");
                if (!res) break; // the server is gone
                if (res->status == 202) {
                    std::lock_guard<std::mutex> lock(mutex);
                    answered.emplace_back(json::parse(res->body)["run"].get<long>(), server::sha256Hex(body));
                }
            }
        });
    // With 40 uploads begun and at most one per thread unanswered, about 36 replies are in by now.
    // That leaves room above the 20 required below, and the kill lands while uploads go on.
    while (sent < 40)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    victim->kill(SIGKILL);
    for (auto& t : threads)
        t.join();
    // The threads reach the server object by reference, so it is destroyed only after they have
    // been joined.
    victim.reset();
    ASSERT_GT(answered.size(), 20u);

    pqxx::connection db(Suite::conninfo());
    {
        pqxx::read_transaction t(db);
        // The database hashes the stored text again, next to the hash saved with it. The two
        // differ if a replay was stored only in part. sha256() works on bytes, hence convert_to().
        const pqxx::result rows =
            t.exec("SELECT id, encode(content_hash, 'hex'), encode(sha256(convert_to(replay, "
                   "'UTF8')), 'hex'), status FROM runs WHERE player_id = " +
                   t.quote(p.id));
        std::map<long, std::string> stored;
        for (const auto& row : rows) {
            EXPECT_EQ(row[1].as<std::string>(), row[2].as<std::string>()) << "run " << row[0].as<long>();
            stored[row[0].as<long>()] = row[1].as<std::string>();
        }
        // Checked in one direction only: a run may be stored without having been answered, when
        // the kill falls between the write and the reply, but never the reverse.
        for (const auto& [id, hash] : answered) {
            ASSERT_TRUE(stored.count(id)) << "run " << id << " was answered but is not stored";
            EXPECT_EQ(stored[id], hash);
        }
    }
    // The suite's own workers take what the killed server's worker left.
    for (int i = 0; i < 1200; ++i) {
        // Up to 1200 passes of 100 ms, about two minutes. A pqxx connection has one transaction
        // open at a time, so each pass opens its own and ends it before the next.
        pqxx::read_transaction t(db);
        if (t.exec("SELECT count(*) FROM runs WHERE status = 'queued'")[0][0].as<int>() == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    pqxx::read_transaction t(db);
    // The loop also ends when time runs out, so an empty queue has to be checked again.
    EXPECT_EQ(t.exec("SELECT count(*) FROM runs WHERE status = 'queued'")[0][0].as<int>(), 0);
    // The copies are all one flight, so exactly one is ranked however many were stored.
    EXPECT_EQ(t.exec("SELECT count(*) FROM runs WHERE player_id = " + t.quote(p.id) +
                     " AND status = 'ranked'")[0][0]
                  .as<int>(),
              1);
    EXPECT_EQ(t.exec("SELECT count(*) FROM board WHERE player_id = " + t.quote(p.id))[0][0].as<int>(), 1);
}

// A port with nothing listening: a socket bound to it, never listening, refuses connections.
struct DeadPort {
    // Opened by the member initialiser, so the constructor's body already has a descriptor to
    // bind.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    DeadPort() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the address is still 0, which asks the system for any free one;
        // getsockname() then tells which it was. The number comes in network byte order, hence
        // ntohs().
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    // The descriptor stays open for the object's life, so no other program can take the port and
    // start answering on it.
    ~DeadPort() { close(fd); }
};

TEST(Leaderboard, ARunFlownOfflineIsUploadedAtTheNextStart) {
    const fs::path data = home("traveller");
    // Must outlive the first game below, which is pointed at its port.
    DeadPort dead;
    const std::string script = dailyScript(testDataHome(), nextShift());
    json r = playGame("--seconds 40 --script " + script + " --data-dir " + data.string() +
                          " --leaderboard http://127.0.0.1:" + std::to_string(dead.port),
                      home("offline.json"));
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["daily"]["submitted"], 0);
    // An upload that cannot be delivered stays in the queue in the data folder, and the second
    // start finds it there.
    EXPECT_EQ(r["daily"]["queued"], 1);
    EXPECT_TRUE(r["daily"]["rank"].is_null());
    // An unreachable board is an expected state, not an error in the log.
    EXPECT_EQ(r["logErrors"], 0);
    // The next start, with the board there, sends it before anything else.
    r = playGame("--seconds 1 --data-dir " + data.string() + " --leaderboard " + Suite::server().url(),
                 home("online.json"));
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["daily"]["submitted"], 1);
    EXPECT_EQ(r["daily"]["queued"], 0);
    EXPECT_EQ(r["daily"]["status"], "ranked");
    EXPECT_TRUE(r["daily"]["rank"].is_number_integer()) << r["daily"].dump();
    // is_empty() throws for a missing path, so this also requires that the queue folder itself
    // remains.
    EXPECT_TRUE(fs::is_empty(data / "daily" / "queue"));
}

TEST(Leaderboard, TheTokenIsKeptOnlyAsItsHash) {
    auto c = client();
    const Player p = join(c, "SECRET");
    pqxx::connection db(Suite::conninfo());
    pqxx::read_transaction t(db);
    // Besides the stored hash, the query turns every row of players into text and counts those
    // that contain the token. This finds a plain copy in any column, including ones added later.
    const pqxx::result r =
        t.exec("SELECT encode(token_hash, 'hex'), (SELECT count(*) FROM players WHERE "
               "position(" +
               t.quote(p.token) + " in players::text) > 0) FROM players WHERE id = " + t.quote(p.id));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0].as<std::string>(), server::sha256Hex(p.token));
    EXPECT_EQ(r[0][1].as<int>(), 0);
    // The secret opens the player's account, a wrong one does not.
    EXPECT_EQ(c.Put("/api/v1/players/me", p.auth(), R"({"name":"RENAMED"})", "application/json")->status,
              200);
    Player wrong = p;
    // Changes the first character to one that is sure to differ: a 0 becomes 1, anything else
    // becomes 0. The length and form of the token stay valid.
    wrong.token[0] = wrong.token[0] == '0' ? '1' : '0';
    EXPECT_EQ(c.Put("/api/v1/players/me", wrong.auth(), R"({"name":"THIEF"})", "application/json")->status,
              401);
}

TEST(Leaderboard, LimitsByAddressAndByPlayerAnswer429) {
    // A front end with tight limits of its own, on the same database as the suite's server.
    ServerProcess front({"--role", "front", "--join-rate", "0.01", "--runs-per-hour", "2"});
    httplib::Client c("127.0.0.1", front.port());
    int made = 0, limited = 0;
    for (int i = 0; i < 15; ++i) {
        auto res = c.Post("/api/v1/players", R"({"name":"MANY"})", "application/json");
        ASSERT_TRUE(res);
        made += res->status == 201;
        limited += res->status == 429;
    }
    // The join rate is so low that 15 quick requests get the burst and nothing more: 10 are made
    // and 5 are turned away.
    EXPECT_EQ(made, 10); // the burst
    EXPECT_EQ(limited, 5);
    auto suite = client();
    // Joined through the suite's server, because this address has used up its joins on the other
    // one. The shared database makes the player known to both.
    const Player p = join(suite, "BUSY");
    json run = json::parse(flyOffline(home("flyer"), nextShift()));
    for (int i = 0; i < 3; ++i) {
        // A different amount makes each upload a new file; an identical one would be answered as a
        // repeat. The first two pass and the third exceeds the two runs an hour.
        run["player"]["variables"]["Idle_TotalPoints"] = i + 1;
        auto res = c.Post("/api/v1/runs", p.auth(), run.dump(), "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, i < 2 ? 202 : 429);
    }
}

// A flight that cannot be flown within the limits of one verification (here: 64 MB of address
// space, one CPU second) is refused; the worker that asked is not taken down with it.
TEST(Leaderboard, AFlightBeyondTheVerificationLimitsIsRefused) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory leaves no room for an address-space limit";
#endif
    const fs::path file = home("run.json");
    std::ofstream(file) << flyOffline(home("flyer"), nextShift());
    const std::string out = home("verify.txt").string();
    // The verifier's exit status carries the verdict: 1 for refused and 0 for ranked. run() puts
    // its output in the file read below.
    EXPECT_EQ(run(std::string(BOOSTER_SERVER_BINARY) + " --verify " + file.string() +
                      " --memory-mb 64 --cpu-seconds 1",
                  out),
              1);
    std::ifstream in(out);
    std::string line, verdict;
    // rfind(text, 0) looks only at the start of the line, so it is a test for a prefix. The last
    // matching line is kept.
    while (std::getline(in, line))
        if (line.rfind("refused ", 0) == 0) verdict = line;
    // The reason is checked too, because a run refused for something unrelated to the limits would
    // also exit with 1.
    EXPECT_EQ(verdict.rfind("refused flying it again", 0), 0u) << verdict;
    // With room to fly, the same file is ranked.
    EXPECT_EQ(run(std::string(BOOSTER_SERVER_BINARY) + " --verify " + file.string(), out), 0);
}

} // namespace
} // namespace booster::test
