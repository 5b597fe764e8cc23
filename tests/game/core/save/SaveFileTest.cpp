/*
 * Exercises loading and writing of the save file in temporary folders. A load ends as None, Loaded
 * or Rejected, and a rejected file is moved aside under another name, so the tests look at the
 * folder and the log as well as at the result. Writes are stopped at each possible byte count to
 * show that the save path holds a complete old or new state. Most tests tell states apart by one
 * number, the first Idle variable, which they change between writes.
 */
#include "game/core/save/SaveFile.h"

#include "game/core/save/SaveCodec.h"
#include "game/core/save/SaveTestSupport.h"

#include <gtest/gtest.h>

namespace booster::save {
namespace {

namespace fs = std::filesystem;
using test::defaultPlayerDocument;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// The value that marks which state a document holds. The Idle list must start with a variable:
// std::get throws if the asset is of another kind.
float idleTotal(const SaveDocument& d) {
    return std::get<VariableEntry>(d.assets[d._Data_Idle[0]]).value;
}

// The directory iterator gives entries in no particular order, so the names are sorted to make the
// comparisons stable.
std::vector<fs::path> filesIn(const fs::path& dir) {
    std::vector<fs::path> v;
    for (const auto& e : fs::directory_iterator(dir))
        v.push_back(e.path().filename());
    std::sort(v.begin(), v.end());
    return v;
}

TEST(SaveFile, MissingFileIsNone) {
    TempDir dir;
    std::vector<std::string> log;
    auto r = loadSaveFile(dir.path / "somewhereovertherainbow.dat",
                          [&](const std::string& l) { log.push_back(l); });
    EXPECT_EQ(r.status, SaveFileResult::Status::None);
    EXPECT_FALSE(r.document);
    // A missing file is told by the status alone, without a log line.
    EXPECT_TRUE(log.empty());
}

TEST(SaveFile, WritesAndLoadsAndLeavesNoTemporaryFile) {
    TempDir dir;
    // The folder "sub" does not exist yet, so the first write has to create it.
    const fs::path file = dir.path / "sub" / "somewhereovertherainbow.dat";
    std::string err;
    ASSERT_TRUE(writeSaveFile(file, defaultPlayerDocument(), err)) << err;
    SaveDocument second = defaultPlayerDocument();
    // The value 99 tells the second write from the first, which stored the default player's value.
    std::get<VariableEntry>(second.assets[second._Data_Idle[0]]).value = 99;
    ASSERT_TRUE(writeSaveFile(file, second, err)) << err;
    // A temporary file left by either write would show up as a second name.
    EXPECT_EQ(filesIn(file.parent_path()), std::vector<fs::path>{"somewhereovertherainbow.dat"});
    auto r = loadSaveFile(file);
    ASSERT_EQ(r.status, SaveFileResult::Status::Loaded) << r.message;
    EXPECT_EQ(idleTotal(*r.document), 99);
}

TEST(SaveFile, AWriteStoppedAtAnyByteLeavesTheOldOrTheNewState) {
    TempDir dir;
    const fs::path file = dir.path / "save.dat";
    SaveDocument oldState = defaultPlayerDocument();
    SaveDocument newState = defaultPlayerDocument();
    std::get<VariableEntry>(newState.assets[newState._Data_Idle[0]]).value = 5000;
    // The new stream is shorter than the old one, the case that broke the in-place write.
    newState._Data_Props.resize(4);
    const auto oldBytes = encodeSave(oldState);
    const auto newBytes = encodeSave(newState);
    // Guards the setup: dropping props has to make the new stream shorter, or the case described
    // above is not tested.
    ASSERT_LT(newBytes.size(), oldBytes.size());

    std::string err;
    ASSERT_TRUE(writeSaveFileAtomically(file, oldBytes, err)) << err;
    // Runs up to and including the full size. For n below the size the write stops early; at n
    // equal to the size the limit cuts nothing off and the write completes.
    for (std::size_t n = 0; n <= newBytes.size(); ++n) {
        AtomicWriteFault fault;
        fault.stopAfterBytes = n;
        const bool completed = writeSaveFileAtomically(file, newBytes, err, fault);
        auto r = loadSaveFile(file);
        ASSERT_EQ(r.status, SaveFileResult::Status::Loaded) << "stopped after " << n << ": " << r.message;
        if (completed) {
            // Only the last round may complete. Until then the file keeps its old bytes, so every
            // round starts from the old state.
            ASSERT_EQ(n, newBytes.size());
            EXPECT_EQ(idleTotal(*r.document), 5000);
        } else {
            ASSERT_EQ(idleTotal(*r.document), idleTotal(oldState)) << "stopped after " << n;
            // The number shows which state was loaded; the byte comparison shows that the stopped
            // write did not touch the file at all.
            ASSERT_EQ(readBytes(file), oldBytes);
        }
    }
    // The stopped writes left their temporary files, as a killed game would; the next game's start
    // removes them.
    ASSERT_TRUE(writeSaveFileAtomically(file, newBytes, err)) << err;
    // save.dat is one of these, so more than one name means that temporaries are present and the
    // cleanup below has something to remove.
    EXPECT_GT(filesIn(dir.path).size(), 1u);
    removeLeftTemporaries(file);
    EXPECT_EQ(filesIn(dir.path), std::vector<fs::path>{"save.dat"});
}

TEST(SaveFile, AFileWithTheTailOfALongerOneStillLoads) {
    TempDir dir;
    const fs::path file = dir.path / "save.dat";
    auto longer = encodeSave(defaultPlayerDocument());
    SaveDocument shortDoc;
    shortDoc._Data_Idle = {shortDoc.add(VariableEntry{"FloatVariable", 7, "Idle_TotalPoints"})};
    auto shorter = encodeSave(shortDoc);
    // The copy below needs this: a longer source would run past the end of the target, and an
    // equal one would leave no tail.
    ASSERT_LT(shorter.size(), longer.size());
    std::copy(shorter.begin(), shorter.end(), longer.begin()); // the old in-place write
    writeBytes(file, longer);
    auto r = loadSaveFile(file);
    ASSERT_EQ(r.status, SaveFileResult::Status::Loaded) << r.message;
    // One asset and the value 7 come from the short stream, so the loader stopped at its end and
    // took nothing from the tail.
    EXPECT_EQ(r.document->assets.size(), 1u);
    EXPECT_EQ(idleTotal(*r.document), 7);
}

TEST(SaveFile, AnUndecodableFileIsKeptAsideAndTheGameStartsFresh) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    auto good = encodeSave(defaultPlayerDocument());
    const std::vector<Case> cases = {
        {"empty file", {}},
        {"truncated stream", std::vector<std::uint8_t>(good.begin(), good.begin() + 100)},
        {"not a save stream", {'h', 'e', 'l', 'l', 'o'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps the moved file of one case out of the next.
        TempDir dir;
        const fs::path file = dir.path / "save.dat";
        writeBytes(file, c.bytes);
        std::vector<std::string> log;
        auto r = loadSaveFile(file, [&](const std::string& l) { log.push_back(l); });
        EXPECT_EQ(r.status, SaveFileResult::Status::Rejected);
        EXPECT_FALSE(r.document);
        EXPECT_FALSE(r.message.empty());
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("kept as save.dat.corrupt-"), std::string::npos) << log[0];
        // The file is moved and not copied, which leaves the save path free.
        EXPECT_FALSE(fs::exists(file));
        ASSERT_FALSE(r.movedTo.empty());
        // The kept file must match byte for byte, for the empty file too.
        EXPECT_EQ(readBytes(r.movedTo), c.bytes);
        // The next load sees no file; the next save does not touch the kept copy.
        EXPECT_EQ(loadSaveFile(file).status, SaveFileResult::Status::None);
        std::string err;
        ASSERT_TRUE(writeSaveFile(file, defaultPlayerDocument(), err)) << err;
        EXPECT_EQ(readBytes(r.movedTo), c.bytes);
    }
}

// The second file must get a name of its own even when both loads fall within the same second. A
// rename to a name in use would replace the first kept file, so the contents are compared as well
// as the names.
TEST(SaveFile, TwoCorruptFilesInOneSecondAreBothKept) {
    TempDir dir;
    const fs::path file = dir.path / "save.dat";
    writeBytes(file, {1, 2, 3});
    auto first = loadSaveFile(file);
    writeBytes(file, {4, 5, 6});
    auto second = loadSaveFile(file);
    ASSERT_FALSE(first.movedTo.empty());
    ASSERT_FALSE(second.movedTo.empty());
    EXPECT_NE(first.movedTo, second.movedTo);
    EXPECT_EQ(readBytes(first.movedTo), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(readBytes(second.movedTo), (std::vector<std::uint8_t>{4, 5, 6}));
}

TEST(SaveFile, AFolderWhereTheFileShouldBeIsRejected) {
    TempDir dir;
    const fs::path file = dir.path / "save.dat";
    fs::create_directory(file);
    auto r = loadSaveFile(file);
    EXPECT_EQ(r.status, SaveFileResult::Status::Rejected);
    // The folder is moved out of the way like an unreadable file, so nothing remains at the save
    // path.
    EXPECT_FALSE(fs::exists(file));
}

TEST(SaveFile, SkippedEntriesAreLogged) {
    TempDir dir;
    const fs::path file = dir.path / "save.dat";
    SaveDocument d;
    // The encoder writes the class name it is given, so an unknown class reaches the file and is
    // noticed only on loading.
    d._Data_Props = {d.add(PropEntry{"Hat", false, "Top hat"})};
    std::string err;
    ASSERT_TRUE(writeSaveFile(file, d, err)) << err;
    std::vector<std::string> log;
    auto r = loadSaveFile(file, [&](const std::string& l) { log.push_back(l); });
    // A skipped entry does not reject the file: the rest loads, and the loss is told in a single
    // log line.
    ASSERT_EQ(r.status, SaveFileResult::Status::Loaded);
    EXPECT_TRUE(r.document->_Data_Props.empty());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("unknown class Hat"), std::string::npos) << log[0];
}

TEST(SaveFile, AWriteIntoAMissingFolderThatCannotBeCreatedFails) {
    TempDir dir;
    // A regular file stands where the folder would have to be, so the folder cannot be created and
    // the write must report this through its result and err.
    writeBytes(dir.path / "plain", {1});
    std::string err;
    EXPECT_FALSE(writeSaveFile(dir.path / "plain" / "save.dat", defaultPlayerDocument(), err));
    EXPECT_FALSE(err.empty());
}

} // namespace
} // namespace booster::save
