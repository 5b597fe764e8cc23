// booster-server: the daily flight's leaderboard. One process serves HTTP (the front end) and starts
// verification workers as processes of their own; --role front and --role worker run one part
// alone, for running many of each on many machines against one PostgreSQL database.
#include "server/Database.h"
#include "server/FrontEnd.h"
#include "server/Verifier.h"
#include "server/Worker.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef BOOSTER_VERSION
// Used when the build defines no version; the string goes to both the front end and the
// verification context.
#define BOOSTER_VERSION "dev"
#endif
#ifndef BOOSTER_DEFAULT_DATA_ROOT
#define BOOSTER_DEFAULT_DATA_ROOT "data"
#endif

using namespace booster;
using namespace booster::server;

namespace {

// The defaults and bursts quoted here are plain text, so a change to the values in parse or in the
// option structs has to be made here by hand as well.
const char* const kUsage =
    "Usage: booster-server --db CONNINFO [options]\n"
    "The daily flight's leaderboard: a JSON API over PostgreSQL, the web build's files, and workers\n"
    "that fly every submitted run again before it is ranked.\n"
    "\n"
    "  --db CONNINFO        the PostgreSQL database (a libpq connection string)\n"
    "  --role ROLE          all (default: front end and --workers workers), front, worker, migrate\n"
    "  --host ADDRESS       the address to serve on (default 127.0.0.1)\n"
    "  --port N             the port (default 8090; 0: any free port)\n"
    "  --port-file FILE     write the port served on into FILE once listening\n"
    "  --web DIR            serve the web build in DIR at /\n"
    "  --data-root DIR      the game's authored data (default: the source tree's data/)\n"
    "  --workers N          verification workers of --role all (default 1)\n"
    "  --threads N          request threads of a front end (default 128)\n"
    "  --connections N      database connections of a front end (default 32)\n"
    "  --read-rate R        GET requests a second per address (default 100, burst twice that; 0: no limit)\n"
    "  --write-rate R       runs and renames a second per address (default 2, burst 30; 0: no limit)\n"
    "  --join-rate R        new players a second per address (default 0.2, burst 10; 0: no limit)\n"
    "  --runs-per-hour N    runs a player may send an hour (default 120; 0: no limit)\n"
    "  --cpu-seconds N      CPU time of one verification (default 20)\n"
    "  --memory-mb N        address space of one verification (default 1536)\n"
    "  --web-verifier FILE  booster-verify.js, which flies runs recorded in a browser (default: the\n"
    "                       one in --web DIR, when there is one; without it such runs are refused)\n"
    "  --verify FILE        fly one replay file again as a worker would, print the verdict, exit\n"
    "  --help, --version\n";

// Filled by parse and then read by main: front configures FrontEnd, worker configures Worker and
// verifyInChild, and the rest steers main itself.
struct Options {
    std::string db, role = "all", portFile, verify;
    FrontEndOptions front;
    WorkerOptions worker;
    int workers = 1;
};

// Reads the options from left to right, a repeated one replacing the earlier value, and returns
// false with error set at the first bad one. Values that depend on several options are worked out
// after the loop, so the order on the command line does not matter to them.
bool parse(int argc, char** argv, Options& o, std::string& error) {
    o.worker.context.dataRoot = BOOSTER_DEFAULT_DATA_ROOT;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument whatever it looks like and moves i past it, so the loop does not
        // read it again as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return error = a + " needs a value", false;
            out = argv[++i];
            return true;
        };
        // The whole text has to be a number: "20x" leaves end short of the terminator and is
        // refused. The range test is written as a negated "inside" so that NaN, which fails every
        // comparison, is refused too.
        auto number = [&](double& out, double min, double max) {
            std::string v;
            if (!value(v)) return false;
            char* end = nullptr;
            out = std::strtod(v.c_str(), &end);
            if (v.empty() || *end || !(out >= min && out <= max))
                return error =
                           a + " takes a number from " + std::to_string(min) + " to " + std::to_string(max),
                       false;
            return true;
        };
        // Receives the options kept as integers; the casts drop any fraction, so --workers 1.9
        // starts one. --memory-mb is shifted to bytes, 1536 becoming 1610612736. Bursts follow
        // their rates but have a floor: --write-rate 1 keeps 30 while 4 gives 60, and --join-rate
        // 1 gives 50.
        double n = 0;
        bool ok = true;
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (a == "--version") {
            std::printf("booster-server %s\n", BOOSTER_VERSION);
            std::exit(0);
        } else if (a == "--db")
            ok = value(o.db);
        else if (a == "--role")
            ok = value(o.role);
        else if (a == "--host")
            ok = value(o.front.host);
        else if (a == "--port")
            ok = number(n, 0, 65535), o.front.port = static_cast<int>(n);
        else if (a == "--port-file")
            ok = value(o.portFile);
        else if (a == "--web")
            ok = value(o.front.webRoot);
        else if (a == "--data-root")
            ok = value(o.worker.context.dataRoot);
        else if (a == "--workers")
            ok = number(n, 0, 256), o.workers = static_cast<int>(n);
        else if (a == "--threads")
            ok = number(n, 1, 4096), o.front.threads = static_cast<int>(n);
        else if (a == "--connections")
            ok = number(n, 1, 1024), o.front.connections = static_cast<int>(n);
        else if (a == "--read-rate")
            ok = number(o.front.readRate, 0, 1e9), o.front.readBurst = 2 * o.front.readRate;
        else if (a == "--write-rate")
            ok = number(o.front.writeRate, 0, 1e9),
            o.front.writeBurst = std::max(30.0, 15 * o.front.writeRate);
        else if (a == "--join-rate")
            ok = number(o.front.joinRate, 0, 1e9), o.front.joinBurst = std::max(10.0, 50 * o.front.joinRate);
        else if (a == "--runs-per-hour")
            ok = number(n, 0, 1e9), o.front.runsPerHour = static_cast<int>(n);
        else if (a == "--cpu-seconds")
            ok = number(n, 1, 3600), o.worker.limits.cpuSeconds = static_cast<int>(n);
        else if (a == "--memory-mb")
            ok = number(n, 64, 1 << 20), o.worker.limits.memoryBytes = static_cast<long>(n) << 20;
        else if (a == "--verify")
            ok = value(o.verify);
        else if (a == "--web-verifier")
            ok = value(o.worker.context.webVerifier);
        else
            return error = "unknown option " + a + " (see --help)", false;
        if (!ok) return false;
    }
    if (o.role != "all" && o.role != "front" && o.role != "worker" && o.role != "migrate")
        return error = "--role is all, front, worker or migrate", false;
    // Flying one replay file needs no database, so --verify lifts the demand for --db.
    if (o.db.empty() && o.verify.empty()) return error = "--db CONNINFO is needed (see --help)", false;
    o.worker.conninfo = o.db;
    // A verifier named on the command line wins over the one in the web folder. The latter is
    // tried by opening it, so a file that cannot be read counts as absent.
    if (o.worker.context.webVerifier.empty() && !o.front.webRoot.empty()) {
        const std::string js = o.front.webRoot + "/booster-verify.js";
        if (FILE* f = std::fopen(js.c_str(), "r")) {
            std::fclose(f);
            o.worker.context.webVerifier = js;
        }
    }
    // Made absolute while the starting directory is known, so the path holds for a process working
    // elsewhere: started in /srv, "web/booster-verify.js" becomes "/srv/web/booster-verify.js".
    if (!o.worker.context.webVerifier.empty() && o.worker.context.webVerifier[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd))
            o.worker.context.webVerifier = std::string(cwd) + "/" + o.worker.context.webVerifier;
    }
    o.worker.context.version = o.front.version = BOOSTER_VERSION;
    // The wall clock limit follows the CPU limit, 20 seconds giving 60. Workers work it out again
    // from --cpu-seconds, so it is not passed to them.
    o.worker.limits.wallSeconds = 3 * o.worker.limits.cpuSeconds;
    return true;
}

