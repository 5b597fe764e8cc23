// The save file in the game: SaveManager on a real persistent folder, the start-up load and the save
// moments through the installed save layer, the executable's headless run, and the runtime's
// BinaryFormatter reading a file the game wrote.
#include "game/core/SaveManager.h"
#include "engine/services/PersistService.h"
#include "game/core/Master.h"
#include "game/core/PlayerFixture.h"
#include "game/core/save/SaveCodec.h"
#include "game/core/save/SaveFile.h"
#include "game/core/save/SaveFolderFixture.h"
#include "game/core/save/SaveTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

using namespace booster;
using namespace booster::testing;

namespace {

namespace fs = std::filesystem;
using save::SaveDocument;
using save::VariableEntry;
using save::test::quoted;
using save::test::runBooster;

std::vector<std::string> names(const std::vector<Ref<PropBase>>& list) {
    std::vector<std::string> v;
    for (const auto& p : list)
        v.push_back(p ? p->name() : "<none>");
    return v;
}

// Returns a pointer into d, or null if no variable has that name. The document must outlive the
// pointer, so callers either keep it in a variable or read the value within the same expression.
const VariableEntry* storedVariable(const SaveDocument& d, const std::string& name) {
    for (const auto& a : d.assets)
        if (const auto* v = std::get_if<VariableEntry>(&a); v && v->name == name) return v;
    return nullptr;
}

// Null slots and entries that are not props are left out, so a position in the result equals the
// slot in the list only when the list holds nothing but props.
std::vector<std::string> storedNames(const SaveDocument& d, save::SaveList which) {
    std::vector<std::string> v;
    for (std::size_t i : d.list(which))
        if (const auto* p = d.at(i) ? std::get_if<save::PropEntry>(d.at(i)) : nullptr) v.push_back(p->name);
    return v;
}

// The distance of the shipped catalogue's cheapest prop that `earned` does not hold: the target of
// the next prize. Read from the data, so that retuning the prize ladder leaves this test alone.
float nextPrizeDistanceBesides(const std::vector<std::string>& earned) {
    std::ifstream in(BOOSTER_SOURCE_DIR "/data/assets/props.json");
    const nlohmann::json props = nlohmann::json::parse(in);
    // Minus one means that no candidate has been seen yet, and it is also the result when earned
    // holds every prop. This relies on the distances not being negative.
    float best = -1;
    for (const auto& prop : props) {
        if (std::find(earned.begin(), earned.end(), prop.at("name").get<std::string>()) != earned.end())
            continue;
        const float d = prop.at("pointsToGain").get<float>();
        if (best < 0 || d < best) best = d;
    }
    return best;
}

class SaveManagerFixture : public SaveFolderFixture {
  protected:
    // What the file holds now, decoded.
    SaveDocument onDisk() {
        // Loading has a side effect: a file that cannot be decoded is moved aside, so after a
        // failed expectation here the save path is empty.
        auto r = save::loadSaveFile(file);
        // An ASSERT returns without a value and so cannot be used in a function that returns one.
        // The expectation records the failure and the caller goes on with an empty document.
        EXPECT_EQ(r.status, save::SaveFileResult::Status::Loaded) << r.message;
        return r.document.value_or(SaveDocument{});
    }
};

// The save goes into the data folder under the name every earlier version wrote it as, and a file
// left there under that name is the one a start-up loads: players keep their progress.
TEST_F(SaveManagerFixture, SavesGoIntoTheDataFolderUnderTheNameEarlierVersionsUsed) {
    money->setValue(777);
    SaveManager::SaveData(SaveObject(*player), SaveHooks::SaveFile);
    // The list must hold exactly this name, so a temporary file left in the folder fails the test
    // too.
    EXPECT_EQ(filesIn(dataDir.path), std::vector<std::string>{"somewhereovertherainbow.dat"});

    // The file written with 777 goes, and one with 5 is written by hand at the literal path. A
    // load that gives 5 has therefore read that very file.
    fs::remove(file);
    money->setValue(5);
    save::test::writeBytes(dataDir.path / "somewhereovertherainbow.dat",
                           save::encodeSave(SaveObject(*player).document()));
    const std::optional<SaveObject> loaded = SaveManager::LoadData(SaveHooks::SaveFile);
    ASSERT_TRUE(loaded);
    // Kept in a variable because stored points into it and is read in later statements.
    const SaveDocument doc = loaded->document();
    const VariableEntry* stored = storedVariable(doc, "Idle_TotalPoints");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value, 5.0f);
}

