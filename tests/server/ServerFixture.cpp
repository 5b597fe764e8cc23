/*
 * Starts a throwaway PostgreSQL cluster and one booster-server for the whole test program, and
 * gives the tests what they need to use them. The environment brings up the cluster, saves its
 * connection string and then starts the server, which reads that string; teardown goes the other
 * way. The remaining functions run the game without a window, write its input scripts, and create
 * players and await verdicts over HTTP. A test's usual path is a flight made offline, its replay
 * taken from the queue folder, an upload, and a wait for the result.
 */
#include "ServerFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace booster::test {

namespace fs = std::filesystem;

namespace {

fs::path makeTemp(const char* prefix) {
    // mkdtemp() replaces the six X's in place, so it needs a writable string, which afterwards
    // holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Makes one shell word of any text. A single quote cannot appear inside single quotes, so it
// closes them, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class LeaderboardEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        m_cluster = makeTemp("booster-pg");
        const std::string script = Suite::sourceDir() + "/tools/server/pg-cluster.sh";
        const fs::path out = m_cluster / "conninfo.txt";
        // run() returns only the exit status, so the connection string the script prints is sent
        // to a file and read from there.
        if (run(script + " start " + quote(m_cluster.string()) + " --fast > " + quote(out.string())) != 0)
            throw std::runtime_error("cannot start a PostgreSQL cluster in " + m_cluster.string());
        std::string c = readAll(out);
        while (!c.empty() && (c.back() == '\n' || c.back() == '\r'))
            c.pop_back();
        // Must be set before the server is created: its constructor takes the string from
        // Suite::conninfo().
        s_conninfo = c;
        // Generous limits by address: the cases come from one address, and the rate limits have
        // a front end of their own.
        s_server = new ServerProcess({"--workers", "2", "--read-rate", "100000", "--write-rate", "100000",
                                      "--join-rate", "100000", "--runs-per-hour", "0"});
    }
    void TearDown() override {
        // The server is stopped while its database is still up.
        delete s_server;
        s_server = nullptr;
        run(Suite::sourceDir() + "/tools/server/pg-cluster.sh stop " + quote(m_cluster.string()));
        // With an error code, a folder that cannot be removed does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(m_cluster, ec);
    }
    // Static, so that Suite can reach them without holding the environment object.
    static std::string s_conninfo;
    static ServerProcess* s_server;

  private:
    fs::path m_cluster;
};
std::string LeaderboardEnvironment::s_conninfo;
ServerProcess* LeaderboardEnvironment::s_server = nullptr;

} // namespace

std::string Suite::conninfo() {
    return LeaderboardEnvironment::s_conninfo;
}

// Valid only between SetUp and TearDown, as the pointer is null outside them.
ServerProcess& Suite::server() {
    return *LeaderboardEnvironment::s_server;
}

