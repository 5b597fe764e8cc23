// What the save layer does so that no progress is lost: damaged and partial files are kept before
// anything writes over them, the backup of the last good save, a start-up that writes once, the
// folder lock, files that cannot be opened, and numbers that cannot be right.
#include "engine/services/PersistService.h"
#include "game/core/PlayerFixture.h"
#include "game/core/SaveManager.h"
#include "game/core/save/SaveCodec.h"
#include "game/core/save/SaveFile.h"
#include "game/core/save/SaveTestSupport.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace booster;
using namespace booster::testing;

namespace {

namespace fs = std::filesystem;
using save::SaveDocument;
using save::VariableEntry;
using save::test::readBytes;
using save::test::writeBytes;

std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(dir))
        v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

std::vector<std::string> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<std::string> v;
    for (const auto& n : filesIn(dir))
        if (n.rfind(prefix, 0) == 0) v.push_back(n);
    return v;
}

// The last occurrence of `from` (for a class, its record rather than a type name that mentions it)
// replaced by `to` of the same length.
std::vector<std::uint8_t> replaced(std::vector<std::uint8_t> bytes, const std::string& from,
                                   const std::string& to) {
    auto it = std::find_end(bytes.begin(), bytes.end(), from.begin(), from.end());
    EXPECT_NE(it, bytes.end()) << from;
    if (it != bytes.end()) std::copy(to.begin(), to.end(), it);
    return bytes;
}

class SaveSafety : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        SaveHooks::install(e, previousHooks);
        file = SaveManager::pathOf(SaveHooks::SaveFile);
        folder = file.parent_path();
    }
    // A save an earlier session left: money 4321, the blue booster, quiet music.
    std::vector<std::uint8_t> earlierSave(float moneyValue = 4321) {
        const float before = money->value();
        money->setValue(moneyValue);
        player->_Data_EarnedProps.emplace_back(boosterBlue);
        player->_Data_SelectedProps[1] = boosterBlue;
        sound->MusicMultiplier = 0.2f;
        auto bytes = save::encodeSave(SaveObject(*player).document());
        money->setValue(before);
        player->_Data_EarnedProps.resize(3);
        player->_Data_SelectedProps[1] = boosterBasic;
        sound->MusicMultiplier = 0.5f;
        return bytes;
    }
    SaveDocument onDisk(const fs::path& p) {
        auto r = save::loadSaveFile(p, {}, true);
        EXPECT_EQ(r.status, save::SaveFileResult::Status::Loaded) << p << ": " << r.message;
        return r.document.value_or(SaveDocument{});
    }
    float storedMoney(const fs::path& p) {
        for (const auto& a : onDisk(p).assets)
            if (const auto* v = std::get_if<VariableEntry>(&a); v && v->name == "Idle_TotalPoints")
                return v->value;
        return NAN;
    }
    fs::path file, folder;
};

// One damaged byte in a name makes the load skip an entry. The file as it was is kept before the
// start-up save replaces it, and the damaged file never becomes the backup.
struct Damage {
    const char* what;
    std::string from, to;
};
class SaveSafetyDamage : public SaveSafety, public ::testing::WithParamInterface<Damage> {};

TEST_P(SaveSafetyDamage, AFileThatLoadsInPartIsKeptAsideBeforeAnythingWritesOverIt) {
    const Damage& d = GetParam();
    const auto good = earlierSave();
    writeBytes(save::backupOf(file), good);
    const auto damaged = replaced(good, d.from, d.to);
    writeBytes(file, damaged);

    LogCapture log;
    enableAll();
    const auto kept = filesStartingWith(folder, "somewhereovertherainbow.dat.partial-");
    ASSERT_EQ(kept.size(), 1u) << "the file as it was";
    EXPECT_EQ(readBytes(folder / kept[0]), damaged);
    EXPECT_TRUE(log.contains("loaded only in part"));
    EXPECT_EQ(readBytes(save::backupOf(file)), good) << "the backup still holds the last good save";

    // The next save keeps this run's own file (the start-up one) as the backup.
    SaveManager::SavePlayer(*player);
    EXPECT_EQ(storedMoney(save::backupOf(file)), storedMoney(file));
}

INSTANTIATE_TEST_SUITE_P(
    SaveSafety, SaveSafetyDamage,
    ::testing::Values(Damage{"a list's member name", "_Data_Idle", "_Data_Idlf"},
                      Damage{"a class name", "FloatAlarmingVariable", "FloatAlarmingVariablf"},
                      Damage{"the money variable's name", "Idle_TotalPoints", "Idle_TotalPointt"}));

