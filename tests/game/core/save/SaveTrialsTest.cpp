// Long trials of the save layer against the real game, not run by default (minutes each):
//   BOOSTER_TRIAL_KILLS=300 build/booster_tests --gtest_also_run_disabled_tests
//   --gtest_filter='SaveTrials.*Kills*' BOOSTER_TRIAL_JOBS=6 build/booster_tests
//   --gtest_also_run_disabled_tests --gtest_filter='SaveTrials.*Flipped*'
// The kill loop starts the game on a save with progress of its own in every part and kills it at
// random moments (inside the start-up save and the exit save included); after every kill the next
// start must still find all of it. The flip sweep damages a real save one byte at a time (every
// byte inverted, then every bit of every byte) and starts the game on it: every value a load
// applies (money, records, attributes, earned and selected props, sound options) is either as it
// was, or the file as it was is kept aside. BOOSTER_TRIAL_CSV=FILE writes the sweep's table;
// BOOSTER_TRIAL_CHECK=0 sweeps a save without the check the game appends to the stream.
#include "game/core/save/SaveCodec.h"
#include "game/core/save/SaveFile.h"
#include "game/core/save/SaveTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace booster::save {
namespace {

namespace fs = std::filesystem;
const char* kSave = "somewhereovertherainbow.dat";

// Starts the game headless on `folder` and returns its process id.
pid_t startGame(const fs::path& folder, int frames) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The game's own lines would bury the trial's.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, 1), ::dup2(null, 2);
        const std::string f = std::to_string(frames);
        ::execl(BOOSTER_BINARY, BOOSTER_BINARY, "--headless", "--frames", f.c_str(), "--data-dir",
                folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// Runs the game on `folder`; with `killAfterUs` >= 0, kills it after that many µs. Returns true
// when the game ran to its end.
bool runGame(const fs::path& folder, long killAfterUs, int frames = 30) {
    const pid_t pid = startGame(folder, frames);
    if (killAfterUs >= 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs));
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Every value a load applies, by name, as text that compares exactly (floats by their bits).
using Applied = std::map<std::string, std::string>;

std::string bits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    return std::to_string(u);
}

Applied appliedIn(const SaveDocument& d) {
    Applied a;
    for (std::size_t i : d._Data_Idle)
        if (const auto* v = d.at(i) ? std::get_if<VariableEntry>(d.at(i)) : nullptr)
            a["variable " + v->name.str()] = bits(v->value);
    for (std::size_t i : d._Data_Attributes)
        if (const auto* at = d.at(i) ? std::get_if<AttributeEntry>(d.at(i)) : nullptr)
            a["attribute " + at->name.str()] = bits(at->value) + " step " + std::to_string(at->step);
    std::string earned, selected;
    for (std::size_t i : d._Data_EarnedProps)
        if (const auto* p = d.at(i) ? std::get_if<PropEntry>(d.at(i)) : nullptr)
            earned += p->name.str() + ",";
    for (std::size_t i : d._Data_SelectedProps)
        if (const auto* p = d.at(i) ? std::get_if<PropEntry>(d.at(i)) : nullptr)
            selected += p->name.str() + ",";
    a["earned"] = earned;
    a["selected"] = selected;
    if (d.sOptions)
        a["sound"] = bits(d.sOptions->SFXMultiplier) + " " + bits(d.sOptions->MusicMultiplier) + " " +
                     std::to_string(d.sOptions->isSFXMute) + std::to_string(d.sOptions->isMusicMute);
    return a;
}