int run(const std::string& command, const std::string& log) {
    // The log path comes before 2>&1, so errors go to the same file as normal output. Callers that
    // redirect for themselves leave the log empty.
    const std::string full = log.empty() ? command : command + " > " + quote(log) + " 2>&1";
    const int status = std::system(full.c_str());
    // Returns -1 when the command did not exit normally, so callers can tell that from any exit
    // code, which is 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts the server as a child process and returns once its port is known. Port 0 lets several
// servers run side by side, each reporting its own number through the port file.
ServerProcess::ServerProcess(const std::vector<std::string>& args) {
    m_folder = makeTemp("booster-server");
    const fs::path portFile = m_folder / "port";
    std::vector<std::string> argv{BOOSTER_SERVER_BINARY, "--db",           Suite::conninfo(), "--port", "0",
                                  "--port-file",         portFile.string()};
    // The caller's options go last, after the ones every server gets.
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string log = (m_folder / "server.log").string();
    m_pid = fork();
    if (m_pid == 0) {
        std::freopen(log.c_str(), "w", stdout);
        std::freopen(log.c_str(), "a", stderr);
        std::vector<char*> cargs;
        for (auto& a : argv)
            cargs.push_back(a.data());
        cargs.push_back(nullptr);
        execv(cargs[0], cargs.data());
        // Reached only if execv() fails. _exit() leaves without running the exit handlers copied
        // from the test program.
        _exit(127);
    }
    // Waits at most 600 x 20 ms = 12 s. If the file never appears, readAll() returns an empty
    // string, atoi() gives 0 and the constructor throws.
    for (int i = 0; i < 600 && !fs::exists(portFile); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    m_port = std::atoi(readAll(portFile).c_str());
    if (m_port <= 0) throw std::runtime_error("booster-server did not start; see " + log);
}

void ServerProcess::kill(int signal) {
    if (m_pid > 0) ::kill(m_pid, signal);
    // SIGKILL cannot be caught, so the wait is short. Clearing the id keeps the destructor from
    // signalling a process that has since been given the same number.
    if (signal == SIGKILL && m_pid > 0) {
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

ServerProcess::~ServerProcess() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        // SIGTERM gets 250 x 20 ms = 5 s to take effect, then SIGKILL follows. Either way the
        // child is waited for, so no zombie remains.
        for (int i = 0; i < 250; ++i) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    std::error_code ec;
    fs::remove_all(m_folder, ec);
}

nlohmann::json playGame(const std::string& args, const fs::path& report) {
    const fs::path log = report.string() + ".log";
    run(std::string(BOOSTER_BINARY) + " --headless " + args + " --report " + quote(report.string()),
        log.string());
    // A missing report gives null and a broken one a discarded value. Neither is an object, which
    // is what callers check; the game's exit status is not used.
    if (!fs::exists(report)) return nullptr;
    return nlohmann::json::parse(readAll(report), nullptr, false);
}

std::string dailyScript(const fs::path& folder, double shift) {
    nlohmann::json events = nlohmann::json::array();
    events.push_back({{"at", 0.5}, {"type", "tap"}, {"on", "click:DailyMenu.fly"}});
    // The launch's moment changes nothing (the park stands still until then): the boosts after it
    // move, the later one twice as far.
    for (double at : {2.0, 3.0 + shift, 3.5 + 2 * shift}) {
        // With a shift of 0.05 the presses come at 2.0, 3.05 and 3.6, each held for 0.2.
        events.push_back({{"at", at}, {"type", "press"}, {"x", 0.5}, {"y", 0.45}});
        events.push_back({{"at", at + 0.2}, {"type", "release"}, {"x", 0.5}, {"y", 0.45}});
    }
    events.push_back({{"at", 12.0}, {"type", "tap"}, {"on", "click:NewPropPanel.getAndGo"}, {"timeout", 60}});
    events.push_back(
        {{"at", 12.0}, {"type", "tap"}, {"on", "click:IngameUIManager.restartScene"}, {"timeout", 60}});
    fs::create_directories(folder);
    // The shift is part of the name, as in daily-0.050000.json, so scripts with different shifts
    // can share a folder.
    const fs::path script = folder / ("daily-" + std::to_string(shift) + ".json");
    std::ofstream(script) << nlohmann::json{{"events", events}}.dump();
    return script.string();
}

// No leaderboard address is given, so the finished run stays in the queue folder and can be read
// from there. The first .json file found is returned, in no set order, so a folder with several
// runs gives no particular one. The error code turns a missing queue into an empty result.
std::string flyOffline(const fs::path& data, double shift) {
    const std::string script = dailyScript(data.parent_path(), shift);
    playGame("--seconds 40 --script " + quote(script) + " --data-dir " + quote(data.string()),
             data.parent_path() / (data.filename().string() + "-report.json"));
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data / "daily" / "queue", ec))
        if (e.path().extension() == ".json") return readAll(e.path());
    return {};
}

httplib::Client client() {
    httplib::Client c("127.0.0.1", Suite::server().port());
    c.set_read_timeout(30, 0);
    return c;
}

Player join(httplib::Client& c, const std::string& name) {
    auto res = c.Post("/api/v1/players", nlohmann::json{{"name", name}}.dump(), "application/json");
    // Throws instead of recording a failure, because without an id and a token the caller cannot
    // go on.
    if (!res || res->status != 201) throw std::runtime_error("cannot make a player");
    const auto j = nlohmann::json::parse(res->body);
    return {j["id"], j["token"], name};
}

// Asks every 100 ms, 600 times, so about a minute besides the requests themselves, and returns
// null if the run is still queued then. Failed requests are simply tried again.
nlohmann::json verdict(httplib::Client& c, long run) {
    for (int i = 0; i < 600; ++i) {
        auto res = c.Get(("/api/v1/runs/" + std::to_string(run)).c_str());
        if (res && res->status == 200) {
            auto j = nlohmann::json::parse(res->body);
            if (j["status"] != "queued") return j;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
}

} // namespace booster::test

// The environment is registered before the tests run and googletest takes ownership of it. Its
// SetUp is called inside RUN_ALL_TESTS(), ahead of the first test.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new booster::test::LeaderboardEnvironment);
    return RUN_ALL_TESTS();
}
