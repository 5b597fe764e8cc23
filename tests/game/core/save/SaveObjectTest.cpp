// The save object between the live player and the save document: what a save records, and how a
// stored state is applied back to the live assets.
#include "game/core/SaveObject.h"
#include "game/core/PlayerFixture.h"
#include "game/core/save/SaveCodec.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace booster;
using namespace booster::testing;

namespace {

using save::AttributeEntry;
using save::PropEntry;
using save::SaveDocument;
using save::VariableEntry;

// How often `needle` occurs in the stream.
int occurrences(const std::vector<std::uint8_t>& bytes, const std::string& needle) {
    // The search resumes one byte after each match, so overlapping matches count too: "aa" occurs
    // twice in "aaa". Without that step the loop would find the same match forever.
    int n = 0;
    auto it = bytes.begin();
    while ((it = std::search(it, bytes.end(), needle.begin(), needle.end())) != bytes.end())
        ++n, ++it;
    return n;
}

std::vector<std::string> names(const std::vector<Ref<PropBase>>& list) {
    std::vector<std::string> v;
    for (const auto& p : list)
        v.push_back(p ? p->name() : "<none>");
    return v;
}

// Replaces the save and load hooks with ones that touch no file. Each save the player asks for is
// counted and recorded as a SaveMoment, which lets a test check how far a load had got when a save
// ran.
class SaveObjectFixture : public PlayerFixture {
  protected:
    // The state of the player at each save made while the test runs.
    struct SaveMoment {
        float money;
        int airStep;
        std::size_t earned;
        float sfx;
        std::vector<std::string> selected;
    };
    // Static because the save hook captures nothing and can reach only static state. It outlives a
    // single test, so SetUp empties it.
    static inline std::vector<SaveMoment> moments;

    void SetUp() override {
        PlayerFixture::SetUp();
        moments.clear();
        SaveHooks::install(
            e, {[](ZepBooster& p, const std::string&) {
                    ++saves;
                    // While ToTalPoints is null the money is read from the first idle variable
                    // instead. The names are copied at this moment, so later selections don't
                    // alter a recorded entry.
                    moments.push_back({p.ToTalPoints ? p.ToTalPoints->value() : p._Data_Idle[0]->value(),
                                       p._Data_Attributes[0]->UpgradeStep, p._Data_EarnedProps.size(),
                                       p.soundOptions->SFXMultiplier, names(p._Data_SelectedProps)});
                },
                [](ZepBooster&, const std::string&) { return SaveHooks::LoadResult::NoFile; }});
    }

