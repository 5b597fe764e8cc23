/*
 * These tests drive the menu's prop screens from template to click: the sliding panel that lists
 * props of one kind, the entries inside it, the buttons that open and close it, and the main menu
 * with its figures and sliders. Templates are built from JSON, cloned by the engine, and then
 * checked through their live components. The fixtures build on each other, so the panel templates
 * and the glitter material made for the panel tests serve the call button tests too. Player,
 * money, record and sound data come from the shared menu fixture and are changed before a screen
 * is made, or while it is open to see what it follows. Where a screen does its work in the frame
 * loop, a frame must run between the change and the check.
 */
#include "MenuFixture.h"

#include "engine/core/Errors.h"
#include "engine/core/Report.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/MaterialContainer.h"
#include "game/flight/FlightControls.h"
#include "game/screens/MainMenu.h"
#include "game/screens/ProViewerCallButton.h"
#include "game/screens/PropButton.h"
#include "game/screens/SlidingPanel.h"

#include <gtest/gtest.h>

#include <locale>

using namespace booster;
using namespace booster::testing;

namespace {

// Supplies a square 100 x 100 entry template and a panel template whose grid each test picks, so
// that the expected cell sizes and positions can be worked out by hand.
class PropPanels : public MenuFixture {
  protected:
    GameObject* entry = nullptr;
    Material* glitter = nullptr;
    MaterialContainer* mats = nullptr;

    void SetUp() override {
        MenuFixture::SetUp();
        glitter = e.assets().create<Material>("GlitterMat");
        mats = e.assets().create<MaterialContainer>("Mats");
        // The name "Glitter" is the lookup key, while "GlitterMat" is only the asset's name. The
        // list is filled before build() runs, and the entry template refers to the container by
        // its asset name as @Mats.
        mats->namedMaterials = {{glitter, "Glitter"}};
        mats->build();
        entry =
            entryTemplate("Entry", 100, 100, nlohmann::json::parse(R"([{"kind": "Image"}, {"kind": "Button"},
                                                        {"kind": "PropButton", "mats": "@Mats"}])"));
    }
    // A panel whose frame is fw x fh; the container starts as large as the frame.
    GameObject* panelTemplate(const std::string& name, Vec2 view, Vec2 content, float space, float fw,
                              float fh) {
        // The sizes are patched in by position afterwards: the panel must stay the second
        // component of the root, and the RectTransform the first of both Frame and Content.
        // Reordering this JSON would send the numbers to the wrong component.
        nlohmann::json tree = nlohmann::json::parse(R"({"components": [
            {"kind": "Image"},
            {"kind": "SlidingPanel", "container": "Frame/Content", "frame": "Frame", "BGImage": ".#Image"}],
            "children": [{"name": "Frame", "components": [
                {"kind": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5]}],
                "children": [{"name": "Content", "components": [
                    {"kind": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5]}]}]}]})");
        tree["name"] = name;
        auto& panel = tree["components"][1];
        panel["ViewMatrix"] = {view.x, view.y};
        panel["ContentMatrix"] = {content.x, content.y};
        panel["SpacePercentage"] = space;
        tree["children"][0]["components"][0]["sizeDelta"] = {fw, fh};
        tree["children"][0]["children"][0]["components"][0]["sizeDelta"] = {fw, fh};
        return e.assets().addTemplate(name, tree, "fixture");
    }
    // Clones the panel and fills it in the same call, so the buttons can be checked without
    // running a frame. The last parameter hides the fixture's helper of the same name inside this
    // body.
    SlidingPanel* open(GameObject* t, const Kind& kind, GameObject* entryTemplate) {
        auto* p = e.instantiate(*t)->getComponent<SlidingPanel>();
        p->CallPropViewer(&kind, entryTemplate);
        return p;
    }
    static RectTransform* rectOf(const Ref<GameObject>& g) { return g->getComponent<RectTransform>(); }
};

} // namespace

