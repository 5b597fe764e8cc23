/*
 * Checks the save codec from three sides: streams recorded from the runtime are decoded and
 * compared with a JSON file of the same name, documents built here are encoded and decoded again,
 * and encoded bytes are edited to see what the decoder skips or refuses. A SaveDocument keeps its
 * assets in one vector and its lists as indices into that vector, so many checks compare indices
 * instead of names. Where the decoded document cannot show a detail of the stream, such as shared
 * arrays or member order, nrbf::readGraph gives the records beneath it.
 */
#include "game/core/save/SaveCodec.h"

#include "game/core/save/NrbfReader.h"
#include "game/core/save/SaveTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

namespace booster::save {
namespace {

using test::defaultPlayerDocument;
using test::expectDocumentMatches;
using test::fixtureDir;
using test::readBytes;

// A file that cannot be opened reads as empty input, on which parse throws, so a missing fixture
// ends the test with an exception instead of comparing against an empty value.
nlohmann::json readJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

// Counts overlapping matches too, because the search goes on one byte after the start of the last
// match: "aa" is found twice in "aaa". Without that step the loop would find the same match
// forever. The needle should hold text, since an empty one matches at every byte.
std::size_t occurrences(const std::vector<std::uint8_t>& bytes, const std::string& needle) {
    std::size_t n = 0;
    auto it = bytes.begin();
    while ((it = std::search(it, bytes.end(), needle.begin(), needle.end())) != bytes.end()) {
        ++n;
        ++it;
    }
    return n;
}

class RuntimeFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(RuntimeFixture, DecodesToTheRuntimesValues) {
    auto bytes = readBytes(fixtureDir() / (GetParam() + ".dat"));
    // An empty stream stops the test here, so the failure points at the fixture and not at the
    // decoder.
    ASSERT_FALSE(bytes.empty());
    std::string err;
    std::vector<std::string> warnings;
    auto doc = decodeSave(bytes.data(), bytes.size(), err, &warnings);
    ASSERT_TRUE(doc) << err;
    // Elements the decoder leaves out are reported as warnings, so an empty list means that
    // nothing in the runtime's stream was skipped.
    EXPECT_TRUE(warnings.empty());
    expectDocumentMatches(*doc, readJson(fixtureDir() / (GetParam() + ".json")));
}

// The second decode is compared with the runtime's JSON and not with the first document. A value
// that both decodes get wrong in the same way therefore still fails.
TEST_P(RuntimeFixture, SurvivesOurOwnEncoding) {
    auto bytes = readBytes(fixtureDir() / (GetParam() + ".dat"));
    std::string err;
    auto doc = decodeSave(bytes.data(), bytes.size(), err);
    ASSERT_TRUE(doc) << err;
    auto again = encodeSave(*doc);
    auto back = decodeSave(again.data(), again.size(), err);
    ASSERT_TRUE(back) << err;
    expectDocumentMatches(*back, readJson(fixtureDir() / (GetParam() + ".json")));
}

// Both parameterized tests run once for each fixture name, so a new fixture is covered as soon as
// saveFixtureNames lists it.
INSTANTIATE_TEST_SUITE_P(SaveCodec, RuntimeFixture, ::testing::ValuesIn(test::saveFixtureNames()));

// The reference streams really show the runtime's habits the decoder has to cope with.
TEST(SaveCodec, NoIdNamesALibraryAndAnObject) {
    // The runtime's streams keep the ids apart, and so does every stream we write.
    for (const std::string& name : test::saveFixtureNames()) {
        const auto bytes = readBytes(fixtureDir() / (name + ".dat"));
        test::expectNoIdUsedTwice(bytes, name + " as the runtime wrote it");
        std::string err;
        auto doc = decodeSave(bytes.data(), bytes.size(), err);
        ASSERT_TRUE(doc) << err;
        test::expectNoIdUsedTwice(encodeSave(*doc), name + " as we write it");
    }
    // These two documents leave records out, first the sound options and then the assets as well.
    // The ids must stay apart in such streams too, whichever records are present.
    SaveDocument bare = defaultPlayerDocument();
    bare.sOptions.reset();
    test::expectNoIdUsedTwice(encodeSave(bare), "no sound options");
    test::expectNoIdUsedTwice(encodeSave(SaveDocument{}), "empty document");
}

// Reads the record graph directly, because a decoded document holds only asset indices and no
// longer shows which array a list used or how long that array was.
TEST(SaveCodec, RuntimeStreamsShareEmptyArraysAndPadLists) {
    std::string err;
    // Follows the root's reference to the list object and returns the id of its _items array with
    // its _size. A _size that is not an integer becomes -1, which no real list has.
    auto items = [&](const nrbf::Graph& g, const char* list) {
        const nrbf::ClassObject* root = g.findClass(g.rootId);
        const nrbf::ClassObject* l = g.findClass(root->member(list)->ref);
        return std::make_pair(l->member("_items")->ref, l->member("_size")->asInteger().value_or(-1));
    };
    auto empty = readBytes(fixtureDir() / "empty_lists.dat");
    auto g = nrbf::readGraph(empty.data(), empty.size(), err);
    ASSERT_TRUE(g) << err;
    // Equal ids mean that one array record serves both empty lists, so a decoder has to accept
    // several lists referring to the same array.
    EXPECT_EQ(items(*g, "_Data_Base").first, items(*g, "_Data_Idle").first);
    EXPECT_EQ(items(*g, "_Data_Props").first, items(*g, "_Data_EarnedProps").first);

    auto player = readBytes(fixtureDir() / "default_player.dat");
    g = nrbf::readGraph(player.data(), player.size(), err);
    ASSERT_TRUE(g) << err;
    // A List grows its array by doubling, from 4 slots to 8, so 7 entries sit in an array of 8 and
    // slot 7 is null padding. Only _size tells that padding from a real null entry.
    auto [array, size] = items(*g, "_Data_Realtime");
    EXPECT_EQ(size, 7);
    EXPECT_EQ(g->findArray(array)->length, 8u);
    EXPECT_TRUE(g->findArray(array)->at(7).isNull());
}

// The lists compare equal only if decoding puts the assets back in the same order, since each list
// entry is a position in the assets vector.
TEST(SaveCodec, RoundTripsTheDefaultPlayer) {
    const SaveDocument doc = defaultPlayerDocument();
    auto bytes = encodeSave(doc);
    std::string err;
    auto back = decodeSave(bytes.data(), bytes.size(), err);
    ASSERT_TRUE(back) << err;
    EXPECT_EQ(back->assets, doc.assets);
    for (std::size_t k = 0; k < saveListCount; ++k)
        EXPECT_EQ(back->list(static_cast<SaveList>(k)), doc.list(static_cast<SaveList>(k)))
            << saveListMemberName(static_cast<SaveList>(k));
    EXPECT_EQ(back->sOptions, doc.sOptions);
}

// The braces select the vector's range constructor, which builds each string explicitly from its
// view. A string_view does not convert to std::string by itself, so the copy is needed to compare
// with a vector of strings.
std::vector<std::string> names(std::span<const std::string_view> in) {
    return {in.begin(), in.end()};
}

TEST(SaveCodec, WritesTheGamesLayout) {
    SaveDocument doc = defaultPlayerDocument();
    // A null slot counts as an entry: the _size and array length checks below include it, although
    // it adds no class record.
    doc._Data_Idle.push_back(SaveDocument::nullEntry);
    auto bytes = encodeSave(doc);
    std::string err;
    auto g = nrbf::readGraph(bytes.data(), bytes.size(), err);
    ASSERT_TRUE(g) << err;
    // The reader stops at the end of the stream and the check fills the rest, so the sum also
    // shows that no other bytes were added.
    EXPECT_EQ(g->bytesRead + saveCheckSize, bytes.size()) << "the stream, then its check";
    ASSERT_EQ(g->libraries.size(), 1u);
    EXPECT_EQ(g->libraries.begin()->second, saveLibraryName);

    const nrbf::ClassObject* root = g->findClass(g->rootId);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->metadata->name, "SaveObject");
    const std::vector<std::string> members = {"_Data_Base",        "_Data_Idle",  "_Data_Realtime",
                                              "_Data_Attributes",  "_Data_Props", "_Data_SelectedProps",
                                              "_Data_EarnedProps", "sOptions"};
    EXPECT_EQ(names(root->metadata->memberNames), members);
    // Must hold before entries 3 (_Data_Attributes) and 7 (sOptions) are indexed.
    ASSERT_EQ(root->metadata->memberTypes.size(), 8u);
    EXPECT_EQ(root->metadata->memberTypes[3].className,
              "System.Collections.Generic.List`1[[Upgradableproperty, " + std::string(saveLibraryName) +
                  "]]");
    EXPECT_EQ(root->metadata->memberTypes[7].className, "SoundOptions");