std::string difference(const Applied& want, const Applied& got) {
    for (const auto& [k, v] : want) {
        auto it = got.find(k);
        if (it == got.end()) return k + " missing";
        if (it->second != v) return k + ": " + it->second + " instead of " + v;
    }
    return got.size() == want.size() ? std::string() : "entries added";
}

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// A save of the shipped data with progress that differs from a fresh start in every applied part:
// money, records, a raised attribute, an earned and selected prize, the sound options.
std::vector<std::uint8_t> playerSave(const fs::path& scratch) {
    fs::remove_all(scratch);
    EXPECT_TRUE(runGame(scratch, -1, 2));
    auto fresh = loadSaveFile(scratch / kSave, {}, true);
    EXPECT_EQ(fresh.status, SaveFileResult::Status::Loaded);
    SaveDocument d = *fresh.document;
    for (auto& a : d.assets) {
        if (auto* v = std::get_if<VariableEntry>(&a)) {
            if (v->name == "Idle_TotalPoints") v->value = 4321;
            if (v->name == "Idle_LastReachedDistance") v->value = 1234.5f;
            if (v->name == "Idle_MaxVelocity") v->value = 88.25f;
        }
        if (auto* at = std::get_if<AttributeEntry>(&a); at && at->name == "BoosterPower") {
            at->step = 3;
            at->value = at->value + 0.2f + 0.2f;
        }
    }
    std::size_t red = SaveDocument::nullEntry;
    for (std::size_t i = 0; i < d.assets.size(); ++i)
        if (const auto* p = std::get_if<PropEntry>(&d.assets[i]); p && p->name == "RocketRed") red = i;
    EXPECT_NE(red, SaveDocument::nullEntry);
    d._Data_EarnedProps.push_back(red);
    d._Data_SelectedProps[0] = red;
    d.sOptions = SoundOptionsEntry{0.25f, 0.75f, false, true};
    fs::remove_all(scratch);
    // BOOSTER_TRIAL_CHECK=0: a file without the check the game writes after the stream (as an
    // earlier version or another writer leaves it), so that only its structure tells damage.
    return encodeSave(d, envInt("BOOSTER_TRIAL_CHECK", 1) ? SaveCheck::Appended : SaveCheck::None);
}

Applied appliedOnDisk(const fs::path& file, std::string& error) {
    auto r = loadSaveFile(file, {}, true);
    if (r.status != SaveFileResult::Status::Loaded) {
        error = r.message.empty() ? "no file" : r.message;
        return {};
    }
    return appliedIn(*r.document);
}

TEST(SaveTrials, DISABLED_KillsAtRandomMomentsLoseNothing) {
    test::TempDir dir;
    const fs::path folder = dir.path / "data";
    const auto bytes = playerSave(dir.path / "scratch");
    fs::create_directories(folder);
    test::writeBytes(folder / kSave, bytes);
    // How long a whole run takes, to spread the kills over start-up, the frames and the exit save.
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(runGame(folder, -1));
    std::string error;
    const Applied want = appliedOnDisk(folder / kSave, error); // as a start writes it back
    ASSERT_EQ(error, "");
    const long runUs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    std::mt19937 rng(static_cast<unsigned>(envInt("BOOSTER_TRIAL_SEED", 1)));
    std::uniform_int_distribution<long> when(0, runUs + runUs / 10);
    const int kills = envInt("BOOSTER_TRIAL_KILLS", 300);
    int lost = 0, finished = 0;
    for (int k = 0; k < kills; ++k) {
        if (runGame(folder, when(rng))) ++finished;
        error.clear();
        const Applied got = appliedOnDisk(folder / kSave, error);
        const std::string diff = error.empty() ? difference(want, got) : error;
        if (!diff.empty()) {
            ADD_FAILURE() << "kill " << k << ": " << diff;
            ++lost;
        }
    }
    std::printf("kills: %d (runs that finished before the kill: %d), lost: %d, run length %ld us\n", kills,
                finished, lost, runUs);
    EXPECT_EQ(lost, 0);
}

// How a start on one damaged file ended, once the game has run and exited.
enum class Outcome { CompleteUnchanged, PartialKept, RejectedKept, Lost };

struct Tally {
    int count[4] = {0, 0, 0, 0};
    int keptUnchanged = 0; // kept aside (partial or rejected) although the values came out as they were
};

Outcome judge(const fs::path& folder, const std::vector<std::uint8_t>& damaged, const Applied& want,
              bool& unchanged, std::string& why) {
    bool partial = false, rejected = false;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.find(".partial-") != std::string::npos && test::readBytes(e.path()) == damaged)
            partial = true;
        if (name.find(".corrupt-") != std::string::npos && test::readBytes(e.path()) == damaged)
            rejected = true;
    }
    std::string error;
    const Applied got = appliedOnDisk(folder / kSave, error);
    why = error.empty() ? difference(want, got) : error;
    unchanged = why.empty();
    if (partial) return Outcome::PartialKept;
    if (rejected) return Outcome::RejectedKept;
    return unchanged ? Outcome::CompleteUnchanged : Outcome::Lost;
}