// The content matrix asks for 3 columns and leaves the rows at 0, to be derived: 7 props over 3
// columns need 3 rows. A cell is the frame divided by the view matrix, 300 / 3 by 200 / 2, so 100
// x 100, and three rows give a scroll height of 300.
TEST_F(PropPanels, SevenPropsInThreeColumnsMakeThreeRowsFilledFromTheTop) {
    addRocketSkins(5, 2); // seven rocket skins, three earned
    SlidingPanel* p =
        open(panelTemplate("Grid", {3, 2}, {3, 0}, 0, 300, 200), RocketSkin::staticKind(), entry);
    ASSERT_EQ(p->CurrentButtons.size(), 7u);
    EXPECT_EQ(p->ContentMatrix, Vec2(3, 3));
    EXPECT_FLOAT_EQ(p->CellWidth, 100);
    EXPECT_FLOAT_EQ(p->CellHeight, 100);
    // The frame is 200 high, so its top lies 100 above its centre. With a height of 300 the
    // container's bottom falls at 100 - 300 = -200.
    EXPECT_FLOAT_EQ(p->scrollHeight, 300);
    // The container's top stays at the frame's top; it grows downward.
    EXPECT_FLOAT_EQ(p->container->offsetMax().y, 100);
    EXPECT_FLOAT_EQ(p->container->offsetMin().y, -200);
    // The seventh button: column 0 of row 2.
    const RectTransform* seventh = rectOf(p->CurrentButtons[6]);
    // Adding 50, half of the 100-wide entry, turns its lower left corner into its centre. Centres
    // are measured from the middle of the 300 x 300 container: column 0 is at -150 + 50 = -100,
    // and row 2 at 150 - 250 = -100.
    EXPECT_FLOAT_EQ(seventh->offsetMin().x + 50, p->getButtonCenterPoint({0, 2}).x);
    EXPECT_FLOAT_EQ(seventh->offsetMin().y + 50, p->getButtonCenterPoint({0, 2}).y);
    EXPECT_EQ(p->getButtonCenterPoint({0, 2}), Vec2(-100, -100));
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(p->CurrentButtons[i]->getComponent<Button>()->interactable, i < 3)
            << "earned first, enabled";
}

// An entry keeps its template's proportions and takes the largest size that fits the cell less its
// spacing. Here the cell is 100 x 200 and the spacing 0.1, which leaves 90 x 180. At a ratio of
// 2:1 the width of 90 is reached first, giving 90 x 45.
TEST_F(PropPanels, AWideTemplateInATallCellIsLimitedByTheCellWidth) {
    GameObject* wide =
        entryTemplate("WideEntry", 200, 100, nlohmann::json::parse(R"([{"kind": "Image"}, {"kind": "Button"},
                                                               {"kind": "PropButton"}])"));
    SlidingPanel* p =
        open(panelTemplate("Tall", {1, 1}, {1, 0}, 0.1f, 100, 200), RocketSkin::staticKind(), wide);
    ASSERT_EQ(p->CurrentButtons.size(), 2u);
    EXPECT_EQ(p->tempVector2, Vec2(90, 45));
    EXPECT_EQ(rectOf(p->CurrentButtons[0])->rect().size(), Vec2(90, 45));
    // And a tall template in a wide cell by its height.
    GameObject* tall = entryTemplate("TallEntry", 50, 100,
                                     nlohmann::json::parse(R"([{"kind": "Image"}, {"kind": "PropButton"}])"));
    // The cell is 400 x 100, which leaves 360 x 90. At a ratio of 1:2 the height of 90 decides, so
    // the width is 45. The columns are the derived side this time, from a content matrix of 0 x 1.
    SlidingPanel* q =
        open(panelTemplate("Wide", {1, 1}, {0, 1}, 0.1f, 400, 100), RocketSkin::staticKind(), tall);
    EXPECT_EQ(q->tempVector2, Vec2(45, 90));
}

// This entry has no separate mark, so the glitter goes on its own image. The unselected entry must
// have no material at all, and its sprite comes from the prop's visual.
TEST_F(PropPanels, TheSelectedEntryWearsGlitter) {
    SlidingPanel* p =
        open(panelTemplate("Grid", {3, 1}, {0, 1}, 0, 300, 100), RocketSkin::staticKind(), entry);
    ASSERT_EQ(p->CurrentButtons.size(), 2u);
    EXPECT_EQ(p->CurrentButtons[0]->getComponent<Image>()->material.get(), glitter); // RocketBasic
    EXPECT_FALSE(p->CurrentButtons[1]->getComponent<Image>()->material.get());
    EXPECT_EQ(p->CurrentButtons[1]->getComponent<Image>()->sprite.get(), rocketRed->visual.as<Sprite>());
}