    // A stored state as a file would carry it, made from the fixture's player after `change`.
    template <class F> SaveDocument storedAfter(F change) {
        // The change is made to the live player and stays there. A test that loads the document
        // back must first undo it, or its checks would pass without a restore.
        change();
        return SaveObject(*player).document();
    }
};

TEST_F(SaveObjectFixture, RecordsEveryAssetOnceUnderItsOwnClassWithItsLiveState) {
    money->setValue(1500);
    power->currentValue = 12.5f;
    power->UpgradeStep = 4;
    rocketBasic->seen = true;
    sound->setMusic(0.25f);
    SaveObject data(*player);
    money->setValue(1750); // the lists are the live assets: a save writes the state it finds

    const SaveDocument d = data.document();
    // The sum is 23. A prop that sits in several lists adds one to it, not one for each list.
    EXPECT_EQ(d.assets.size(), 1u + 4 + 7 + 4 + 7) << "variables, attributes and the catalogue, once each";
    ASSERT_EQ(d._Data_Idle.size(), 4u);
    // The document's lists hold indexes into assets, not the entries themselves. std::get throws
    // if the entry is of another type, so this also checks that the slot leads to a variable.
    EXPECT_EQ(std::get<VariableEntry>(d.assets[d._Data_Idle[0]]),
              (VariableEntry{"FloatAlarmingVariable", 1750, "Idle_TotalPoints"}));
    EXPECT_EQ(std::get<VariableEntry>(d.assets[d._Data_Base[0]]).className, "FloatVariable");
    EXPECT_EQ(std::get<AttributeEntry>(d.assets[d._Data_Attributes[1]]),
              (AttributeEntry{"BoosterPower", "BoosterPower", 12.5f, 4}));
    EXPECT_EQ(std::get<PropEntry>(d.assets[d._Data_SelectedProps[0]]),
              (PropEntry{"RocketSkin", true, "RocketBasic"}));
    ASSERT_TRUE(d.sOptions);
    EXPECT_EQ(d.sOptions->MusicMultiplier, 0.25f);

    // The starter rocket sits in the catalogue, the selected and the earned list: one record.
    EXPECT_EQ(d._Data_Props[0], d._Data_SelectedProps[0]);
    EXPECT_EQ(d._Data_Props[0], d._Data_EarnedProps[0]);
    const auto bytes = save::encodeSave(d);
    // Equal indexes show sharing in the document only. Counting the name in the encoded bytes
    // shows that the writer also emits the shared record once.
    EXPECT_EQ(occurrences(bytes, "RocketBasic"), 1);
    std::string err;
    auto back = save::decodeSave(bytes.data(), bytes.size(), err);
    ASSERT_TRUE(back) << err;
    EXPECT_EQ(back->assets.size(), d.assets.size());
    // The indexes still agree after decoding, so a shared prop comes back as one record rather
    // than as equal copies.
    EXPECT_EQ(back->_Data_Props[0], back->_Data_EarnedProps[0]);
    EXPECT_EQ(back->_Data_Props[0], back->_Data_SelectedProps[0]);
}

TEST_F(SaveObjectFixture, UnsetReferencesAreNullSlots) {
    player->_Data_EarnedProps.push_back(nullptr);
    player->soundOptions = nullptr;
    const SaveDocument d = SaveObject(*player).document();
    EXPECT_EQ(d._Data_EarnedProps.back(), SaveDocument::nullEntry);
    EXPECT_FALSE(d.sOptions);
    std::string err;
    const auto bytes = save::encodeSave(d);
    EXPECT_TRUE(save::decodeSave(bytes.data(), bytes.size(), err)) << err;
}

// Works in three stages: store a changed state, put the live player back to different values, then
// load. As the values differ on both sides, each check can tell a restored field from one left
// alone.
TEST_F(SaveObjectFixture, LoadRestoresTheLastingStateInOrderAndLeavesTheRestAsAuthored) {
    enableAll(); // bound variables, authored state; the load hook found no file
    e.assets().addScene("Run", {{"objects", nlohmann::json::array()}});
    ASSERT_TRUE(e.loadSceneNow("Run"));
    const SaveDocument stored = storedAfter([&] {
        money->setValue(4321);
        record->setValue(800);
        distance->setValue(77); // a realtime value: stored, never restored
        air->UpgradeStep = 3;
        air->currentValue = 1.5f;
        player->_Data_EarnedProps.push_back(boosterBlue);
        player->_Data_EarnedProps.push_back(rocketRed);
        player->SetSelectedProp(rocketRed, RocketSkin::staticKind());
        player->SetSelectedProp(boosterBlue, BoosterSkin::staticKind());
        player->_Data_Props.pop_back(); // a stored catalogue without PadGold
        sound->SFXMultiplier = 0.2f;
        sound->isMusicMute = true;
    });
    // Back to the starting state.
    money->setValue(0);
    record->setValue(0);
    // Neither the stored 77 nor zero, so the check after the load can tell a value left alone from
    // one that was restored or cleared.
    distance->setValue(5);
    air->reset();
    player->_Data_Props.push_back(padGold);
    // Drops the two props added above and keeps the three starter ones. The load should then
    // append just BoosterBlue and RocketRed, giving five.
    player->_Data_EarnedProps.resize(3);
    player->SetSelectedProp(rocketBasic, RocketSkin::staticKind());
    player->SetSelectedProp(boosterBasic, BoosterSkin::staticKind());
    sound->reset();
    const std::vector<Ref<PropBase>> catalogue = player->_Data_Props;
    GameObject* rocketBefore = player->getMainObject();

    std::vector<float> moneySeen;
    money->subscribe(ChangeAlarm(&moneySeen, [&](const std::string& n) {
        EXPECT_EQ(n, "Idle_TotalPoints");
        // Reads the live value inside the callback, so the list shows both how often the variable
        // notified and that the new value was already in place.
        moneySeen.push_back(money->value());
    }));
    int soundNotes = 0;
    sound->subscribe(SoundOptions::ChangeAlarm(&soundNotes, [&] { ++soundNotes; }));
    // The selections made while preparing the test go through the save hook as well. Clearing the
    // counter and the moments here leaves only the saves made by the load.
    saves = 0;
    moments.clear();

    SaveObject(stored).Load(*player);

    EXPECT_EQ(moneySeen, std::vector<float>{4321}) << "an alarming variable notifies during the load";
    EXPECT_EQ(record->value(), 800);
    EXPECT_EQ(air->UpgradeStep, 3);
    EXPECT_EQ(air->currentValue, 1.5f);
    EXPECT_EQ(
        names(player->_Data_EarnedProps),
        (std::vector<std::string>{"RocketBasic", "BoosterBasic", "ParkBasic", "BoosterBlue", "RocketRed"}))
        << "starter props are not added a second time";
    EXPECT_EQ(names(player->_Data_SelectedProps),
              (std::vector<std::string>{"RocketRed", "BoosterBlue", "ParkBasic"}));
    EXPECT_EQ(sound->SFXMultiplier, 0.2f);
    EXPECT_TRUE(sound->isMusicMute);
    EXPECT_EQ(soundNotes, 0) << "sound options are copied without notification";
    EXPECT_EQ(distance->value(), 5) << "realtime variables are not restored";
    EXPECT_EQ(player->_Data_Props, catalogue) << "the catalogue is as authored";
    EXPECT_NE(player->getMainObject(), rocketBefore) << "the load ends by cloning the restored selection";

    // One save per stored selection, each after the variables, attributes and earned props were
    // restored and before the sound options were.
    ASSERT_EQ(moments.size(), 3u);
    for (const SaveMoment& m : moments) {
        EXPECT_EQ(m.money, 4321);
        EXPECT_EQ(m.airStep, 3);
        EXPECT_EQ(m.earned, 5u);
        // 0.5 is the live value after the reset and 0.2 the stored one, so seeing 0.5 proves that
        // the sound options had not yet been copied.
        EXPECT_EQ(m.sfx, 0.5f);
    }
    // Selections are applied one at a time in stored order: the first save sees the new rocket
    // beside the old booster, the second sees both replaced.
    EXPECT_EQ(moments[0].selected, (std::vector<std::string>{"RocketRed", "BoosterBasic", "ParkBasic"}));
    EXPECT_EQ(moments[1].selected, (std::vector<std::string>{"RocketRed", "BoosterBlue", "ParkBasic"}));
}

TEST_F(SaveObjectFixture, AStoredNameWithNoLiveCounterpartIsSkippedWithALogLineAndTheRestApplies) {
    SaveDocument d;
    d._Data_Idle.push_back(d.add(VariableEntry{"FloatAlarmingVariable", 9, "Idle_RenamedAway"}));
    d._Data_Idle.push_back(d.add(VariableEntry{"FloatAlarmingVariable", 250, "Idle_TotalPoints"}));
    // A null slot names nothing, so it must pass without a log line. The total of four skipped
    // lines below would be exceeded if it were reported.
    d._Data_Idle.push_back(SaveDocument::nullEntry);
    d._Data_Attributes.push_back(d.add(AttributeEntry{"AirSupport", "OldAttribute", 3, 9}));
    d._Data_Attributes.push_back(d.add(AttributeEntry{"LaunchPad", "BoosterLaunchPad", 1.1f, 2}));
    d._Data_EarnedProps.push_back(d.add(PropEntry{"RocketSkin", false, "RocketRetired"}));
    d._Data_EarnedProps.push_back(d.add(PropEntry{"ParkTheme", false, "ParkSnow"}));
    d._Data_SelectedProps.push_back(d.add(PropEntry{"ParkTheme", false, "ParkRetired"}));
    // Reuses the index of the earned ParkSnow entry, so both lists refer to one record, as in a
    // document made from a live player.
    d._Data_SelectedProps.push_back(d._Data_EarnedProps[1]);
    d.sOptions = save::SoundOptionsEntry{0.1f, 0.9f, true, false};

    LogCapture log;
    SaveObject(d).Load(*player);

    for (const auto& [what, gone] :
         {std::pair{"variable", "Idle_RenamedAway"}, std::pair{"attribute", "OldAttribute"},
          std::pair{"prop", "RocketRetired"}, std::pair{"prop", "ParkRetired"}})
        EXPECT_EQ(log.count(std::string("Save file: no ") + what + " \"" + gone +
                            "\" in the player; its stored entry is skipped"),
                  1)
            << gone;
    // Counts the skip lines of every kind, since the checks by name above would not notice an
    // extra one. Each comparison adds 0 or 1.
    int skippedLines = 0;
    for (const auto& line : log.lines())
        skippedLines += line.text.find("its stored entry is skipped") != std::string::npos;
    EXPECT_EQ(skippedLines, 4);
    // What the file has no value for is said as well, one line each.
    EXPECT_EQ(log.count("Save file: no stored value for the lasting variable \"Idle_LastReachedDistance\""),
              1);
    EXPECT_EQ(log.count("Save file: no stored level for the attribute \"BoosterPower\""), 1);
    EXPECT_EQ(log.count("Save file: no stored selection of a RocketSkin"), 1);
    EXPECT_EQ(money->value(), 250);
    EXPECT_EQ(pad->UpgradeStep, 2);
    // ParkSnow follows RocketRetired in the stored list, so finding it last shows that a skipped
    // entry does not stop the ones after it.
    EXPECT_EQ(player->_Data_EarnedProps.back().get(), parkSnow);
    EXPECT_EQ(player->_Data_SelectedProps[2].get(), parkSnow);
    // Two selections are stored, but ParkRetired has no live prop and is dropped before anything
    // is selected, which leaves the one for ParkSnow.
    EXPECT_EQ(saves, 1) << "only the selection that was made writes the file";
    EXPECT_EQ(sound->MusicMultiplier, 0.9f);
    EXPECT_TRUE(sound->isSFXMute);
    EXPECT_NE(player->getMainObject(), nullptr) << "the final reload still runs";
}

} // namespace