TEST(SaveTrials, DISABLED_EveryFlippedByteKeepsEveryValueOrTheOriginal) {
    test::TempDir dir;
    const auto bytes = playerSave(dir.path / "scratch");
    // What the game writes back after a start on the intact save: the values to find again (the
    // start recomputes some, such as the next target distance).
    Applied want;
    {
        const fs::path intact = dir.path / "intact";
        fs::create_directories(intact);
        test::writeBytes(intact / kSave, bytes);
        ASSERT_TRUE(runGame(intact, -1, 1));
        std::string error;
        want = appliedOnDisk(intact / kSave, error);
        ASSERT_EQ(error, "");
        ASSERT_EQ(want.at("variable Idle_TotalPoints"), bits(4321));
    }
    const int jobs = std::max(1, envInt("BOOSTER_TRIAL_JOBS", 1));
    const int step = std::max(1, envInt("BOOSTER_TRIAL_STEP", 1));

    // The damages: every byte inverted, then every bit of every byte flipped on its own.
    struct Damage {
        std::size_t at;
        std::uint8_t mask;
    };
    std::vector<Damage> damages;
    for (std::size_t i = 0; i < bytes.size(); i += static_cast<std::size_t>(step))
        damages.push_back({i, 0xff});
    for (std::size_t i = 0; i < bytes.size(); i += static_cast<std::size_t>(step))
        for (int b = 0; b < 8; ++b)
            damages.push_back({i, static_cast<std::uint8_t>(1u << b)});

    Tally byteTally, bitTally;
    // The games under way: the damage each runs on and its folder (one per game at a time).
    struct Run {
        std::size_t damage;
        int slot;
    };
    std::map<pid_t, Run> running;
    std::vector<int> freeSlots;
    for (int slot = 0; slot < jobs; ++slot)
        freeSlots.push_back(slot);
    auto folderOf = [&](int slot) { return dir.path / ("flip-" + std::to_string(slot)); };
    auto damagedOf = [&](std::size_t k) {
        auto d = bytes;
        d[damages[k].at] ^= damages[k].mask;
        return d;
    };
    auto finish = [&](pid_t pid) {
        const auto [k, slot] = running.at(pid);
        running.erase(pid);
        bool unchanged = false;
        std::string why;
        const Outcome o = judge(folderOf(slot), damagedOf(k), want, unchanged, why);
        freeSlots.push_back(slot);
        Tally& t = damages[k].mask == 0xff ? byteTally : bitTally;
        ++t.count[static_cast<int>(o)];
        if (o != Outcome::CompleteUnchanged && o != Outcome::Lost && unchanged) ++t.keptUnchanged;
        if (o == Outcome::Lost)
            ADD_FAILURE() << "byte " << damages[k].at << " mask " << int(damages[k].mask) << ": " << why
                          << ", and the file as it was is not kept";
    };
    for (std::size_t k = 0; k < damages.size(); ++k) {
        while (running.size() >= static_cast<std::size_t>(jobs)) {
            int status = 0;
            finish(::waitpid(-1, &status, 0));
        }
        const int slot = freeSlots.back();
        freeSlots.pop_back();
        const fs::path folder = folderOf(slot);
        fs::remove_all(folder);
        fs::create_directories(folder);
        test::writeBytes(folder / kSave, damagedOf(k));
        running.emplace(startGame(folder, 1), Run{k, slot});
    }
    while (!running.empty()) {
        int status = 0;
        finish(::waitpid(-1, &status, 0));
    }

    const char* names[] = {"loaded complete and unchanged", "loaded in part, kept aside",
                           "rejected, kept aside", "lost"};
    std::printf("save of %zu bytes; each value a load applies is compared\n", bytes.size());
    for (auto [what, t] :
         {std::pair{"each byte inverted", &byteTally}, std::pair{"each bit flipped", &bitTally}}) {
        std::printf("%s:", what);
        for (int o = 0; o < 4; ++o)
            std::printf(" %s %d;", names[o], t->count[o]);
        std::printf(" (kept aside with the values as they were: %d)\n", t->keptUnchanged);
    }
    if (const char* csv = std::getenv("BOOSTER_TRIAL_CSV"); csv && *csv) {
        std::ofstream out(csv);
        out << "damage,flips,complete_unchanged,partial_kept_aside,rejected_kept_aside,lost,kept_aside_"
               "values_unchanged\n";
        for (auto [what, t] : {std::pair{"byte inverted", &byteTally}, std::pair{"single bit", &bitTally}})
            out << what << "," << (t->count[0] + t->count[1] + t->count[2] + t->count[3]) << ","
                << t->count[0] << "," << t->count[1] << "," << t->count[2] << "," << t->count[3] << ","
                << t->keptUnchanged << "\n";
    }
    EXPECT_EQ(byteTally.count[3] + bitTally.count[3], 0);
}

} // namespace
} // namespace booster::save
