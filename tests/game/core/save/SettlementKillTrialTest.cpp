// A long trial of the settlement against the real game, not run by default (a few minutes):
//   BOOSTER_TRIAL_KILLS=200 build/booster_tests --gtest_also_run_disabled_tests
//       --gtest_filter='SaveTrials.*Settlement*'   (one command line)
// The game plays a whole run from the menu (tools/content/scripts: full-run.json, and
// video-during-settlement.json with a video that doubles the run while it is paid out) on a save
// with money of its own, and is killed at random moments between the run's end and the menu. After
// every kill a restart must show the money before the run, or that money and the run's earnings,
// exactly once: the earnings once the run has ended (its replay says so), the doubled ones once the
// video has finished.
#include "game/core/save/SaveCodec.h"
#include "game/core/save/SaveFile.h"
#include "game/core/save/SaveTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace booster::save {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kMoney = 4321;
const char* const kSave = "somewhereovertherainbow.dat";

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

std::string scriptPath(const std::string& script) {
    return std::string(BOOSTER_SOURCE_DIR "/tools/content/scripts/") + script;
}

pid_t startGame(const fs::path& folder, const std::string& script, double seconds) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string path = scriptPath(script), s = std::to_string(seconds);
        ::execl(BOOSTER_BINARY, BOOSTER_BINARY, "--headless", "--seconds", s.c_str(), "--script",
                path.c_str(), "--data-dir", folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// True when the game ran to its end.
bool waitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The run's replay is written when the run ends: its final state says whether it had.
bool runEnded(const fs::path& folder) {
    std::ifstream in(folder / "replays" / "last.json");
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    return j.is_object() && j.contains("final") && j["final"].value("ended", false);
}

// What a restart shows: the money of the player's report after a start on the folder.
float moneyAfterRestart(const fs::path& folder) {
    const nlohmann::json r = test::runBooster(folder, "--frames 2");
    return r.is_object() && r.contains("player") ? r["player"]["money"].get<float>() : -1.0f;
}

// The save of a fresh start with money of its own: a first run beats both records and wins a prize.
std::vector<std::uint8_t> startingSave(const fs::path& scratch) {
    fs::remove_all(scratch);
    test::runBooster(scratch, "--frames 2");
    auto fresh = loadSaveFile(scratch / kSave, {}, true);
    EXPECT_EQ(fresh.status, SaveFileResult::Status::Loaded);
    SaveDocument d = *fresh.document;
    for (auto& a : d.assets)
        if (auto* v = std::get_if<VariableEntry>(&a); v && v->name == "Idle_TotalPoints") v->value = kMoney;
    fs::remove_all(scratch);
    return encodeSave(d);
}

void startFrom(const fs::path& folder, const std::vector<std::uint8_t>& save) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    test::writeBytes(folder / kSave, save);
}

struct Variant {
    const char* script;
    float earned = 0;           // what the uncut run adds at its end
    float doubled = 0;          // after the video, in all (0: no video)
    double seconds = 0;         // game time until the menu is back
    long endUs = 0, exitUs = 0; // wall time from the start to the run's end and to the game's exit
};

// Plays the run uncut, watching for its end, for the times and the money to expect. The game is
// told to stop just after the menu is back, so that every kill up to its exit falls between the
// run's end and the menu (or in the exit's own save).
void measure(Variant& v, const fs::path& folder, const std::vector<std::uint8_t>& save) {
    double lo = 10, hi = 60; // in the game scene at lo, back in the menu at hi
    while (hi - lo > 0.05) {
        const double mid = (lo + hi) / 2;
        startFrom(folder, save);
        const nlohmann::json r = test::runBooster(folder, "--seconds " + std::to_string(mid) + " --script " +
                                                              test::quoted(scriptPath(v.script)));
        const bool back = r.is_object() && r.value("scene", "") == "StartMenuScene";
        (back ? hi : lo) = mid;
    }
    v.seconds = hi;
    startFrom(folder, save);
    const auto t0 = Clock::now();
    const pid_t pid = startGame(folder, v.script, v.seconds);
    while (!runEnded(folder) && ::waitpid(pid, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    v.endUs = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
    ASSERT_TRUE(waitFor(pid));
    v.exitUs = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
    ASSERT_TRUE(runEnded(folder));
    const float total = moneyAfterRestart(folder) - kMoney;
    (v.doubled > 0 ? v.doubled : v.earned) = total;
}

TEST(SaveTrials, DISABLED_ASettlementCutAtRandomMomentsLosesNoEarningsAndPaysNoneTwice) {
    test::TempDir dir;
    const fs::path folder = dir.path / "data";
    const auto save = startingSave(dir.path / "scratch");
    Variant plain{"full-run.json"}, video{"video-during-settlement.json"};
    video.doubled = 1; // marks the variant with a video
    measure(plain, folder, save);
    measure(video, folder, save);
    video.earned = plain.earned; // the same flight, the same earnings before the video
    ASSERT_GT(plain.earned, 0);
    ASSERT_GT(video.doubled, plain.earned);
    std::printf(
        "earnings %.3f, doubled %.3f; menu back after %.2f s of play (%.2f s with the video); run end "
        "at %ld us of wall time, exit at %ld us (%ld, %ld with the video)\n",
        plain.earned, video.doubled, plain.seconds, video.seconds, plain.endUs, plain.exitUs, video.endUs,
        video.exitUs);

    std::mt19937 rng(static_cast<unsigned>(envInt("BOOSTER_TRIAL_SEED", 1)));
    const int wanted = envInt("BOOSTER_TRIAL_KILLS", 200);
    int afterEnd = 0, beforeEnd = 0, finished = 0, bad = 0;
    std::map<float, int> seen; // what a restart showed added after a kill after the end, and how often
    for (int k = 0; afterEnd < wanted && k < 6 * wanted; ++k) {
        Variant& v = k % 2 ? video : plain;
        // From a little before the end (start-up varies) to the exit.
        std::uniform_int_distribution<long> when(v.endUs - (v.exitUs - v.endUs) / 10, v.exitUs);
        startFrom(folder, save);
        const pid_t pid = startGame(folder, v.script, v.seconds);
        std::this_thread::sleep_for(std::chrono::microseconds(when(rng)));
        ::kill(pid, SIGKILL);
        const bool finishedFirst = waitFor(pid);
        const bool ended = runEnded(folder);
        const float money = moneyAfterRestart(folder);
        const bool once =
            money == kMoney || money == kMoney + v.earned || (v.doubled > 0 && money == kMoney + v.doubled);
        const bool kept = !ended || money > kMoney;
        if (!once || !kept) {
            ++bad;
            ADD_FAILURE() << "kill " << k << " (" << v.script << "): money " << money << " after "
                          << (ended ? "the run's end" : "no end");
        }
        // A run that finished before its kill is checked too, but is no kill after the end.
        if (finishedFirst) {
            ++finished;
        } else if (ended) {
            ++afterEnd;
            ++seen[money - kMoney];
        } else {
            ++beforeEnd;
        }
    }
    std::string amounts;
    for (const auto& [added, times] : seen)
        amounts += " " + std::to_string(added) + " (" + std::to_string(times) + " times)";
    std::printf(
        "kills after the run's end: %d, before it: %d, runs that finished before the kill: %d, money lost or "
        "paid twice: %d; after the kills after the end a restart showed added:%s\n",
        afterEnd, beforeEnd, finished, bad, amounts.c_str());
    EXPECT_EQ(afterEnd, wanted);
    EXPECT_EQ(bad, 0);
}

} // namespace
} // namespace booster::save