// SIGINT and SIGTERM are taken by a thread of their own (sigwait), so that stopping is plain code.
sigset_t stopSignals() {
    sigset_t s;
    // The set has no defined content until it is emptied, so this comes before the additions.
    sigemptyset(&s);
    sigaddset(&s, SIGINT);
    sigaddset(&s, SIGTERM);
    return s;
}

// Runs the worker in this process until the stop flag ends it. It counts on main having blocked
// the stop signals already.
int runWorker(const Options& o) {
    // Static, because the detached thread below may still touch it after this function has
    // returned.
    static std::atomic<bool> stop{false};
    const sigset_t s = stopSignals();
    std::thread([s] {
        int sig = 0;
        sigwait(&s, &sig);
        stop = true;
    }).detach();
    Worker w(o.worker);
    w.run(stop);
    return 0;
}

// Forks the workers, each of which becomes a fresh run of this program with --role worker, and
// returns their process ids for main to signal and reap. main calls it before FrontEnd exists, so
// no child inherits the listening socket.
std::vector<pid_t> startWorkers(const Options& o, char** argv) {
    std::vector<pid_t> pids;
    for (int i = 0; i < o.workers; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            // Both this setting and the blocked signal mask survive execv, so a SIGTERM that
            // arrives before the worker waits for it stays pending and is not lost.
            prctl(PR_SET_PDEATHSIG, SIGTERM); // a front end that goes takes its workers along
            // A worker knows only what is listed here, so a new worker option has to be added to
            // this list. Memory goes back to megabytes, the unit parse expects.
            std::vector<std::string> args{"--role",        "worker",
                                          "--db",          o.db,
                                          "--data-root",   o.worker.context.dataRoot,
                                          "--cpu-seconds", std::to_string(o.worker.limits.cpuSeconds),
                                          "--memory-mb",   std::to_string(o.worker.limits.memoryBytes >> 20)};
            // Workers get no --web and could not find the script by themselves.
            if (!o.worker.context.webVerifier.empty())
                args.insert(args.end(), {"--web-verifier", o.worker.context.webVerifier});
            // These pointers lead into the strings of args, which must not change or go away
            // before execv.
            std::vector<char*> cargs{argv[0]};
            for (auto& a : args)
                cargs.push_back(a.data());
            cargs.push_back(nullptr);
            // Starts the very binary that is running, whatever argv[0] or PATH say. It returns
            // only when it fails.
            execv("/proc/self/exe", cargs.data());
            std::perror("booster-server: cannot start a worker");
            // Leaves without running the exit handlers or flushing the stdio buffers copied from
            // the parent.
            _exit(127);
        }
        // A failed fork returns -1 and must stay out of the list: kill with -1 would signal every
        // process this one may signal.
        if (pid > 0) pids.push_back(pid);
    }
    return pids;
}

} // namespace

