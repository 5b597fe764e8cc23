#pragma once
// The leaderboard suite's world: one PostgreSQL cluster in a temporary folder (reached through a
// socket in it, no TCP port) and one booster-server on a free port, both started before the first
// case and stopped after the last (a gtest Environment). Cases share the day's board, so they
// look at their own players' runs rather than at the whole board.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace booster::test {

// A booster-server process, stopped (SIGTERM, then SIGKILL) when this goes.
class ServerProcess {
  public:
    // Starts `booster-server --db CONNINFO --port 0 --port-file ... ARGS` and waits until it serves.
    explicit ServerProcess(const std::vector<std::string>& args);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    int port() const { return m_port; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    void kill(int signal);
    pid_t pid() const { return m_pid; }

  private:
    pid_t m_pid = -1;
    int m_port = 0;
    std::filesystem::path m_folder;
};

struct Suite {
    static std::string conninfo();
    static ServerProcess& server();
    static std::string sourceDir() { return BOOSTER_SOURCE_DIR; }
};

// Runs a command, returns its exit status; its output goes to `log` when given.
int run(const std::string& command, const std::string& log = "");

// `booster --headless` with ARGS and a report; the report, or null when there is none.
nlohmann::json playGame(const std::string& args, const std::filesystem::path& report);

// Writes a script that flies the daily flight from the menu (three boosts, the prize taken, back to
// the menu) with the boosts after the launch moved by `shift` seconds (and twice that); returns its
// path.
std::string dailyScript(const std::filesystem::path& folder, double shift);

// A daily run flown by the game offline (it waits in DATA/daily/queue/): the replay file's text.
// Each `shift` flies a run of its own.
std::string flyOffline(const std::filesystem::path& data, double shift);

struct Player {
    std::string id, token, name;
    httplib::Headers auth() const { return {{"Authorization", "Bearer " + id + "." + token}}; }
};
Player join(httplib::Client& c, const std::string& name);

// Waits (polling, at most 60 s) until the run has a verdict; returns GET /api/v1/runs/ID.
nlohmann::json verdict(httplib::Client& c, long run);

httplib::Client client();

} // namespace booster::test