TEST_F(SaveSafety, AnUndecodableFileIsKeptAsideAndTheBackupOfTheLastGoodSaveIsLoaded) {
    const auto good = earlierSave();
    writeBytes(save::backupOf(file), good);
    writeBytes(file,
               std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
    LogCapture log;
    enableAll();
    EXPECT_EQ(money->value(), 4321);
    EXPECT_EQ(player->_Data_SelectedProps[1].get(), boosterBlue);
    EXPECT_EQ(sound->MusicMultiplier, 0.2f);
    EXPECT_TRUE(log.contains("loading the backup"));
    EXPECT_EQ(filesStartingWith(folder, "somewhereovertherainbow.dat.corrupt-").size(), 1u);
    EXPECT_EQ(storedMoney(file), 4321) << "the start-up save writes the restored state";
}

// The backup is the file a write replaced, made only once the new content is on disk; a write
// stopped part way leaves both the file and the backup as they were.
TEST_F(SaveSafety, EachWriteKeepsTheFileItReplacesAsTheBackup) {
    enableAll(); // no file: a fresh start
    money->setValue(100);
    SaveManager::SavePlayer(*player);
    EXPECT_FALSE(fs::exists(save::backupOf(file))) << "nothing to keep yet";
    money->setValue(200);
    SaveManager::SavePlayer(*player);
    EXPECT_EQ(storedMoney(save::backupOf(file)), 100);
    EXPECT_EQ(storedMoney(file), 200);

    const auto fileBefore = readBytes(file), backupBefore = readBytes(save::backupOf(file));
    money->setValue(300);
    std::string err;
    save::WriteOptions stopped;
    stopped.backupCurrent = true;
    stopped.fault.stopAfterBytes = 10;
    EXPECT_FALSE(
        save::writeSaveFileAtomically(file, save::encodeSave(SaveObject(*player).document()), err, stopped));
    EXPECT_EQ(readBytes(file), fileBefore);
    EXPECT_EQ(readBytes(save::backupOf(file)), backupBefore);
}

// The selections applied from the file save through SetSelectedProp; none of those writes may reach
// the disk before the sound options are applied too, or a crash there loses them.
TEST_F(SaveSafety, StartUpWritesNothingUntilTheFileIsFullyAppliedThenWritesOnce) {
    const auto stored = earlierSave();
    writeBytes(file, stored);
    static std::vector<std::vector<std::uint8_t>>* seen = nullptr;
    static fs::path watched;
    static SaveHooks::Hooks real;
    std::vector<std::vector<std::uint8_t>> snapshots;
    seen = &snapshots;
    watched = file;
    real = previousHooks;
    SaveHooks::install(e, {[](ZepBooster& p, const std::string& f) {
                               real.save(p, f);
                               seen->push_back(readBytes(watched));
                           },
                           previousHooks.load});
    enableAll();
    SaveHooks::install(e, previousHooks);
    ASSERT_FALSE(snapshots.empty()) << "the selections save";
    for (const auto& s : snapshots)
        EXPECT_EQ(s, stored) << "a save inside the apply reached the disk";
    EXPECT_EQ(onDisk(file).sOptions->MusicMultiplier, 0.2f);
    EXPECT_EQ(storedMoney(file), 4321);
}

struct BadNumbers {
    const char* what;
    float money, music, sfx;
    float wantMoney, wantMusic, wantSfx;
};
class SaveSafetyNumbers : public SaveSafety, public ::testing::WithParamInterface<BadNumbers> {};

TEST_P(SaveSafetyNumbers, NumbersThatCannotBeRightAreNotAppliedAndTheFileIsKept) {
    const BadNumbers& c = GetParam();
    money->setValue(c.money);
    sound->MusicMultiplier = c.music;
    sound->SFXMultiplier = c.sfx;
    const auto bytes = save::encodeSave(SaveObject(*player).document());
    money->setValue(0);
    sound->reset();
    writeBytes(file, bytes);
    LogCapture log;
    enableAll();
    EXPECT_EQ(money->value(), c.wantMoney);
    EXPECT_EQ(sound->MusicMultiplier, c.wantMusic);
    EXPECT_EQ(sound->SFXMultiplier, c.wantSfx);
    EXPECT_TRUE(std::isfinite(storedMoney(file))) << "written back as loaded";
    const auto kept = filesStartingWith(folder, "somewhereovertherainbow.dat.partial-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readBytes(folder / kept[0]), bytes);
}

INSTANTIATE_TEST_SUITE_P(SaveSafety, SaveSafetyNumbers,
                         ::testing::Values(BadNumbers{"money NaN", NAN, 0.2f, 0.3f, 0, 0.2f, 0.3f},
                                           BadNumbers{"money infinite", INFINITY, 0.2f, 0.3f, 0, 0.2f, 0.3f},
                                           BadNumbers{"money -1e30", -1e30f, 0.2f, 0.3f, 0, 0.2f, 0.3f},
                                           BadNumbers{"music NaN", 50, NAN, 0.3f, 50, 0.5f, 0.3f},
                                           BadNumbers{"volumes out of range", 50, 7.0f, -1.0f, 50, 1.0f,
                                                      0.0f}));

TEST_F(SaveSafety, AnUpgradeAtTheLargestStepDoesNotOverflow) {
    pad->UpgradeStep = INT_MAX;
    money->setValue(1e30f);
    pad->upgrade(true);
    EXPECT_EQ(pad->UpgradeStep, INT_MAX);
}

// A file that cannot be opened for a reason other than its content is neither moved nor written
// over: the run does not save, and says which file and why.
class SaveSafetyUnopenable : public SaveSafety, public ::testing::WithParamInterface<bool> {};

TEST_P(SaveSafetyUnopenable, AFileThatCannotBeOpenedIsLeftAloneAndTheRunDoesNotSave) {
    const bool permissionDenied = GetParam(); // else: a symbolic link that loops
    if (permissionDenied && ::geteuid() == 0) GTEST_SKIP() << "root opens any file";
    const auto good = earlierSave();
    if (permissionDenied) {
        writeBytes(file, good);
        fs::permissions(file, fs::perms::none);
    } else {
        fs::create_symlink(file.filename(), file);
    }
    LogCapture log;
    enableAll();
    player->SetSelectedProp(rocketRed, RocketSkin::staticKind());
    SaveManager::SavePlayer(*player);
    EXPECT_TRUE(log.contains(file.string())) << "the message names the file";
    EXPECT_TRUE(log.contains("this run does not save"));
    EXPECT_NE(SaveManager::notSavingReason(), "");
    EXPECT_TRUE(filesStartingWith(folder, "somewhereovertherainbow.dat.corrupt-").empty());
    if (permissionDenied) {
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(readBytes(file), good);
    } else {
        EXPECT_TRUE(fs::is_symlink(file));
    }
}

INSTANTIATE_TEST_SUITE_P(SaveSafety, SaveSafetyUnopenable, ::testing::Values(false, true));

// Two games on one folder: the second finds the folder locked and saves nothing.
TEST_F(SaveSafety, ASecondGameOnTheFolderIsToldAndDoesNotSave) {
    const auto stored = earlierSave();
    writeBytes(file, stored);
    save::FolderLock first(folder);
    ASSERT_EQ(first.state(), save::FolderLock::State::Held);
    LogCapture log;
    enableAll();
    EXPECT_EQ(money->value(), 4321) << "the second game still shows the progress";
    player->SetSelectedProp(rocketRed, RocketSkin::staticKind());
    SaveManager::SavePlayer(*player);
    EXPECT_EQ(readBytes(file), stored);
    EXPECT_TRUE(log.contains("another game is using the data folder"));
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"somewhereovertherainbow.dat"});
}