TEST_F(SaveManagerFixture, MissingIsNoneAndUnreadableIsKeptAsideWithALogLine) {
    {
        LogCapture log;
        EXPECT_FALSE(SaveManager::LoadData(SaveHooks::SaveFile));
        EXPECT_TRUE(log.lines().empty());
    }
    const auto good = save::encodeSave(SaveObject(*player).document());
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> unreadable = {
        {"not a stream", {'h', 'e', 'l', 'l', 'o'}},
        {"cut short",
         std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"empty", {}},
    };
    for (const auto& [what, bytes] : unreadable) {
        SCOPED_TRACE(what);
        // The kept file of the previous case has to go, or the check for exactly one file would
        // count it.
        fs::remove_all(folder);
        fs::create_directories(folder);
        save::test::writeBytes(file, bytes);
        LogCapture log;
        EXPECT_FALSE(SaveManager::LoadData(SaveHooks::SaveFile));
        // Two lines are expected, in this order: the unreadable file was kept aside, and then no
        // save or backup could be read.
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_NE(log.lines()[0].text.find("kept as somewhereovertherainbow.dat.corrupt-"), std::string::npos)
            << log.lines()[0].text;
        EXPECT_TRUE(log.contains("no readable save or backup")) << "no backup either";
        const auto left = filesIn(folder);
        ASSERT_EQ(left.size(), 1u);
        // rfind with position 0 can match only at the start, so this tests for a prefix. The rest
        // of the name varies and is not checked.
        EXPECT_EQ(left[0].rfind("somewhereovertherainbow.dat.corrupt-", 0), 0u) << left[0];
        EXPECT_EQ(save::test::readBytes(folder / left[0]), bytes) << "kept as it was";
    }
}

TEST_F(SaveManagerFixture, AnUnreadableFileAtStartUpStartsFreshAndIsNeverOverwritten) {
    const std::vector<std::uint8_t> garbage = {0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0};
    save::test::writeBytes(file, garbage);
    // Differs from the default of 0.5, so the reset on start-up can be seen.
    sound->SFXMultiplier = 0.9f;
    LogCapture log;
    // Runs the start-up load, which finds the garbage written above.
    enableAll();
    EXPECT_EQ(sound->SFXMultiplier, 0.5f) << "treated like a missing file: the sound options are reset";
    EXPECT_TRUE(player->ToTalPoints) << "the variables are bound all the same";
    EXPECT_TRUE(log.contains("starting fresh"));
    // Selecting a prop saves the player, which creates a new file beside the kept one.
    player->SetSelectedProp(rocketRed, RocketSkin::staticKind());
    const auto files = filesIn(folder);
    ASSERT_EQ(files.size(), 2u);
    // The names are sorted and the plain file name is a prefix of the kept one, so the new save
    // comes first and the kept file is files[1].
    EXPECT_EQ(save::test::readBytes(folder / files[1]), garbage);
    EXPECT_EQ(storedNames(onDisk(), save::SaveList::SelectedProps)[0], "RocketRed");
}

TEST_F(SaveManagerFixture, AFailedSaveIsLoggedWithItsMessageAndNotThrown) {
    // The folder is not empty, so a file cannot be renamed over it. The write gets as far as its
    // last step and fails there, which is why the message must mention the rename.
    fs::create_directories(file / "in-the-way"); // a folder where the file should go
    LogCapture log;
    EXPECT_NO_THROW(SaveManager::SaveData(SaveObject(*player), SaveHooks::SaveFile));
    ASSERT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_NE(log.lines()[0].text.find("rename"), std::string::npos) << log.lines()[0].text;
    EXPECT_TRUE(fs::is_directory(file));
    // Unlike a write that is cut off, a write whose rename fails is still running and removes its
    // own temporary file.
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"somewhereovertherainbow.dat"})
        << "no temporary file left";
}

