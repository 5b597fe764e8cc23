// The shipped menu played through its controls: scripted taps on the real templates and scene,
// from a save written for the purpose, and the save file read back.
#include "game/core/save/SaveFile.h"
#include "game/core/save/SaveTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using namespace booster;
namespace fs = std::filesystem;

namespace {

void writeScript(const fs::path& file, const nlohmann::json& events) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the game is started to read it.
    std::ofstream(file) << nlohmann::json{{"events", events}}.dump();
}

// The starting state of a first run, with the money and the earned props changed.
void prepareSave(const fs::path& home, float money, const std::vector<std::string>& alsoEarned) {
    // A short run in a fresh home makes the game write a complete save of its own, which is then
    // edited instead of being built by hand.
    save::test::runBooster(home, "--frames 2");
    const fs::path file = home / "somewhereovertherainbow.dat";
    auto loaded = save::loadSaveFile(file);
    ASSERT_EQ(loaded.status, save::SaveFileResult::Status::Loaded);
    save::SaveDocument d = *loaded.document;
    // The assets are variants of several kinds; get_if gives null for an entry that is not a
    // variable, and the name check then picks the money.
    for (auto& a : d.assets)
        if (auto* v = std::get_if<save::VariableEntry>(&a); v && v->name == "Idle_TotalPoints")
            v->value = money;
    // Earned props are stored as positions in the asset list, not as names, so a name has to be
    // looked up there first. A name that matches no prop adds nothing.
    for (const std::string& name : alsoEarned)
        for (std::size_t i = 0; i < d.assets.size(); ++i)
            if (const auto* p = std::get_if<save::PropEntry>(&d.assets[i]); p && p->name == name)
                d._Data_EarnedProps.push_back(i);
    std::string err;
    ASSERT_TRUE(save::writeSaveFile(file, d, err)) << err;
}

} // namespace

TEST(MenuSession, BuyingUpgradesSpendsTheirPricesAndTheSaveKeepsThem) {
    save::test::TempDir dir;
    const fs::path home = dir.path / "home";
    prepareSave(home, 5000, {});
    // The taps on POWER and TANK come after the list is opened, and two taps on POWER buy two
    // levels in a row, the second at the higher price.
    writeScript(dir.path / "buy.json", nlohmann::json::parse(R"([
        {"at": 0.3, "type": "tap", "on": "Menu/Upgrades"},
        {"at": 0.6, "type": "tap", "on": "text:POWER"},
        {"at": 0.9, "type": "tap", "on": "text:POWER"},
        {"at": 1.2, "type": "tap", "on": "text:TANK"}])"));
    const nlohmann::json r =
        save::test::runBooster(home, "--seconds 2 --script " + save::test::quoted(dir.path / "buy.json"));
    ASSERT_TRUE(r.contains("player")) << r.dump();
    // Level 1 -> 3 of power (base cost 120): 270 + 307.5; level 1 -> 2 of the tank (150): 337.5.
    EXPECT_EQ(r["player"]["money"], 5000 - 270 - 307.5 - 337.5);
    EXPECT_EQ(r["player"]["attributes"]["BoosterPower"]["step"], 3);
    EXPECT_EQ(r["player"]["attributes"]["BoosterTank"]["step"], 2);
    EXPECT_EQ(r["menu"]["money"], "4085");
    EXPECT_EQ(r["menu"]["openWindow"], "upgrades");
    // The three purchases are reported in the order of the taps.
    EXPECT_EQ(r["analytics"]["last"],
              (nlohmann::json{"InGameMoney_BoosterPower_1.45", "InGameMoney_BoosterPower_1.65",
                              "InGameMoney_BoosterTank_4"}));
    EXPECT_EQ(r["logErrors"], 0);

    // The second run gets no script, so the money and levels it reports come from the save that
    // the first run left in the same home.
    const nlohmann::json again = save::test::runBooster(home, "--frames 5");
    EXPECT_EQ(again["player"]["money"], 4085);
    EXPECT_EQ(again["player"]["attributes"], r["player"]["attributes"]);
}

TEST(MenuSession, AnEarnedSkinIsChosenAndStaysChosenAnUnearnedOneCannotBe) {
    save::test::TempDir dir;
    const fs::path home = dir.path / "home";
    // RocketRed is added to the earned props, while RocketStripes stays unearned and serves as the
    // entry that must refuse the tap.
    prepareSave(home, 0, {"RocketRed"});
    writeScript(dir.path / "pick.json", nlohmann::json::parse(R"([
        {"at": 0.3, "type": "tap", "on": "Menu/RocketSkins"},
        {"at": 0.6, "type": "tap", "on": "PropPanelRocketSkin(Clone)/Window/Frame/Content/RocketStripes", "timeout": 0.5},
        {"at": 0.7, "type": "tap", "on": "PropPanelRocketSkin(Clone)/Window/Frame/Content/RocketRed"}])"));
    const nlohmann::json r =
        save::test::runBooster(home, "--seconds 2 --script " + save::test::quoted(dir.path / "pick.json"));
    ASSERT_TRUE(r.contains("player")) << r.dump();
    // The tap on RocketStripes waits up to its 0.5 s timeout for the entry to become tappable,
    // then gives up with one warning. A count of 0 would mean that the unearned skin had taken the
    // tap.
    EXPECT_EQ(r["logWarnings"], 1) << "the unearned entry never became tappable";
    // The rocket skin is the first of the selected props.
    EXPECT_EQ(r["player"]["selectedProps"][0], "RocketRed");
    EXPECT_EQ(r["menu"]["openWindow"], "none") << "the choice closed the chooser";
    const nlohmann::json again = save::test::runBooster(home, "--frames 5");
    EXPECT_EQ(again["player"]["selectedProps"][0], "RocketRed");
}