// Exit status 2 means a bad command line, 1 a failure or a refused replay. The steps run from the
// least demanding to the most: a single verification, then the schema, then the chosen role.
int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parse(argc, argv, o, error)) {
        std::fprintf(stderr, "booster-server: %s\n", error.c_str());
        return 2;
    }
    // sigwait needs its signals blocked in all threads; in an unblocked one SIGTERM would simply
    // end the process.
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr); // every thread made from here on inherits it

    if (!o.verify.empty()) {
        std::ifstream in(o.verify, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        VerifyContext ctx = o.worker.context;
        openDays(std::time(nullptr), o.worker.daysBack, o.worker.daysAhead, ctx.firstDay, ctx.lastDay);
        const Verdict v = verifyInChild(text, ctx, o.worker.limits);
        std::printf("%s %s\n", v.ranked ? "ranked" : "refused",
                    v.ranked ? std::to_string(v.distance).c_str() : v.reason.c_str());
        return v.ranked ? 0 : 1;
    }

    // Every role passes through here, started workers included. With --role all the schema is
    // brought up to date before they are forked, and the connection closes with this block.
    try {
        pqxx::connection c(o.db);
        const int applied = migrate(c);
        if (applied) std::fprintf(stderr, "booster-server: applied %d schema migration(s)\n", applied);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "booster-server: cannot prepare the database: %s\n", e.what());
        return 1;
    }
    if (o.role == "migrate") return 0;
    if (o.role == "worker") return runWorker(o);

    // Loaded before any worker starts, so a failure leaves no children to stop.
    try {
        o.front.baseline = loadBaseline(o.worker.context.dataRoot);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "booster-server: %s\n", e.what());
        return 1;
    }
    std::vector<pid_t> workers;
    if (o.role == "all") workers = startWorkers(o, argv);
    FrontEnd front(o.front, o.db);
    // Binding is apart from listening so that the real port, which --port 0 leaves to the system,
    // can be announced first.
    const int port = front.bind();
    if (port < 0) {
        std::fprintf(stderr, "booster-server: cannot listen on %s:%d\n", o.front.host.c_str(), o.front.port);
        for (pid_t p : workers)
            kill(p, SIGTERM);
        return 1;
    }
    // The temporary stream is closed at the end of its statement and the file then renamed into
    // place, so a script polling for it sees a complete port number or no new file.
    if (!o.portFile.empty()) {
        const std::string tmp = o.portFile + ".tmp";
        std::ofstream(tmp) << port << "\n";
        std::rename(tmp.c_str(), o.portFile.c_str());
    }
    std::printf("booster-server: serving http://%s:%d/ with %zu worker(s)\n", o.front.host.c_str(), port,
                workers.size());
    // Output to a pipe or file is buffered in blocks, and the line would otherwise not show while
    // the server runs.
    std::fflush(stdout);
    std::thread([&front, signals] {
        int sig = 0;
        sigwait(&signals, &sig);
        front.stop();
    }).detach();
    // Blocks while serving; the signal thread's stop() brings it back here.
    const bool served = front.listen();
    // All are signalled before the first is waited for, so they wind down side by side.
    for (pid_t p : workers)
        kill(p, SIGTERM);
    for (pid_t p : workers)
        waitpid(p, nullptr, 0);
    return served ? 0 : 1;
}