    for (std::size_t k = 0; k < saveListCount; ++k) {
        const auto which = static_cast<SaveList>(k);
        SCOPED_TRACE(saveListMemberName(which));
        // The index k serves as both the SaveList value and the position among the root's members,
        // so the enum must keep the order of the member names above. sOptions comes after the
        // lists.
        const nrbf::ClassObject* l = g->findClass(root->values[k].ref);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(names(l->metadata->memberNames), (std::vector<std::string>{"_items", "_size", "_version"}));
        EXPECT_EQ(l->member("_size")->asInteger(), static_cast<std::int64_t>(doc.list(which).size()));
        EXPECT_EQ(l->member("_version")->asInteger(), 0);
        const nrbf::ArrayObject* items = g->findArray(l->member("_items")->ref);
        ASSERT_NE(items, nullptr);
        // Our arrays are exactly as long as the list, without the spare slots the runtime leaves
        // at the end.
        EXPECT_EQ(items->length, doc.list(which).size());
    }

    // Every asset is one class record under its own class name, with the members in order.
    std::map<std::string, std::vector<std::string>> membersOf;
    std::size_t classRecords = 0;
    for (const auto& [id, o] : g->objects)
        if (const auto* c = std::get_if<nrbf::ClassObject>(&o)) {
            membersOf[std::string(c->metadata->name)] = names(c->metadata->memberNames);
            ++classRecords;
        }
    // One record for the root, one for each list, one for the sound options and one for each
    // asset. An asset written twice, or one left out, changes the total.
    EXPECT_EQ(classRecords, 1 + saveListCount + 1 + doc.assets.size());
    // The position of Name differs from class to class, so the order is checked for several of
    // them. A class that was never written yields an empty vector from operator[] and fails the
    // comparison.
    EXPECT_EQ(membersOf["FloatAlarmingVariable"], (std::vector<std::string>{"Value", "Name"}));
    EXPECT_EQ(membersOf["LaunchPad"], (std::vector<std::string>{"Name", "Value", "Step"}));
    EXPECT_EQ(membersOf["ParkTheme"], (std::vector<std::string>{"seen", "Name"}));
    EXPECT_EQ(membersOf["SoundOptions"],
              (std::vector<std::string>{"SFXMultiplier", "MusicMultiplier", "isSFXMute", "isMusicMute"}));
}

TEST(SaveCodec, APropInThreeListsIsWrittenOnce) {
    SaveDocument doc;
    // add returns the asset's index, and putting that one index in three lists is what makes the
    // prop shared.
    const std::size_t skin = doc.add(PropEntry{"RocketSkin", true, "RocketSkin_Shared"});
    doc._Data_Props = {skin};
    doc._Data_SelectedProps = {skin};
    doc._Data_EarnedProps = {skin};
    auto bytes = encodeSave(doc);
    // The name occurs nowhere else in this document, so counting it in the raw bytes counts the
    // prop's records.
    EXPECT_EQ(occurrences(bytes, "RocketSkin_Shared"), 1u);
    std::string err;
    auto back = decodeSave(bytes.data(), bytes.size(), err);
    ASSERT_TRUE(back) << err;
    // One asset, with index 0 in the lists, shows that the sharing survives decoding and that no
    // list got a copy of its own.
    ASSERT_EQ(back->assets.size(), 1u);
    EXPECT_EQ(back->_Data_EarnedProps, std::vector<std::size_t>{0});
    EXPECT_EQ(back->_Data_SelectedProps, std::vector<std::size_t>{0});
}

TEST(SaveCodec, MissingSoundOptionsAndNullSlotsRoundTrip) {
    SaveDocument doc;
    doc._Data_Attributes = {SaveDocument::nullEntry,
                            doc.add(AttributeEntry{"BoosterTank", "BoosterTank", 2, 1})};
    // 300 nulls in a row exceed 255, the most that the format's one-byte null run can count, so
    // one short run cannot cover them.
    doc._Data_Props.assign(300, SaveDocument::nullEntry);
    auto bytes = encodeSave(doc);
    std::string err;
    auto back = decodeSave(bytes.data(), bytes.size(), err);
    ASSERT_TRUE(back) << err;
    EXPECT_EQ(back->_Data_Attributes, doc._Data_Attributes);
    EXPECT_EQ(back->_Data_Props, doc._Data_Props);
    EXPECT_FALSE(back->sOptions);
}

// Names are held inline up to a length and on the heap past it: both sides of that limit, and a
// text moved from one side to the other, read back as written.
TEST(SaveCodec, NamesOfEveryLengthRoundTrip) {
    const std::size_t limit = SaveText::inlineCapacity;
    SaveDocument doc;
    std::vector<std::string> names;
    // The lengths 0 and 1 are the smallest, the next three straddle the inline limit, and 300 lies
    // far beyond it. 300 also exceeds 127, the most one byte of the stream's length prefix can
    // hold, so it is stored as 0xAC 0x02.
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, limit - 1, limit, limit + 1, std::size_t{300}}) {
        names.push_back(std::string(n, 'a'));
        // A different last letter reveals a final character that was lost or overwritten. The
        // empty name has no last letter, and calling back() on it would be undefined.
        if (n) names.back().back() = 'z';
        doc._Data_Idle.push_back(doc.add(VariableEntry{"FloatVariable", 1.5f, names.back()}));
    }
    auto bytes = encodeSave(doc);
    std::string err;
    auto back = decodeSave(bytes.data(), bytes.size(), err);
    ASSERT_TRUE(back) << err;
    ASSERT_EQ(back->_Data_Idle.size(), names.size());
    for (std::size_t k = 0; k < names.size(); ++k)
        EXPECT_EQ(std::get<VariableEntry>(back->assets[back->_Data_Idle[k]]).name, names[k])
            << "length " << names[k].size();

    SaveText t(names[5]); // long, then short, then long again, through copies
    SaveText copy = t;
    t = names[2];
    // The copy must still hold its 300 characters after t took the short text, so the two cannot
    // share one heap buffer.
    EXPECT_EQ(copy, names[5]);
    EXPECT_EQ(t, names[2]);
    t = copy;
    EXPECT_EQ(t, names[5]);
    t = names[0];
    EXPECT_TRUE(t.empty());
}

