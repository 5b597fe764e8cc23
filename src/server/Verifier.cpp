/*
 * Judges a replay in a forked child and brings the verdict back as JSON through a pipe. The child
 * limits itself, flies the run with flyAgain and, for a web run that missed, turns into Node.js by
 * exec, so the CPU limit and the pipe carry over. The parent reads until end of file or the
 * wall-clock deadline, reaps the child, and only then looks at its status and text. A timeout or a
 * death by signal becomes a refusal, while an error reported by the child is thrown to the caller.
 */
#include "server/Verifier.h"

#include "engine/core/Log.h"
#include "game/core/ReplayFile.h"
#include "server/Crypto.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define BOOSTER_SERVER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BOOSTER_SERVER_ASAN 1
#endif
#endif

namespace booster::server {

namespace {

// In the child: flies a browser's run with the WebAssembly build under Node.js, its verdict on
// `out`. Does not return.
[[noreturn]] void flyInNode(const std::string& replayText, const VerifyContext& ctx, int out) {
    // Sends a verdict from this process when Node.js cannot take over, in the same JSON form the
    // parent expects from either flight.
    auto answer = [out](const Verdict& v) {
        const std::string text = toJson(v).dump();
        if (write(out, text.data(), text.size()) < 0) _exit(3);
        _exit(0);
    };
    char file[] = "/tmp/booster-web-run-XXXXXX";
    const int fd = mkstemp(file);
    if (fd < 0 || write(fd, replayText.data(), replayText.size()) != static_cast<ssize_t>(replayText.size()))
        answer(refused("flying it again failed (no room for the file)"));
    close(fd);
    // V8 reserves far more address space than it uses: the limit is on data instead.
    rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &none);
    // Standard output becomes the pipe, so what Node.js prints is the answer the parent parses.
    dup2(out, STDOUT_FILENO);
    std::vector<std::string> args{"node",        ctx.webVerifier,
                                  "--data-root", ctx.dataRoot,
                                  "--version",   ctx.version,
                                  "--first-day", std::to_string(ctx.firstDay),
                                  "--last-day",  std::to_string(ctx.lastDay),
                                  "--remove",    file};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must therefore stay unchanged from here to
    // the exec.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp("node", argv.data());
    // Reached only when the exec failed, as a successful one replaces this process; the temporary
    // file is then removed here.
    unlink(file);
    answer(refused("flying it again failed (no Node.js to fly a browser's run)"));
    _exit(3);
}

} // namespace

Verdict verifyInChild(const std::string& replayText, const VerifyContext& ctx, const VerifyLimits& limits) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    // Empties the stdio buffers before the fork; otherwise the child would hold a copy of pending
    // output and could print it a second time.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]), close(fds[1]);
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (pid == 0) {
        close(fds[0]);
        // Has the kernel kill the child when the parent dies, so a flight does not outlive its
        // worker.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The soft limit raises SIGXCPU, which the parent can name in its refusal; the hard limit
        // a second later kills a process that survives that signal.
        rlimit cpu{static_cast<rlim_t>(limits.cpuSeconds), static_cast<rlim_t>(limits.cpuSeconds + 1)};
        setrlimit(RLIMIT_CPU, &cpu);
#ifndef BOOSTER_SERVER_ASAN // the sanitizer reserves terabytes of address space for its shadow
        rlimit as{static_cast<rlim_t>(limits.memoryBytes), static_cast<rlim_t>(limits.memoryBytes)};
        setrlimit(RLIMIT_AS, &as);
        setrlimit(RLIMIT_DATA, &as);
#endif
        Log::setEcho(false);
        std::string out;
        try {
            const Verdict here = flyAgain(replayText, ctx);
            // A browser's run that this build's math did not fly to the same bits gets the browser's
            // own build (its math library rounds a few functions differently).
            const nlohmann::json peek = nlohmann::json::parse(replayText, nullptr, false);
            // Node.js is tried only when the reason starts with kMissed, a web verifier is
            // configured and the replay calls itself "web". Any other verdict of the first flight
            // stands.
            if (!here.ranked && here.reason.rfind(kMissed, 0) == 0 && !ctx.webVerifier.empty() &&
                peek.is_object() && peek.value("platform", std::string()) == "web")
                flyInNode(replayText, ctx, fds[1]);
            out = toJson(here).dump();
        } catch (const std::bad_alloc&) {
            out = toJson(refused("flying it again needed more memory than a run may use")).dump();
        } catch (const std::exception& e) {
            out = nlohmann::json{{"error", e.what()}}.dump();
        }
        // A pipe may take only part of a long answer per write, so the rest is sent until nothing
        // is left.
        for (std::size_t done = 0; done < out.size();) {
            const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) _exit(3);
            done += static_cast<std::size_t>(n);
        }
        // _exit skips the exit handlers and static destructors copied from the parent, which are
        // the parent's to run.
        _exit(0);
    }
    // The parent must drop its copy of the write end, or the read below would never see end of
    // file after the child exits.
    close(fds[1]);
    std::string answer;
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    bool timedOut = false;
    // Reading comes before waitpid because a child with an answer larger than the pipe's buffer
    // blocks until someone reads it. The monotonic clock keeps the deadline independent of changes
    // to the system time.
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long elapsedMs = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        const long leftMs = limits.wallSeconds * 1000L - elapsedMs;
        if (leftMs <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(std::min(leftMs, 1000L)));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) continue;
        char buf[65536];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        answer.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    // The kill has to precede waitpid, which would otherwise wait for a child that may never
    // finish.
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut)
        return refused("flying it again took longer than a run may (" + std::to_string(limits.wallSeconds) +
                       " s)");
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        if (sig == SIGXCPU)
            return refused("flying it again needed more CPU time than a run may (" +
                           std::to_string(limits.cpuSeconds) + " s)");
        if (sig == SIGABRT || sig == SIGSEGV || sig == SIGBUS)
            return refused(std::string("flying it again failed (") + strsignal(sig) +
                           "): more memory than a run may use, or a fault");
        return refused(std::string("flying it again was stopped (") + strsignal(sig) + ")");
    }
    // A child can exit without a signal and still leave no usable text, for example with code 3
    // after a failed write, so parsing does not throw and anything but an object is refused.
    const nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return refused("flying it again failed (no answer)");
    if (j.contains("error")) throw std::runtime_error(j["error"].get<std::string>());
    Verdict v = fromJson(j);
    // The day is part of the hashed text, so equal final bits on two days give different hashes.
    if (v.ranked) v.finalHash = sha256Hex(v.day + ":" + v.finalBits);
    return v;
}

} // namespace booster::server