// The platform's persist service (the browser flushes its file system to IndexedDB) hears of every
// written save, and only of written ones: a failed write leaves nothing new to keep.
TEST_F(SaveManagerFixture, APersistServiceHearsOfEachWrittenSaveOnly) {
    struct CountingPersist final : PersistService {
        int calls = 0;
        void persist() override { ++calls; }
    } persist;
    // The engine is given the address of a local object, so it must be taken back before the test
    // ends.
    e.setService<PersistService>(&persist);
    SaveManager::SaveData(SaveObject(*player), SaveHooks::SaveFile);
    SaveManager::SaveData(SaveObject(*player), SaveHooks::SaveFile);
    EXPECT_EQ(persist.calls, 2);

    // The save from above is replaced by a folder with content, which makes the next write fail at
    // its rename.
    fs::remove(file);
    fs::create_directories(file / "in-the-way");
    LogCapture log;
    SaveManager::SaveData(SaveObject(*player), SaveHooks::SaveFile);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_EQ(persist.calls, 2) << "a failed write is not persisted";
    // Takes the service out while persist still exists; otherwise the engine would keep a pointer
    // to an object that is gone.
    e.setService<PersistService>(static_cast<PersistService*>(nullptr));
}

TEST_F(SaveManagerFixture, AShorterFileAfterALongerOneLoadsTheShorterState) {
    for (PropBase* p : {static_cast<PropBase*>(rocketRed), static_cast<PropBase*>(boosterBlue),
                        static_cast<PropBase*>(parkSnow), static_cast<PropBase*>(padGold)})
        player->_Data_EarnedProps.emplace_back(p);
    money->setValue(100);
    SaveManager::SaveData(SaveObject(*player), SaveHooks::SaveFile);
    const auto longer = save::test::readBytes(file);
    // The fixture starts with three earned props and four were added, which makes seven. Cutting
    // back to four keeps the three basic ones and RocketRed, the first one added.
    player->_Data_EarnedProps.resize(4);
    money->setValue(200);
    SaveManager::SaveData(SaveObject(*player), SaveHooks::SaveFile);
    const auto shorter = save::test::readBytes(file);
    ASSERT_LT(shorter.size(), longer.size());

    // As the file is now, and as an in-place write would have left it: the old tail after the end.
    std::vector<std::uint8_t> inPlace(shorter.begin(), shorter.end());
    // Adds the bytes of the longer file from the point where the shorter one ends, so the result
    // is as long as the longer file but starts with the complete shorter stream.
    inPlace.insert(inPlace.end(), longer.begin() + static_cast<long>(shorter.size()), longer.end());
    for (const std::vector<std::uint8_t>* bytes :
         {&shorter, static_cast<const std::vector<std::uint8_t>*>(&inPlace)}) {
        save::test::writeBytes(file, *bytes);
        // The live player is changed before each load, so the 200 and the fourth prop can only
        // come from the file.
        player->_Data_EarnedProps.resize(3);
        money->setValue(0);
        auto stored = SaveManager::LoadData(SaveHooks::SaveFile);
        ASSERT_TRUE(stored);
        // LoadData only returns the stored state. The player changes when that state is loaded
        // into it.
        stored->Load(*player);
        EXPECT_EQ(money->value(), 200);
        EXPECT_EQ(names(player->_Data_EarnedProps),
                  (std::vector<std::string>{"RocketBasic", "BoosterBasic", "ParkBasic", "RocketRed"}));
    }
}