// A browser page whose storage another page of the game holds is told as a second game is, and
// writes nothing; a storage that refuses later (the stand-in for the lock lost while the page
// lived) stops the saves from then on. A save the storage takes is handed to it at once.
class SaveSafetyStorage : public SaveSafety, public ::testing::WithParamInterface<bool> {};

TEST_P(SaveSafetyStorage, AStorageThatTakesNoWritesStopsTheSaves) {
    const bool fromTheStart = GetParam();
    struct Storage : PersistService {
        std::string refusal;
        int persists = 0;
        void persist() override { ++persists; }
        std::string notSavingReason() const override { return refusal; }
    } storage;
    const std::string why = "the game is open in another tab or window; this one runs without saving";
    if (fromTheStart) storage.refusal = why;
    e.setService<PersistService>(&storage);
    LogCapture log;
    enableAll();
    SaveManager::SavePlayer(*player);
    if (!fromTheStart) {
        EXPECT_TRUE(fs::exists(file));
        EXPECT_GE(storage.persists, 1) << "each write is handed to the storage";
        storage.refusal = why;
    }
    const auto before = fs::exists(file) ? readBytes(file) : std::vector<std::uint8_t>{};
    const int persists = storage.persists;
    money->setValue(99);
    SaveManager::SavePlayer(*player);
    EXPECT_EQ(fs::exists(file) ? readBytes(file) : std::vector<std::uint8_t>{}, before);
    EXPECT_EQ(storage.persists, persists);
    EXPECT_EQ(SaveManager::notSavingReason(), why);
    EXPECT_EQ(log.count(why), 1) << "said once";
    e.setService<PersistService>(static_cast<PersistService*>(nullptr));
}