TEST_F(PropPanels, AnEntrySaysItsPropsNameWhatWinsItWhileLockedAndMarksTheOneInUse) {
    // The entry's optional parts: a picture, a name, a lock with the goal, a mark for the one in use.
    GameObject* card =
        entryTemplate("Card", 100, 100, nlohmann::json::parse(R"([{"kind": "Image"}, {"kind": "Button"},
            {"kind": "PropButton", "mats": "@Mats", "picture": "Picture#Image", "NameText": "Name#Text",
             "Lock": "Lock", "GoalText": "Lock/Goal#Text", "SelectedMark": "Mark"}])"),
                      nlohmann::json::parse(R"([{"name": "Picture", "components": [{"kind": "Image"}]},
            {"name": "Name", "components": [{"kind": "Text"}]},
            {"name": "Lock", "children": [{"name": "Goal", "components": [{"kind": "Text"}]}]},
            {"name": "Mark", "components": [{"kind": "Image"}]}])"));
    addRocketSkins(1, 0); // RocketExtra0, won at 1000 m
    SlidingPanel* p =
        open(panelTemplate("Grid", {3, 1}, {0, 1}, 0, 300, 100), RocketSkin::staticKind(), card);
    ASSERT_EQ(p->CurrentButtons.size(), 3u); // RocketBasic (earned, selected), RocketRed, RocketExtra0
    // One row per entry in the panel's order. An earned prop has an empty goal as well as a hidden
    // lock, and a target of 1000 is shortened to 1.0K while 300 is written out.
    struct Expect {
        const char* name;
        bool locked, selected;
        const char* goal;
    } expected[] = {{"BASIC", false, true, ""},
                    {"RED", true, false, "WON AT\n300 M"},
                    {"EXTRA0", true, false, "WON AT\n1.0K M"}};
    // Finds a part by its path below the entry. The path must exist in the card template, because
    // the result is dereferenced at once. It returns the object rather than a component, since
    // Lock has no component of its own and is checked by its active state.
    auto part = [](GameObject& entry, const char* path) {
        return &entry.transform().find(path)->gameObject();
    };
    for (std::size_t i = 0; i < 3; ++i) {
        GameObject& entry = *p->CurrentButtons[i];
        const Expect& x = expected[i];
        EXPECT_EQ(part(entry, "Name")->getComponent<Text>()->text, x.name);
        EXPECT_EQ(part(entry, "Lock")->activeSelf(), x.locked) << x.name;
        EXPECT_EQ(part(entry, "Lock/Goal")->getComponent<Text>()->text, x.goal);
        EXPECT_EQ(part(entry, "Mark")->activeSelf(), x.selected) << x.name;
        EXPECT_EQ(part(entry, "Mark")->getComponent<Image>()->material.get(), x.selected ? glitter : nullptr)
            << x.name << ": the glitter goes on the mark";
        EXPECT_FALSE(entry.getComponent<Image>()->material.get())
            << x.name << ": the card itself stays plain";
    }
    EXPECT_EQ(part(*p->CurrentButtons[1], "Picture")->getComponent<Image>()->sprite.get(),
              rocketRed->visual.as<Sprite>());
}

// Only a leading kind word is dropped, and the rest is split at capitals and underscores.
// LaunchpadTheme_Candy therefore loses Launchpad but keeps THEME. A name without a kind word stays
// whole, and an empty one stays empty.
TEST(PropButtonNames, TheWordsAfterTheKindsInCapitals) {
    const std::pair<const char*, const char*> cases[] = {{"RocketClassic", "CLASSIC"},
                                                         {"BoosterBlueFlame", "BLUE FLAME"},
                                                         {"PadGold", "GOLD"},
                                                         {"ParkSnow", "SNOW"},
                                                         {"LaunchpadTheme_Candy", "THEME CANDY"},
                                                         {"Plain", "PLAIN"},
                                                         {"", ""}};
    for (const auto& [asset, shown] : cases)
        EXPECT_EQ(PropButton::viewName(asset), shown) << asset;
}

namespace {

// Three call buttons, one each for rockets, pads and parks, share one panel template and one entry
// template. The open panel is reached through the engine rather than through a button, which lets
// one button replace or close what another opened.
class PropMenuButtons : public PropPanels {
  protected:
    GameObject* panel = nullptr;
    ProViewerCallButton* rockets = nullptr;
    ProViewerCallButton* pads = nullptr;
    ProViewerCallButton* parks = nullptr;

