// What the save layer does so that no progress is lost: damaged and partial files are kept before
// anything writes over them, the backup of the last good save, a start-up that writes once, the
// folder lock, files that cannot be opened, and numbers that cannot be right.
#include "engine/services/PersistService.h"
#include "game/core/PlayerFixture.h"
#include "game/core/SaveManager.h"
#include "game/core/save/SaveCodec.h"
#include "game/core/save/SaveFile.h"
#include "game/core/save/SaveFolderFixture.h"
#include "game/core/save/SaveTestSupport.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace booster;
using namespace booster::testing;

namespace {

namespace fs = std::filesystem;
using save::SaveDocument;
using save::VariableEntry;
using save::test::readBytes;
using save::test::writeBytes;

std::vector<std::string> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<std::string> v;
    for (const auto& n : filesIn(dir))
        if (n.rfind(prefix, 0) == 0) v.push_back(n);
    return v;
}

class SaveSafety : public SaveFolderFixture {
  protected:
    // A save an earlier session left: money 4321, the blue booster, quiet music. `edit` changes the
    // stored document before it is written (a damage that still encodes as a well-formed stream).
    std::vector<std::uint8_t> earlierSave(float moneyValue = 4321,
                                          save::SaveCheck check = save::SaveCheck::Appended,
                                          const std::function<void(SaveDocument&)>& edit = {}) {
        const float before = money->value();
        money->setValue(moneyValue);
        for (Upgradableproperty* a :
             {static_cast<Upgradableproperty*>(air), static_cast<Upgradableproperty*>(power),
              static_cast<Upgradableproperty*>(tankAttr), static_cast<Upgradableproperty*>(pad)})
            if (a->UpgradeStep == 0) a->reset(); // as the game has them once enabled: level 1
        player->_Data_EarnedProps.emplace_back(boosterBlue);
        player->_Data_SelectedProps[1] = boosterBlue;
        sound->MusicMultiplier = 0.2f;
        SaveDocument doc = SaveObject(*player).document();
        if (edit) edit(doc);
        auto bytes = save::encodeSave(doc, check);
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
};

// The index of `pattern` in `bytes` (the last one with `last`), failing the test when it is not there.
std::size_t find(const std::vector<std::uint8_t>& bytes, const std::string& pattern, bool last = false) {
    auto it = last ? std::find_end(bytes.begin(), bytes.end(), pattern.begin(), pattern.end())
                   : std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    EXPECT_NE(it, bytes.end()) << "no such bytes in the stream";
    return it == bytes.end() ? 0 : static_cast<std::size_t>(it - bytes.begin());
}

std::string idBytes(std::uint8_t record, std::int32_t id) {
    std::string s(1, static_cast<char>(record));
    for (int k = 0; k < 4; ++k)
        s += static_cast<char>((id >> (8 * k)) & 0xff);
    return s;
}

// A file that still decodes but lacks what the game wrote into it: a member that points at the
// wrong record, a member or an entry that is gone, a value that no longer matches the file's check.
// The load is partial: the file is kept aside as it was before anything writes, the backup of the
// last good save is loaded in its place, and the log says what was missing. All but the last damage
// are found from the stream's structure alone: those files carry no check.
struct Damage {
    const char* what;
    save::SaveCheck check;
    std::function<void(SaveDocument&)> edit;                // before encoding, or none
    std::function<void(std::vector<std::uint8_t>&)> damage; // after encoding, or none
    const char* logged;                                     // what the log says was missing
};
class SaveSafetyDamage : public SaveSafety, public ::testing::WithParamInterface<Damage> {};

TEST_P(SaveSafetyDamage, APartialFileIsKeptAsideAndTheBackupOfTheLastGoodSaveLoads) {
    const Damage& d = GetParam();
    const auto good = earlierSave(4000);
    writeBytes(save::backupOf(file), good);
    auto damaged = earlierSave(4321, d.check, d.edit);
    if (d.damage) d.damage(damaged);
    writeBytes(file, damaged);

    LogCapture log;
    enableAll();
    const auto kept = filesStartingWith(folder, "somewhereovertherainbow.dat.partial-");
    ASSERT_EQ(kept.size(), 1u) << "the file as it was";
    EXPECT_EQ(readBytes(folder / kept[0]), damaged);
    EXPECT_TRUE(log.contains("loaded only in part"));
    EXPECT_TRUE(log.contains(d.logged)) << "says what was missing";
    EXPECT_TRUE(log.contains("loading the backup"));
    EXPECT_EQ(money->value(), 4000) << "the backup's progress, not a partial one";
    EXPECT_EQ(player->_Data_SelectedProps[1].get(), boosterBlue);
    EXPECT_EQ(sound->MusicMultiplier, 0.2f);
    EXPECT_EQ(readBytes(save::backupOf(file)), good) << "the backup still holds the last good save";
    EXPECT_EQ(storedMoney(file), 4000) << "the start-up save writes what was loaded";

    // The next save keeps this run's own file (the start-up one) as the backup.
    SaveManager::SavePlayer(*player);
    EXPECT_EQ(storedMoney(save::backupOf(file)), storedMoney(file));
}

// The root's member references are the lists' ids in order, from 3 (after the library's 2).
void pointMember(std::vector<std::uint8_t>& b, int from, int to) {
    const std::size_t at = find(b, idBytes(9, from));
    b[at + 1] = static_cast<std::uint8_t>(to);
}

INSTANTIATE_TEST_SUITE_P(
    SaveSafety, SaveSafetyDamage,
    ::testing::Values(Damage{"_Data_Idle points at the realtime list (one bit of its reference)",
                             save::SaveCheck::None,
                             {},
                             [](auto& b) { pointMember(b, 4, 5); },
                             "_Data_Idle refers to a list of FloatAlarmingVariable"},
                      Damage{"the earned list points at the selected list",
                             save::SaveCheck::None,
                             {},
                             [](auto& b) { pointMember(b, 9, 8); },
                             "_Data_EarnedProps refers to the same list as _Data_SelectedProps"},
                      Damage{"the name of the member sOptions",
                             save::SaveCheck::None,
                             {},
                             [](auto& b) { b[find(b, "\x08sOptions") + 8] = 't'; },
                             "SaveObject has no member sOptions"},
                      Damage{"the name of the member _Data_Idle",
                             save::SaveCheck::None,
                             {},
                             [](auto& b) { b[find(b, "\x0a_Data_Idle") + 10] = 'f'; },
                             "SaveObject has no member _Data_Idle"},
                      Damage{"a class name",
                             save::SaveCheck::None,
                             {},
                             [](auto& b) { b[find(b, "FloatAlarmingVariable", true) + 20] = 'f'; },
                             "unknown class FloatAlarmingVariablf"},
                      Damage{"the money variable's name",
                             save::SaveCheck::None,
                             {},
                             [](auto& b) { b[find(b, "Idle_TotalPoints") + 15] = 't'; },
                             "no stored value for the lasting variable \"Idle_TotalPoints\""},
                      Damage{"the money gone from its list",
                             save::SaveCheck::None,
                             [](SaveDocument& doc) { doc._Data_Idle.erase(doc._Data_Idle.begin()); },
                             {},
                             "no stored value for the lasting variable \"Idle_TotalPoints\""},
                      Damage{"an attribute's slot pointing at a prop",
                             save::SaveCheck::None,
                             [](SaveDocument& doc) { doc._Data_Attributes[1] = doc._Data_Props[0]; },
                             {},
                             "no stored level for the attribute \"BoosterPower\""},
                      Damage{"the earned list's size one short",
                             save::SaveCheck::None,
                             {},
                             [](auto& b) { --b[find(b, idBytes(1, 9)) + 14]; },
                             "_Data_EarnedProps holds 1 entries past its _size"},
                      Damage{"one bit of the money's value",
                             save::SaveCheck::Appended,
                             {},
                             [](auto& b) { b[find(b, "Idle_TotalPoints") - 10] ^= 1; },
                             "do not match the file's check"}));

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

// An edited file's attribute levels and values are held to what the data allows: levels 1 to
// maxUpgradeStep, and a value no level gives becomes the value of its (held) level. Each is logged
// and the file is kept aside, as a negative money is.
struct BadAttribute {
    const char* what;
    int step;
    float value;
    int wantStep;
    float wantValue;
};
class SaveSafetyAttributes : public SaveSafety, public ::testing::WithParamInterface<BadAttribute> {};

TEST_P(SaveSafetyAttributes, LevelsAndValuesNoUpgradeGivesAreHeldToTheData) {
    const BadAttribute& c = GetParam();
    const auto bytes = earlierSave(4321, save::SaveCheck::Appended, [&](SaveDocument& d) {
        for (auto& a : d.assets)
            if (auto* at = std::get_if<save::AttributeEntry>(&a); at && at->name == "BoosterPower")
                at->step = c.step, at->value = c.value;
    });
    writeBytes(file, bytes);
    LogCapture log;
    enableAll();
    EXPECT_EQ(power->UpgradeStep, c.wantStep);
    EXPECT_FLOAT_EQ(power->currentValue, c.wantValue);
    EXPECT_TRUE(log.contains("attribute \"BoosterPower\""));
    EXPECT_EQ(money->value(), 4321) << "the rest applies";
    const auto kept = filesStartingWith(folder, "somewhereovertherainbow.dat.partial-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readBytes(folder / kept[0]), bytes);
}

// The fixture's power: 10 at level 1, 0.2 more a level.
INSTANTIATE_TEST_SUITE_P(
    SaveSafety, SaveSafetyAttributes,
    ::testing::Values(BadAttribute{"level 0", 0, 10, 1, 10}, BadAttribute{"a negative level", -3, 10, 1, 10},
                      BadAttribute{"level 10^6", 1000000, 10.4f, Upgradableproperty::maxUpgradeStep, 10.4f},
                      BadAttribute{"the largest int", INT_MAX, 10.4f, Upgradableproperty::maxUpgradeStep,
                                   10.4f},
                      BadAttribute{"a power of 1e30", 3, 1e30f, 3, 10.4f},
                      BadAttribute{"a power below its first level", 3, -5, 3, 10.4f},
                      BadAttribute{"a power that is not a number", 3, NAN, 3, 10.4f}));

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

// A write that fails (here a folder in the file's place fails the rename, as a read-only folder, a
// full disk or a file size limit fail theirs) is told as a run that does not save is, and no
// longer once a later write succeeds. A platform whose writes complete later reports its failures
// the same way.
TEST_F(SaveSafety, AFailedWriteIsToldUntilALaterOneSucceeds) {
    enableAll(); // no file: a fresh start
    SaveManager::SavePlayer(*player);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FALSE(SaveManager::lastWriteFailed());
    unsigned serial = SaveManager::savingStatusSerial();
    fs::remove(file);
    fs::create_directories(file / "in-the-way");
    LogCapture log;
    SaveManager::SavePlayer(*player);
    EXPECT_TRUE(SaveManager::lastWriteFailed());
    EXPECT_NE(SaveManager::notSavingReason().find("the save file " + file.string() +
                                                  " could not be written (Is a directory)"),
              std::string::npos)
        << SaveManager::notSavingReason();
    EXPECT_NE(SaveManager::savingStatusSerial(), serial) << "a banner can tell it changed";
    EXPECT_TRUE(SaveManager::writesThisRun()) << "the next save tries again";
    serial = SaveManager::savingStatusSerial();

    fs::remove_all(file);
    SaveManager::SavePlayer(*player);
    EXPECT_FALSE(SaveManager::lastWriteFailed());
    EXPECT_EQ(SaveManager::notSavingReason(), "");
    EXPECT_NE(SaveManager::savingStatusSerial(), serial);

    SaveManager::writeFailed("the browser's storage is full");
    EXPECT_TRUE(SaveManager::lastWriteFailed());
    EXPECT_NE(SaveManager::notSavingReason().find("the browser's storage is full"), std::string::npos);
    SaveManager::SavePlayer(*player);
    EXPECT_FALSE(SaveManager::lastWriteFailed());
}

// A save file that is a symbolic link keeps being one: the game reads and writes the file it leads
// to, and keeps its backup beside that file.
TEST_F(SaveSafety, ASaveThatIsALinkIsWrittenThroughTheLink) {
    const fs::path target = folder / "elsewhere" / "progress.dat";
    fs::create_directories(target.parent_path());
    writeBytes(target, earlierSave());
    fs::create_symlink(fs::path("elsewhere") / "progress.dat", file);
    LogCapture log;
    enableAll();
    EXPECT_EQ(money->value(), 4321);
    player->SetSelectedProp(rocketRed, RocketSkin::staticKind());
    ASSERT_TRUE(fs::is_symlink(file)) << "not replaced by a file of its own";
    EXPECT_EQ(fs::read_symlink(file), fs::path("elsewhere") / "progress.dat");
    const auto selected = onDisk(target)._Data_SelectedProps;
    EXPECT_EQ(std::get<save::PropEntry>(onDisk(target).assets[selected[0]]).name, "RocketRed");
    EXPECT_EQ(storedMoney(save::backupOf(target)), 4321) << "the backup beside the file it leads to";
    EXPECT_FALSE(fs::exists(save::backupOf(file)));
    EXPECT_TRUE(log.contains("is a link to"));
}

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

namespace {
// Runs the game headless for a few frames on `folder`, its stderr into `err`, under a file size
// limit when `fileSizeLimit` is above 0. Returns the wait status.
int runLimited(const fs::path& folder, const fs::path& err, long fileSizeLimit, const fs::path& report = {}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (fileSizeLimit > 0) {
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) ::dup2(fd, 2);
        if (report.empty())
            ::execl(BOOSTER_BINARY, BOOSTER_BINARY, "--headless", "--frames", "5", "--data-dir",
                    folder.c_str(), static_cast<char*>(nullptr));
        else
            ::execl(BOOSTER_BINARY, BOOSTER_BINARY, "--headless", "--frames", "5", "--data-dir",
                    folder.c_str(), "--report", report.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

std::string textOf(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

// A file size limit (ulimit -f) below the save's size: the game is not killed in the middle of a
// save; the write fails, is told, and the game ends with status 1 since its progress is not saved.
TEST(SaveFolderInTheGame, AFileSizeLimitFailsTheSaveWhichTheGameTellsAndEndsWithStatusOne) {
    save::test::TempDir dir;
    const fs::path folder = dir.path / "data", err = dir.path / "stderr.txt";
    const int status = runLimited(folder, err, 2048);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string text = textOf(err);
    EXPECT_NE(text.find("booster: the progress is not saved: the save file " +
                        (folder / "somewhereovertherainbow.dat").string() +
                        " could not be written (File too large)"),
              std::string::npos)
        << text;
    EXPECT_FALSE(fs::exists(folder / "somewhereovertherainbow.dat"));
}

// A save that cannot be written (here the file is a link into a folder that cannot be made) is in
// the report as not saving, with the reason, and ends the game with status 1.
TEST(SaveFolderInTheGame, ASaveThatCannotBeWrittenIsReportedAndEndsWithStatusOne) {
    save::test::TempDir dir;
    const fs::path folder = dir.path / "data", err = dir.path / "stderr.txt", report = dir.path / "r.json";
    fs::create_directories(folder);
    fs::create_symlink("/proc/booster-nowhere/progress.dat", folder / "somewhereovertherainbow.dat");
    const int status = runLimited(folder, err, 0, report);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << textOf(err);
    std::ifstream in(report);
    const auto r = nlohmann::json::parse(in, nullptr, false);
    EXPECT_EQ(r["saving"], false) << r.dump();
    EXPECT_NE(r.value("savingNotice", "").find("/proc/booster-nowhere/progress.dat"), std::string::npos)
        << r.dump();
    EXPECT_TRUE(fs::is_symlink(folder / "somewhereovertherainbow.dat"));
}