INSTANTIATE_TEST_SUITE_P(SaveSafety, SaveSafetyStorage, ::testing::Values(true, false));

TEST(SaveFolderLock, OneHolderAtATimeAndFreedWithItsHolder) {
    save::test::TempDir dir;
    {
        save::FolderLock a(dir.path);
        EXPECT_EQ(a.state(), save::FolderLock::State::Held);
        save::FolderLock b(dir.path);
        EXPECT_EQ(b.state(), save::FolderLock::State::HeldByAnother);
    }
    save::FolderLock c(dir.path);
    EXPECT_EQ(c.state(), save::FolderLock::State::Held);
}

// Writers that share the file never share a temporary file, so no write fails for another's.
TEST(SaveFileWriters, ConcurrentWritesOfOneFileAllSucceed) {
    save::test::TempDir dir;
    const fs::path file = dir.path / "save.dat";
    const auto bytes = save::encodeSave(save::test::defaultPlayerDocument());
    int failures[2] = {0, 0};
    std::string lastError[2];
    auto writer = [&](int k) {
        for (int i = 0; i < 200; ++i) {
            std::string err;
            if (!save::writeSaveFileAtomically(file, bytes, err)) ++failures[k], lastError[k] = err;
        }
    };
    std::thread a(writer, 0), b(writer, 1);
    a.join();
    b.join();
    EXPECT_EQ(failures[0] + failures[1], 0) << lastError[0] << lastError[1];
    EXPECT_EQ(readBytes(file), bytes);
}

TEST(SaveFileWriters, AFailedWriteNamesTheOperationAndTheFullPath) {
    save::test::TempDir dir;
    writeBytes(dir.path / "plain", {1});
    struct Case {
        fs::path file;
        const char* operation;
    };
    fs::create_directories(dir.path / "in-the-way.dat");
    for (const Case& c : {Case{dir.path / "plain" / "save.dat", "cannot create "},
                          Case{dir.path / "in-the-way.dat", "cannot rename "}}) {
        std::string err;
        EXPECT_FALSE(save::writeSaveFileAtomically(c.file, {1, 2, 3}, err));
        EXPECT_EQ(err.rfind(c.operation, 0), 0u) << err;
        EXPECT_NE(err.find(c.file.string()), std::string::npos) << err;
        EXPECT_NE(err.find(": "), std::string::npos) << "with the system's reason: " << err;
    }
}

} // namespace

namespace {
std::string quoted(const fs::path& p) {
    std::string s = "'";
    for (char c : p.string())
        s += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return s + "'";
}
} // namespace

// The game itself, started on a folder another game holds: it runs, tells the player, writes
// nothing and reports it.
TEST(SaveFolderInTheGame, ASecondGameRunsWithoutSavingAndSaysSo) {
    save::test::TempDir dir;
    const fs::path folder = dir.path / "data";
    save::FolderLock first(folder);
    ASSERT_EQ(first.state(), save::FolderLock::State::Held);
    const fs::path report = dir.path / "report.json", err = dir.path / "stderr.txt";
    const std::string cmd = std::string(BOOSTER_BINARY) + " --headless --frames 5 --data-dir " +
                            quoted(folder) + " --report " + quoted(report) + " 2>" + quoted(err);
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(report);
    const auto r = nlohmann::json::parse(in, nullptr, false);
    EXPECT_EQ(r["saving"], false);
    EXPECT_NE(r.value("savingNotice", "").find("another game is using the data folder"), std::string::npos)
        << r.dump();
    std::ifstream e(err);
    const std::string text((std::istreambuf_iterator<char>(e)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("booster: another game is using the data folder " + folder.string()),
              std::string::npos)
        << text;
    EXPECT_FALSE(fs::exists(folder / "somewhereovertherainbow.dat"));
}