    void SetUp() override {
        PropPanels::SetUp();
        panel = panelTemplate("Panel", {3, 1}, {0, 1}, 0.1f, 300, 100);
        rockets = button("Rockets", rocketRed);
        pads = button("Pads", padGold);
        parks = button("Parks", parkSnow);
        player->_Data_SelectedProps.emplace_back(nullptr); // a slot for the pad theme, filled below
        player->_Data_SelectedProps.back() = padGold;
        // The buttons take over the selected prop of their kind in their first frame, so the
        // selections have to be in place before it. Every test below starts after that step.
        frame();
    }
    ProViewerCallButton* button(const char* name, PropBase* example) {
        GameObject* g = e.createGameObject(name);
        g->addComponent<Image>();
        g->addComponent<Button>();
        auto* b = g->addComponent<ProViewerCallButton>();
        b->prop = example;
        b->PropSelector = panel;
        b->ListButtonPrefab = entry;
        return b;
    }
    // Returns null both when no panel was opened and when the last one has been destroyed but is
    // still referenced. Tests can therefore ask directly after a click, without running a frame.
    SlidingPanel* openPanel() {
        GameObject* g = ProViewerCallButton::PropSelectorInstance(e).get();
        return g && !g->destroyed() ? g->getComponent<SlidingPanel>() : nullptr;
    }
};

} // namespace

// The button was given rocketRed only as an example of its kind. Finding rocketBasic here shows
// that the example was replaced by the player's actual selection.
TEST_F(PropMenuButtons, TheFirstFrameTakesTheSelectedPropOfTheExamplesKind) {
    EXPECT_EQ(rockets->PropType, &RocketSkin::staticKind());
    EXPECT_EQ(rockets->prop.get(), rocketBasic);
}

TEST_F(PropMenuButtons, PressingMarksSeenAndTogglesOrReplacesThePanel) {
    player->_Data_EarnedProps.emplace_back(rocketRed);
    // Cleared first, so that the check after the click can only pass if the press itself marked
    // the prop as seen.
    rocketRed->seen = false;
    rockets->onClick();
    EXPECT_TRUE(rocketRed->seen);
    ASSERT_TRUE(openPanel());
    EXPECT_EQ(openPanel()->ListedObjectType, &RocketSkin::staticKind());
    EXPECT_EQ(ProViewerCallButton::openKind(e), &RocketSkin::staticKind());

    parks->onClick(); // another kind replaces it
    ASSERT_TRUE(openPanel());
    EXPECT_EQ(openPanel()->ListedObjectType, &ParkTheme::staticKind());
    // Gives the replaced panel a frame to go away before the scene is searched, so the count
    // covers what remains after the switch.
    frame();
    std::vector<SlidingPanel*> panels;
    e.findObjectsOfType(panels);
    EXPECT_EQ(panels.size(), 1u) << "at most one panel";

    parks->onClick(); // the same kind closes it
    EXPECT_FALSE(openPanel());
    EXPECT_EQ(ProViewerCallButton::openKind(e), nullptr);
}

// RocketRed is earned before the panel opens, so its entry is listed as available. The save count
// is read after opening, which leaves exactly one save to be accounted for by the choice.
TEST_F(PropMenuButtons, AChoiceSelectsSavesAppliesAndCloses) {
    player->_Data_EarnedProps.emplace_back(rocketRed);
    rockets->onClick();
    const int savesBefore = saves;
    openPanel()->CurrentButtons[1]->getComponent<PropButton>()->defaultButtonClick(); // RocketRed
    EXPECT_EQ(player->getSelectedPropOfType(RocketSkin::staticKind()), rocketRed);
    EXPECT_EQ(rockets->prop.get(), rocketRed);
    EXPECT_EQ(saves, savesBefore + 1);
    EXPECT_FALSE(openPanel());
    EXPECT_EQ(rockets->propImage.get(), nullptr); // this fixture's button shows no picture
}