// Variations of the default player's stream that a decoder must reject or skip.
struct Edit {
    const char* what;
    // The first occurrence of from is replaced by to, and the two may differ in length.
    std::string from, to;
    bool decodes;
    const char* warning; // expected in the warnings when it decodes
};

TEST(SaveCodec, ClassNamesDecideWhatIsBuilt) {
    // A leading escape is the stream's length byte: SaveObject has 10 letters (0x0a) and
    // Game.SaveObject 15 (0x0f), so a replacement of another length needs its own prefix.
    // BoosterTank and RocketSkin1 both have 11 letters and need none. The record texts contain
    // zero bytes, so they give their size, 6 bytes of header plus 12 letters, as 18; otherwise the
    // string would end at the first zero.
    const std::vector<Edit> edits = {
        {"unknown element class is skipped", "BoosterTank", "BoosterTnak", true, "unknown class BoosterTnak"},
        {"a prop kind in the attribute list is skipped", "BoosterTank", "RocketSkin1", true, "unknown class"},
        {"namespaced classes still load", "\x0aSaveObject", "\x0fGame.SaveObject", true, nullptr},
        {"root of another class", "\x0aSaveObject", "\x0aSaveObjecx", false, nullptr},
        // The record itself, not the member type that names the class first.
        {"sound options of another class", std::string("\x05\x0a\0\0\0\x0cSoundOptions", 18),
         std::string("\x05\x0a\0\0\0\x0cSoundOptionx", 18), false, nullptr},
        {"asset without its name member", "\x04Name", "\x04Namf", false, nullptr},
        {"list without _size", "\x05_size", "\x05_sizf", false, nullptr},
    };
    const auto original = encodeSave(defaultPlayerDocument());
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        // Each edit starts from a fresh copy, so the edits do not add up.
        std::vector<std::uint8_t> bytes = original;
        auto it = std::search(bytes.begin(), bytes.end(), e.from.begin(), e.from.end());
        // If the text were not found, the edit would change nothing and the case would prove
        // nothing.
        ASSERT_NE(it, bytes.end());
        std::vector<std::uint8_t> edited(bytes.begin(), it);
        edited.insert(edited.end(), e.to.begin(), e.to.end());
        edited.insert(edited.end(), it + static_cast<std::ptrdiff_t>(e.from.size()), bytes.end());
        std::string err;
        std::vector<std::string> warnings;
        auto doc = decodeSave(edited.data(), edited.size(), err, &warnings);
        EXPECT_EQ(doc.has_value(), e.decodes) << err;
        if (doc && e.warning) {
            ASSERT_FALSE(warnings.empty());
            EXPECT_NE(warnings[0].find(e.warning), std::string::npos) << warnings[0];
        }
    }
}