TEST_F(SaveManagerFixture, StartUpRestoresTheFileAndEverySaveMomentWritesIt) {
    // A file from an earlier session.
    money->setValue(4321);
    pad->UpgradeStep = 4;
    player->_Data_EarnedProps.emplace_back(boosterBlue);
    player->_Data_SelectedProps[1] = boosterBlue;
    sound->MusicMultiplier = 0.2f;
    SaveManager::SaveData(SaveObject(*player), SaveHooks::SaveFile);
    // Each value just saved is now changed in memory, so the checks after start-up cannot pass on
    // what was left over.
    money->setValue(0);
    pad->UpgradeStep = 0;
    player->_Data_EarnedProps.resize(3);
    player->_Data_SelectedProps[1] = boosterBasic;
    sound->MusicMultiplier = 0.5f;

    // Two scenes are needed for the last part of the test: Menu has a Master that can save when
    // the scene is left, and Game is empty.
    e.assets().addScene(
        "Menu", {{"objects",
                  {{{"name", "Master"},
                    {"components", {{{"kind", "Master"}, {"gameMaster", "@GameManagerZepBooster"}}}}}}}});
    e.assets().addScene("Game", {{"objects", nlohmann::json::array()}});
    enableAll();
    // Compares the objects, not their values: the player must be bound to the fixture's own
    // variable.
    EXPECT_EQ(player->ToTalPoints.get(), money);
    EXPECT_EQ(money->value(), 4321);
    EXPECT_EQ(pad->UpgradeStep, 4);
    EXPECT_EQ(player->_Data_SelectedProps[1].get(), boosterBlue);
    EXPECT_EQ(sound->MusicMultiplier, 0.2f);
    EXPECT_EQ(onDisk().sOptions->MusicMultiplier, 0.2f) << "the file holds the whole restored state";

    // A prop selection writes the file.
    player->SetSelectedProp(parkSnow, ParkTheme::staticKind());
    // Only the park in the third slot changes; the rocket and the booster must be written again as
    // they were restored.
    EXPECT_EQ(storedNames(onDisk(), save::SaveList::SelectedProps),
              (std::vector<std::string>{"RocketBasic", "BoosterBlue", "ParkSnow"}));

    // The upgrade buttons' moment.
    money->setValue(4000);
    SaveManager::SavePlayer(*player);
    // The document returned by onDisk is a temporary that lives until the end of the full
    // expression, so the pointer into it is still valid when value is read.
    EXPECT_EQ(storedVariable(onDisk(), "Idle_TotalPoints")->value, 4000);

    // Leaving a scene writes it from that scene's Master.
    ASSERT_TRUE(e.loadSceneNow("Menu"));
    e.frame(1.0 / 60);
    // The file still holds 4000 at this point and nothing here saves by hand, so 3000 can reach it
    // only through the change of scene.
    money->setValue(3000);
    ASSERT_TRUE(e.loadSceneNow("Game"));
    EXPECT_EQ(storedVariable(onDisk(), "Idle_TotalPoints")->value, 3000);
}

// ---- the executable -----------------------------------------------------------------------

