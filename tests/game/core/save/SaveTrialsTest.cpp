// Long trials of the save layer against the real game, not run by default (minutes each):
//   BOOSTER_TRIAL_KILLS=300 build/booster_tests --gtest_also_run_disabled_tests --gtest_filter='SaveTrials.*'
// The kill loop starts the game on a save with money, sound settings and selections of its own and
// kills it at random moments (inside the start-up save and the exit save included); after every
// kill the next start must still find all of it. The flip sweep damages each byte of a real save
// in turn and starts the game on it: the money is either loaded or the file as it was is kept.
#include "game/core/save/SaveCodec.h"
#include "game/core/save/SaveFile.h"
#include "game/core/save/SaveTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace booster::save {
namespace {

namespace fs = std::filesystem;

// Runs the game headless on `folder`; with `killAfterUs` >= 0, kills it after that many µs.
// Returns true when the game ran to its end.
bool runGame(const fs::path& folder, long killAfterUs, int frames = 30) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string f = std::to_string(frames);
        ::execl(BOOSTER_BINARY, BOOSTER_BINARY, "--headless", "--frames", f.c_str(), "--data-dir",
                folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (killAfterUs >= 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs));
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Progress {
    float money = -1, sfx = -1, music = -1;
    std::string selected[3];
};

Progress progressIn(const SaveDocument& d) {
    Progress p;
    for (const auto& a : d.assets)
        if (const auto* v = std::get_if<VariableEntry>(&a); v && v->name == "Idle_TotalPoints")
            p.money = v->value;
    if (d.sOptions) p.sfx = d.sOptions->SFXMultiplier, p.music = d.sOptions->MusicMultiplier;
    for (std::size_t i = 0; i < 3 && i < d._Data_SelectedProps.size(); ++i)
        if (const auto* e = d.at(d._Data_SelectedProps[i]); e && std::get_if<PropEntry>(e))
            p.selected[i] = std::get<PropEntry>(*e).name;
    return p;
}

// A save of the shipped data with progress that differs from a fresh start in every part.
std::vector<std::uint8_t> playerSave(const fs::path& scratch) {
    fs::remove_all(scratch);
    EXPECT_TRUE(runGame(scratch, -1, 2));
    auto fresh = loadSaveFile(scratch / "somewhereovertherainbow.dat", {}, true);
    EXPECT_EQ(fresh.status, SaveFileResult::Status::Loaded);
    SaveDocument d = *fresh.document;
    for (auto& a : d.assets)
        if (auto* v = std::get_if<VariableEntry>(&a); v && v->name == "Idle_TotalPoints") v->value = 4321;
    std::size_t red = SaveDocument::nullEntry;
    for (std::size_t i = 0; i < d.assets.size(); ++i)
        if (const auto* p = std::get_if<PropEntry>(&d.assets[i]); p && p->name == "RocketRed") red = i;
    EXPECT_NE(red, SaveDocument::nullEntry);
    d._Data_EarnedProps.push_back(red);
    d._Data_SelectedProps[0] = red;
    d.sOptions = SoundOptionsEntry{0.25f, 0.75f, false, true};
    fs::remove_all(scratch);
    return encodeSave(d);
}

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

TEST(SaveTrials, DISABLED_KillsAtRandomMomentsLoseNothing) {
    test::TempDir dir;
    const fs::path folder = dir.path / "data";
    const auto bytes = playerSave(dir.path / "scratch");
    fs::create_directories(folder);
    test::writeBytes(folder / "somewhereovertherainbow.dat", bytes);
    std::string err;
    const Progress want = progressIn(*decodeSave(bytes.data(), bytes.size(), err));
    // How long a whole run takes, to spread the kills over start-up, the frames and the exit save.
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(runGame(folder, -1));
    const long runUs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    std::mt19937 rng(static_cast<unsigned>(envInt("BOOSTER_TRIAL_SEED", 1)));
    std::uniform_int_distribution<long> when(0, runUs + runUs / 10);
    const int kills = envInt("BOOSTER_TRIAL_KILLS", 300);
    int lost = 0, finished = 0;
    for (int k = 0; k < kills; ++k) {
        if (runGame(folder, when(rng))) ++finished;
        auto r = loadSaveFile(folder / "somewhereovertherainbow.dat", {}, true);
        if (r.status != SaveFileResult::Status::Loaded) {
            ADD_FAILURE() << "kill " << k << ": " << r.message;
            ++lost;
            continue;
        }
        const Progress got = progressIn(*r.document);
        const bool same = got.money == want.money && got.sfx == want.sfx && got.music == want.music &&
                          got.selected[0] == want.selected[0] && got.selected[1] == want.selected[1] &&
                          got.selected[2] == want.selected[2];
        if (!same) {
            ADD_FAILURE() << "kill " << k << ": money " << got.money << " sfx " << got.sfx << " music "
                          << got.music << " rocket " << got.selected[0];
            ++lost;
        }
    }
    std::printf("kills: %d (runs that finished before the kill: %d), lost: %d, run length %ld us\n", kills,
                finished, lost, runUs);
    EXPECT_EQ(lost, 0);
}

// Where the money's own four bytes are: the Single just before the record of its name. A flip
// there is a different amount in a well-formed file, which no reader can tell from a real one.
std::pair<std::size_t, std::size_t> moneyValueBytes(const std::vector<std::uint8_t>& bytes) {
    const std::string name = "Idle_TotalPoints";
    auto it = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    if (it == bytes.end()) return {0, 0};
    const auto nameAt = static_cast<std::size_t>(it - bytes.begin());
    const std::size_t record = nameAt - 1 - 4 - 1; // length, object id, record type
    return {record - 4, record};
}

TEST(SaveTrials, DISABLED_EveryFlippedByteKeepsTheMoneyOrTheOriginal) {
    test::TempDir dir;
    const auto bytes = playerSave(dir.path / "scratch");
    const auto [valueFrom, valueTo] = moneyValueBytes(bytes);
    int loadedMoney = 0, keptAside = 0, lostWithoutCopy = 0, valueChanged = 0;
    const int step = envInt("BOOSTER_TRIAL_STEP", 1);
    for (std::size_t i = 0; i < bytes.size(); i += static_cast<std::size_t>(step)) {
        const fs::path folder = dir.path / "flip";
        fs::remove_all(folder);
        fs::create_directories(folder);
        auto damaged = bytes;
        damaged[i] ^= 0xff;
        test::writeBytes(folder / "somewhereovertherainbow.dat", damaged);
        runGame(folder, -1, 1);
        bool original = false;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename() != "somewhereovertherainbow.dat" && test::readBytes(e.path()) == damaged)
                original = true;
        auto r = loadSaveFile(folder / "somewhereovertherainbow.dat", {}, true);
        const bool money =
            r.status == SaveFileResult::Status::Loaded && progressIn(*r.document).money == 4321;
        if (money)
            ++loadedMoney;
        else if (original)
            ++keptAside;
        else if (i >= valueFrom && i < valueTo)
            ++valueChanged;
        else {
            ++lostWithoutCopy;
            ADD_FAILURE() << "byte " << i << ": money lost and the file not kept";
        }
    }
    std::printf(
        "bytes: %zu, money loaded: %d, money not loaded but the file kept aside: %d, the money's own bytes "
        "(another amount, loaded as such): %d, lost: %d\n",
        bytes.size(), loadedMoney, keptAside, valueChanged, lostWithoutCopy);
    EXPECT_EQ(lostWithoutCopy, 0);
}

} // namespace
} // namespace booster::save