TEST(SaveCodec, ElementOfTheWrongKindForItsListIsSkipped) {
    SaveDocument doc;
    const std::size_t prop = doc.add(PropEntry{"ParkTheme", false, "ParkTheme_Default"});
    const std::size_t var = doc.add(VariableEntry{"FloatVariable", 3, "Idle_TotalPoints"});
    doc._Data_Props = {prop};
    doc._Data_Idle = {var, prop}; // a prop where variables belong
    doc._Data_Attributes = {var}; // seen first as a variable elsewhere
    auto bytes = encodeSave(doc, SaveCheck::None);
    std::string err;
    std::vector<std::string> warnings;
    auto back = decodeSave(bytes.data(), bytes.size(), err, &warnings);
    ASSERT_TRUE(back) << err;
    // Idle keeps the variable and drops the prop, Attributes drops the variable, and Props keeps
    // its prop. Each of the two drops gives one warning.
    EXPECT_EQ(back->_Data_Idle.size(), 1u);
    EXPECT_TRUE(back->_Data_Attributes.empty());
    EXPECT_EQ(back->_Data_Props.size(), 1u);
    EXPECT_EQ(warnings.size(), 2u);
}

TEST(SaveCodec, StepMustBeAWholeInt32) {
    // The runtime's reading constructor converts any number; a fraction or an out-of-range
    // value is a broken file, not a step.
    SaveDocument doc;
    doc._Data_Attributes = {doc.add(AttributeEntry{"AirSupport", "AirSupport", 1, 1})};
    // Without the check the end-of-message record is the last byte, which the offsets counted from
    // the end below depend on.
    auto bytes = encodeSave(doc, SaveCheck::None);
    // "Step" is Int32 in the member types; turn it into Double and widen the value, which is
    // the last field of the stream, just before the end-of-message record.
    const std::string stepName = std::string("\x04Step", 5);
    auto it = std::search(bytes.begin(), bytes.end(), stepName.begin(), stepName.end());
    ASSERT_NE(it, bytes.end());
    // Offset of the first byte after the last member name. Three kind bytes follow, one each for
    // Name, Value and Step. A string needs no further detail, so the primitive types of Value and
    // Step come at offsets 3 and 4.
    const auto types = static_cast<std::size_t>(it - bytes.begin()) + stepName.size();
    ASSERT_EQ(bytes[types + 3], 11); // Value: Single
    ASSERT_EQ(bytes[types + 4], 8);  // Step: Int32
    // The low byte of the step, which is 1: the four bytes of the Int32 start five from the end,
    // and the end record takes the last one.
    ASSERT_EQ(bytes[bytes.size() - 5], 1);
    // 2.0 is whole and fits, 2.5 has a fraction, and 3e9 is above the Int32 maximum of 2147483647.
    for (double step : {2.0, 2.5, 3e9}) {
        SCOPED_TRACE(step);
        std::vector<std::uint8_t> b = bytes;
        b[types + 4] = 6;
        std::uint8_t d[8];
        std::memcpy(d, &step, 8);
        // The four bytes of the Int32 go and the eight of the double take their place, both just
        // before the end record, so the stream grows by four bytes.
        b.erase(b.end() - 5, b.end() - 1);
        b.insert(b.end() - 1, d, d + 8);
        std::string err;
        auto back = decodeSave(b.data(), b.size(), err);
        EXPECT_EQ(back.has_value(), step == 2.0) << err;
        if (back) {
            // The step must be the 2 from the patched double, not the 1 that was encoded.
            EXPECT_EQ(std::get<AttributeEntry>(back->assets[0]).step, 2);
        }
    }
}

} // namespace
} // namespace booster::save