// Reloading a pad theme throws NotImplementedError, as the last check shows, yet choosing one must
// not pass that on to the caller. The selection, the save and the closing of the panel all have to
// happen regardless. The choice is made by asset name, as an entry would report it.
TEST_F(PropMenuButtons, ALaunchPadChoiceStandsAndClosesThoughItCannotBeAppliedNow) {
    auto* padPlain = prop<LaunchpadTheme>("PadPlain", 0);
    player->_Data_Props.emplace_back(padPlain);
    player->_Data_EarnedProps.emplace_back(padPlain);
    player->_Data_EarnedProps.emplace_back(padGold);
    pads->onClick();
    ASSERT_TRUE(openPanel());
    const int savesBefore = saves;
    EXPECT_NO_THROW(pads->onSelectedChanged("PadPlain"));
    EXPECT_EQ(player->getSelectedPropOfType(LaunchpadTheme::staticKind()), padPlain);
    EXPECT_EQ(saves, savesBefore + 1);
    EXPECT_FALSE(openPanel()) << "the panel closes after a valid choice";
    EXPECT_THROW(padPlain->reload(nullptr, nullptr), NotImplementedError) << "a direct reload still refuses";
}

// RocketRed is not earned here, so its entry is listed but refuses the press, and the selection
// must stay on rocketBasic.
TEST_F(PropMenuButtons, UnearnedEntriesAreDisabled) {
    rockets->onClick();
    ASSERT_TRUE(openPanel());
    ASSERT_EQ(openPanel()->CurrentButtons.size(), 2u);
    auto* red = openPanel()->CurrentButtons[1]->getComponent<Button>();
    EXPECT_FALSE(red->interactable);
    EXPECT_FALSE(red->press()) << "a disabled button takes no click";
    EXPECT_EQ(player->getSelectedPropOfType(RocketSkin::staticKind()), rocketBasic);
}

TEST_F(PropMenuButtons, AnAnimatedEntryChangesItsPictureEveryHalfSecondAtSpeedTwo) {
    Sprite* frames[3] = {e.assets().create<Sprite>("F0"), e.assets().create<Sprite>("F1"),
                         e.assets().create<Sprite>("F2")};
    for (Sprite* f : frames)
        rocketBasic->animatingVisuals.emplace_back(f);
    GameObject* animated = entryTemplate("Animated", 100, 100, nlohmann::json::parse(R"([{"kind": "Image"},
        {"kind": "Button"}, {"kind": "PropButtonAnimated", "AnimationSpeed": 2}])"));
    GameObject* clone = e.instantiate(*animated);
    auto* b = clone->getComponent<PropButtonAnimated>();
    b->setButtonClient("RocketBasic", player);
    Image* img = clone->getComponent<Image>();
    std::vector<Sprite*> shown;
    for (int i = 0; i < 120; ++i) { // two seconds
        frame();
        // Records a picture only when it differs from the last one, so the list holds the sequence
        // of changes and not 120 samples. The fourth item is F0 again, which proves the wrap, and
        // a change at 2.0 s would already lie beyond the loop.
        if (shown.empty() || shown.back() != img->sprite.get()) shown.push_back(img->sprite.get());
    }
    // 0, 0.5, 1.0, 1.5 s: four changes, wrapping after the third frame.
    const std::vector<Sprite*> expected = {frames[0], frames[1], frames[2], frames[0]};
    EXPECT_EQ(shown, expected);
}

namespace {

// Holds the menu and its parts. SetUp does not build the menu; each test calls make() itself, so
// that it can first set the values the menu reads when it appears.
class Menu : public MenuFixture {
  protected:
    MainMenu* menu = nullptr;
    Text *moneyText = nullptr, *distanceText = nullptr, *speedText = nullptr;
    Slider *music = nullptr, *sfx = nullptr;
    Image* prize = nullptr;

    // Both sliders are wired to the SoundOptions asset through their value events, and the Dynamic
    // argument passes on the slider's current value. That wiring is what lets a slider change
    // reach the sound settings in the tests.
    void make() {
        GameObject* t = e.assets().addTemplate("MenuCanvas", nlohmann::json::parse(R"({"name": "MenuCanvas",
            "components": [{"kind": "MainMenu", "MoneyText": "Money", "MaxDistanceText": "Distance",
                            "MaxSpeedText": "Speed", "NextPrizeImg": "Prize", "music": "Music", "sfx": "Sfx"}],
            "children": [{"name": "Money", "components": [{"kind": "Text"}]},
                         {"name": "Distance", "components": [{"kind": "Text"}]},
                         {"name": "Speed", "components": [{"kind": "Text"}]},
                         {"name": "Prize", "components": [{"kind": "Image"}]},
                         {"name": "Music", "components": [{"kind": "Slider", "onValueChanged": [
                             {"target": "@SoundOptions", "method": "setMusic", "argument": "Dynamic"}]}]},
                         {"name": "Sfx", "components": [{"kind": "Slider", "onValueChanged": [
                             {"target": "@SoundOptions", "method": "setSFX", "argument": "Dynamic"}]}]}]})"),
                                               "fixture");
        menu = e.instantiate(*t)->getComponent<MainMenu>();
        moneyText = menu->MoneyText.get();
        distanceText = menu->MaxDistanceText.get();
        speedText = menu->MaxSpeedText.get();
        prize = menu->NextPrizeImg.get();
        music = menu->music.get();
        sfx = menu->sfx.get();
    }
};

} // namespace