TEST(MenuSession, ATapOutsideTheControlsLaunchesNothing) {
    save::test::TempDir dir;
    const fs::path home = dir.path / "home";
    // Two press and release pairs of 0.2 s hit the scenery at slightly different heights, since a
    // launch would begin with such a press.
    writeScript(dir.path / "taps.json", nlohmann::json::parse(R"([
        {"at": 0.3, "type": "press", "x": 0.5, "y": 0.55}, {"at": 0.5, "type": "release"},
        {"at": 1.0, "type": "press", "x": 0.5, "y": 0.5}, {"at": 1.2, "type": "release"}])"));
    const nlohmann::json r =
        save::test::runBooster(home, "--seconds 2.5 --script " + save::test::quoted(dir.path / "taps.json"));
    ASSERT_TRUE(r.contains("player")) << r.dump();
    EXPECT_EQ(r["scene"], "StartMenuScene");
    EXPECT_FALSE(r.contains("flight")) << "no flight controls ran";
    // The home is new, so both records start from zero and would be raised by a flight.
    EXPECT_EQ(r["player"]["distanceRecord"], 0);
    EXPECT_EQ(r["player"]["speedRecord"], 0);
}

TEST(MenuSession, BackOrATapOutsideClosesAnOpenListOrChooserAndAsksNothing) {
    // After closing, a tap on QUIT waits for a button that must not be there: had Back opened the
    // quit question over the window, the tap would end the game early.
    struct Case {
        const char* what;
        const char* opener;
        nlohmann::json close;
    } cases[] = {
        {"Back with the upgrade list open", "Menu/Upgrades", {{"at", 0.8}, {"type", "back"}}},
        {"Back with a chooser open", "Menu/ParkThemes", {{"at", 0.8}, {"type", "back"}}},
        {"a tap above the upgrade list",
         "Menu/Upgrades",
         {{"at", 0.8}, {"type", "press"}, {"x", 0.5}, {"y", 0.97}}},
        {"a tap on the scenery beside a chooser",
         "Menu/RocketSkins",
         {{"at", 0.8}, {"type", "press"}, {"x", 0.5}, {"y", 0.55}}},
    };
    for (const Case& c : cases) {
        // A new home for each case keeps one case's save and settings from reaching the next.
        save::test::TempDir dir;
        const fs::path home = dir.path / "home";
        // The opener is tapped at 0.3 s and the closing event follows at 0.8 s, which leaves half
        // a second for the window to appear.
        nlohmann::json events =
            nlohmann::json::array({{{"at", 0.3}, {"type", "tap"}, {"on", c.opener}}, c.close});
        // Back is complete as a single event, but a press needs a release to count as a tap and to
        // leave no pointer held down.
        if (c.close["type"] == "press") events.push_back({{"at", 0.9}, {"type", "release"}});
        // Waiting from 1.2 s with a 0.5 s timeout, this tap gives up at about 1.7 s, so its
        // warning is logged before the run ends at 2 s.
        events.push_back({{"at", 1.2}, {"type", "tap"}, {"on", "text:QUIT"}, {"timeout", 0.5}});
        writeScript(dir.path / "close.json", events);
        const nlohmann::json r = save::test::runBooster(
            home, "--seconds 2 --script " + save::test::quoted(dir.path / "close.json"));
        ASSERT_TRUE(r.contains("menu")) << c.what << ": " << r.dump();
        EXPECT_EQ(r["menu"]["openWindow"], "none") << c.what;
        EXPECT_EQ(r["logWarnings"], 1) << c.what << ": no quit question was there to tap";
        // Tapping QUIT would have ended the run early and left a shorter game time; 1.99 leaves
        // room for rounding in the sum of frame times.
        EXPECT_GE(r["gameTime"].get<double>(), 1.99) << c.what << ": the game ran on";
    }
}

TEST(MenuSession, ASettingSwitchedWithThePanelOpenIsKeptWhenTheGameCloses) {
    save::test::TempDir dir;
    const fs::path home = dir.path / "home";
    writeScript(dir.path / "switch.json", nlohmann::json::parse(R"([
        {"at": 0.3, "type": "tap", "on": "Settings/SettingsButton"},
        {"at": 0.6, "type": "tap", "on": "text:VIBRATION ON"},
        {"at": 0.9, "type": "tap", "on": "text:CAMERA SHAKE ON"}])"));
    // The run ends at 1.5 s with the panel still open, as a window closed from outside would.
    const nlohmann::json r = save::test::runBooster(home, "--seconds 1.5 --script " +
                                                              save::test::quoted(dir.path / "switch.json"));
    ASSERT_TRUE(r.contains("player")) << r.dump();
    EXPECT_EQ(r["logWarnings"], 0) << "both switches were there to tap";
    std::ifstream in(home / "settings.json");
    // With exceptions turned off, a missing or broken file gives a discarded value, so the next
    // assertion fails with its message instead of the parser throwing.
    const nlohmann::json kept = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(kept.is_object()) << "settings.json was written";
    EXPECT_EQ(kept["vibration"], false);
    EXPECT_EQ(kept["cameraShake"], false);
    // The ghost setting was not tapped and must keep its starting value, which shows that the
    // switches do not affect one another.
    EXPECT_EQ(kept["ghost"], true);
}