TEST(SaveManagerInTheGame, AHeadlessRunLoadsTheSaveReportsThePlayerAndWritesTheSaveAtTheEnd) {
    save::test::TempDir dir;
    const fs::path home = dir.path / "home";
    const fs::path saveFile = home / "somewhereovertherainbow.dat";

    // A first run on an empty folder leaves the starting state behind.
    nlohmann::json first = runBooster(home, "--frames 10");
    ASSERT_TRUE(first.contains("player")) << first.dump();
    auto fresh = save::loadSaveFile(saveFile);
    ASSERT_EQ(fresh.status, save::SaveFileResult::Status::Loaded) << "a run that ends writes the save file";
    EXPECT_EQ(storedNames(*fresh.document, save::SaveList::EarnedProps),
              (std::vector<std::string>{"RocketClassic", "BoosterFlame", "ParkGreen", "PadClassic"}));

    // Progress from an earlier session, in the names of the game's data.
    SaveDocument d = *fresh.document;
    for (auto& a : d.assets) {
        if (auto* v = std::get_if<VariableEntry>(&a); v && v->name == "Idle_TotalPoints") v->value = 4321;
        if (auto* v = std::get_if<VariableEntry>(&a); v && v->name == "Idle_LastReachedDistance")
            v->value = 640;
        if (auto* at = std::get_if<save::AttributeEntry>(&a); at && at->name == "BoosterPower") {
            at->step = 3;
            at->value = 10.4f;
        }
    }
    // nullEntry serves as the "not found" mark, which is why the search result is checked before
    // use: pushed as it is, it would store a null slot instead of a prop.
    std::size_t red = SaveDocument::nullEntry;
    for (std::size_t i = 0; i < d.assets.size(); ++i)
        if (const auto* p = std::get_if<save::PropEntry>(&d.assets[i]); p && p->name == "RocketRed") red = i;
    ASSERT_NE(red, SaveDocument::nullEntry);
    // The same index goes into the earned and the selected list, so both refer to one asset, as
    // they do in the game's own files.
    d._Data_EarnedProps.push_back(red);
    d._Data_SelectedProps[0] = red;
    // The two volumes differ and so do the two mute flags, so a pair swapped on the way through
    // the game would show in the report.
    d.sOptions = save::SoundOptionsEntry{0.25f, 0.75f, false, true};
    std::string err;
    ASSERT_TRUE(save::writeSaveFile(saveFile, d, err)) << err;

    nlohmann::json second = runBooster(home, "--frames 10");
    ASSERT_TRUE(second.contains("player")) << second.dump();
    const nlohmann::json& p = second["player"];
    EXPECT_EQ(p["money"], 4321);
    EXPECT_EQ(p["distanceRecord"], 640);
    // The value is written as 10.4f because a float widened to double is about 10.3999996, which
    // does not equal the double 10.4.
    EXPECT_EQ(p["attributes"]["BoosterPower"], (nlohmann::json{{"step", 3}, {"value", 10.4f}}));
    EXPECT_EQ(p["earnedProps"],
              (nlohmann::json{"RocketClassic", "BoosterFlame", "ParkGreen", "PadClassic", "RocketRed"}));
    EXPECT_EQ(p["selectedProps"], (nlohmann::json{"RocketRed", "BoosterFlame", "ParkGreen", "PadClassic"}));
    EXPECT_EQ(p["nextTargetDistance"],
              nextPrizeDistanceBesides(p["earnedProps"].get<std::vector<std::string>>()))
        << "with RocketRed earned the next prize is the next cheapest";
    EXPECT_EQ(p["sound"],
              (nlohmann::json{{"sfx", 0.25}, {"music", 0.75}, {"sfxMute", false}, {"musicMute", true}}));
    // Compared with the first run and not with zero, so errors that a run without a save also logs
    // do not fail the test.
    EXPECT_EQ(second["logErrors"], first["logErrors"]) << "the restore adds no error";

    auto after = save::loadSaveFile(saveFile);
    ASSERT_EQ(after.status, save::SaveFileResult::Status::Loaded);
    // The second run has written the file again at its end, so these checks show that restored
    // progress also survives being saved.
    EXPECT_EQ(storedVariable(*after.document, "Idle_TotalPoints")->value, 4321);
    EXPECT_EQ(storedNames(*after.document, save::SaveList::SelectedProps)[0], "RocketRed");
    save::test::expectNoIdUsedTwice(save::test::readBytes(saveFile), "the file the game wrote");
}

// ---- the runtime ---------------------------------------------------------------------------

TEST_F(SaveManagerFixture, TheRuntimeReadsAFileTheGameWrote) {
    // The shell returns 0 only if both commands are found. On any other result the test is skipped
    // and does not fail.
    if (std::system("command -v mono >/dev/null 2>&1 && command -v mcs >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "mono and mcs are not installed (tools/install-deps.sh installs mono-devel)";
    // 987.5 is exact in binary, so rounding in the printed JSON plays no part in the comparison.
    money->setValue(987.5f);
    tankAttr->UpgradeStep = 6;
    player->_Data_EarnedProps.emplace_back(padGold);
    // parkSnow is both selected here and earned on the next line, so the runtime has to resolve
    // one object that two lists refer to.
    player->_Data_SelectedProps[2] = parkSnow;
    player->_Data_EarnedProps.emplace_back(parkSnow);
    sound->isSFXMute = true;
    SaveManager::SavePlayer(*player);

    const fs::path tool = folder / "nrbftool.exe";
    const fs::path values = folder / "values.json";
    const fs::path script = fs::path(BOOSTER_SOURCE_DIR) / "tools/nrbf/build_tool.sh";
    // Both paths are quoted because they go through a shell, where a space would split them.
    ASSERT_EQ(std::system(("bash " + quoted(script) + " " + quoted(tool) + " >/dev/null").c_str()), 0);
    // Error output goes into the same file as the values, so that if the tool fails its message
    // can be shown by the assertion below.
    const std::string cmd =
        "mono " + quoted(tool) + " read " + quoted(file) + " > " + quoted(values) + " 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream in(values);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Must come before the parse: after a failure the file holds an error text, and parsing it
    // would throw and hide the cause.
    ASSERT_EQ(rc, 0) << text;
    // The expected side is built from the live player and not from our own decoder, so this checks
    // the written file against the runtime's reading alone.
    save::test::expectDocumentMatches(SaveObject(*player).document(), nlohmann::json::parse(text));
}

} // namespace