TEST_F(Menu, ShowsMoneyRecordsPrizeAndVolumesAndFollowsOnlyTheMoney) {
    // The expected texts use a point as the decimal sign, so the global locale is fixed before any
    // number is formatted.
    std::locale::global(std::locale::classic());
    money->setValue(1234.5f);
    record->setValue(1500);
    maxVelocity->setValue(25); // 25 units/s: 90 000 M/H
    sound->SFXMultiplier = 0.25f;
    sound->MusicMultiplier = 0.75f;
    make();
    // 1234.5 is shown as 1235: a half is rounded up, where rounding to the even neighbour would
    // give 1234.
    EXPECT_EQ(moneyText->text, "1235");
    EXPECT_EQ(distanceText->text, "1.5KM");
    EXPECT_EQ(speedText->text, "90.0KM/H");
    EXPECT_FLOAT_EQ(sfx->value(), 0.25f);
    EXPECT_FLOAT_EQ(music->value(), 0.75f);
    // The next prize: the unearned prop with the lowest target.
    EXPECT_EQ(prize->sprite.get(), boosterBlue->visual.as<Sprite>());

    record->setValue(3000); // a record alone redraws nothing
    EXPECT_EQ(distanceText->text, "1.5KM");
    money->setValue(100); // spending redraws at once, the records with it
    EXPECT_EQ(moneyText->text, "100");
    EXPECT_EQ(distanceText->text, "3.0KM");

    music->setValue(0.4f); // a drag of the slider
    sfx->setValue(0.1f);
    EXPECT_FLOAT_EQ(sound->MusicMultiplier, 0.4f);
    EXPECT_FLOAT_EQ(sound->SFXMultiplier, 0.1f);

    // The count is taken just before the menu is destroyed, and immediate destruction makes the
    // drop visible on the next line. Exactly one subscription must go, because the menu follows
    // money alone and other listeners have to stay.
    const std::size_t subscribed = money->subscriberCount();
    e.destroyImmediate(&menu->gameObject());
    EXPECT_EQ(money->subscriberCount(), subscribed - 1);
    money->setValue(5); // reaches no removed menu
}

TEST_F(Menu, TheMenuSectionReportsMoneyGlowAndOpenWindow) {
    make();
    const nlohmann::json r = ReportSections::of(e).collect()["menu"];
    EXPECT_EQ(r["money"], "0");
    EXPECT_EQ(r["upgradeGlow"], "none");
    EXPECT_EQ(r["openWindow"], "none");
}

// The scenery object must switch off the flight controls of whichever rocket is the player's main
// object, so that the rocket in the menu cannot be flown. It has to do so again after a reload,
// since the new clone starts from the template.
TEST_F(Menu, TheMenusRocketIsSceneryAfterEveryClone) {
    GameObject* rocket =
        e.assets().addTemplate("FlyingRocket",
                               {{"name", "FlyingRocket"},
                                {"components", {{{"kind", "Rigidbody"}}, {{"kind", "PlayerControlsTest"}}}}},
                               "fixture");
    rocketBasic->prefab = rocket;
    e.createGameObject("Scenery")->addComponent<MenuScenery>();
    player->loadPlayer();
    frame();
    auto* controls = player->getMainObject()->getComponent<FlightControls>();
    ASSERT_TRUE(controls);
    EXPECT_FALSE(controls->enabled());
    player->reloadPlayer(); // a skin choice clones the rocket anew
    frame();
    // Fetched anew because the reload replaced the rocket; the earlier pointer belongs to the
    // previous clone and says nothing about this one.
    controls = player->getMainObject()->getComponent<FlightControls>();
    ASSERT_TRUE(controls);
    EXPECT_FALSE(controls->enabled());
}
