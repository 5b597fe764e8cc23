#include "MenuFixture.h"
#include "game/core/save/SavedProgress.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/MaterialContainer.h"
#include "game/screens/Analytics.h"
#include "game/screens/AttributeUpgradeButton.h"
#include "game/screens/AttributesViewerCallButton.h"
#include "game/screens/SlidingListViewer.h"

#include <gtest/gtest.h>

#include <locale>

using namespace booster;
using namespace booster::testing;

// The K depends on the cost before rounding: 999.6 is below 1000, so it becomes "1000." and not
// "1.0K". One decimal is kept for small thousands (1500 gives "1.5K") and dropped when the rounded
// number has two digits or more, so 9999 gives "10K". Costs below 1000 end in a point, even zero.
TEST(AttributeUpgradeButtonText, CostTextKeepsAboutFourCharactersBeforeTheK) {
    std::locale::global(std::locale::classic());
    const struct {
        float cost;
        const char* text;
    } table[] = {{250, "250."}, {999.6f, "1000."}, {1000, "1.0K"},   {1500, "1.5K"},
                 {9999, "10K"}, {12345, "12K"},    {123456, "123K"}, {0, "0."}};
    for (const auto& row : table)
        EXPECT_EQ(AttributeUpgradeButton::costText(row.cost), row.text) << row.cost;
}

namespace {

// Builds single upgrade buttons from one template. Every button made in a test shares the same
// player, money and ad service, so a change to one of these can redraw all of them.
class UpgradeButtons : public MenuFixture {
  protected:
    Sprite* coin = nullptr;
    Sprite* video = nullptr;
    GameObject* buttonTemplate = nullptr;

    void SetUp() override {
        MenuFixture::SetUp();
        coin = e.assets().create<Sprite>("Coin");
        video = e.assets().create<Sprite>("Video");
        // In the references, the part before # names a child object, with a dot for the button's
        // own object, and the part after it names the component. An @ refers to an asset by name,
        // here the two sprites created just above. The child names in the second JSON list must
        // match the ones used in the first.
        buttonTemplate = entryTemplate("UpgradeButton", 400, 100, nlohmann::json::parse(R"([
            {"kind": "Image"}, {"kind": "Button"},
            {"kind": "AttributeUpgradeButton", "BtnImage": ".#Image", "CostText": "Cost#Text", "NameText": "Name#Text",
             "LVL": "Level#Text", "coinI": "Pay#Image", "icon": "Icon#Image", "Coin": "@Coin", "Video": "@Video"}])"),
                                       nlohmann::json::parse(R"([
            {"name": "Cost", "components": [{"kind": "RectTransform"}, {"kind": "Text"}]},
            {"name": "Name", "components": [{"kind": "RectTransform"}, {"kind": "Text"}]},
            {"name": "Level", "components": [{"kind": "RectTransform"}, {"kind": "Text"}]},
            {"name": "Pay", "components": [{"kind": "RectTransform"}, {"kind": "Image"}]},
            {"name": "Icon", "components": [{"kind": "RectTransform"}, {"kind": "Image"}]}])"));
    }

    // A button for `attribute` as the list window makes it, after its first frame.
    AttributeUpgradeButton* make(Upgradableproperty* attribute) {
        GameObject* g = e.instantiate(*buttonTemplate);
        auto* b = g->getComponent<AttributeUpgradeButton>();
        // The button is bound by the attribute's asset name, and before the frame, so its first
        // frame already has an attribute and a player to draw.
        b->setButtonClient(attribute->name(), player);
        frame();
        return b;
    }
    std::string cost(AttributeUpgradeButton* b) { return b->CostText->text; }
    bool interactable(AttributeUpgradeButton* b) { return b->getComponent<Button>()->interactable; }
};

} // namespace

// With enough money the button shows the price, the coin and the Upgrade colour. When money is
// short it offers a video if one is ready, and otherwise shows the price again, greyed out and not
// clickable. A money change redraws by itself, while after a change of ads.ready the test has to
// call renderButton.
TEST_F(UpgradeButtons, ThreeStatesFollowMoneyAndVideoReadiness) {
    std::locale::global(std::locale::classic());
    const float price = power->calculateNextUpgradeCost();
    money->setValue(price); // exactly the price is affordable
    AttributeUpgradeButton* b = make(power);
    EXPECT_TRUE(interactable(b));
    EXPECT_EQ(cost(b), AttributeUpgradeButton::costText(price));
    EXPECT_EQ(b->coinI->sprite.get(), coin);
    EXPECT_EQ(b->BtnImage->color, b->Upgrade);
    EXPECT_EQ(b->LVL->text, "1");

    // One below the price is already too little, so together with the check above this pins the
    // limit to "at least the price".
    money->setValue(price - 1); // the money change redraws: short, and a video is ready
    EXPECT_EQ(cost(b), "Watch");
    EXPECT_TRUE(interactable(b));
    EXPECT_EQ(b->coinI->sprite.get(), video);
    EXPECT_EQ(b->BtnImage->color, b->Buy);

    services->ads.ready = false;
    b->renderButton();
    EXPECT_FALSE(interactable(b));
    EXPECT_EQ(cost(b), AttributeUpgradeButton::costText(price));
    EXPECT_EQ(b->BtnImage->color, AttributeUpgradeButton::kDisabledTint);
    EXPECT_EQ(b->coinI->sprite.get(), video) << "the payment icon is left as it was";

    services->ads.ready = true;
    b->renderButton();
    EXPECT_TRUE(interactable(b));
    EXPECT_EQ(cost(b), "Watch");
}

TEST_F(UpgradeButtons, PaidUpgradeSpendsThePriceSavesOnceWhenWholeAndReportsTheNewValue) {
    countAndWriteSaves();
    // Every button listens to the money; the kinds pay before or after they raise (BoosterPower and
    // BoosterTank pay first), so a save made on the money change would hold the old level.
    Upgradableproperty* attributes[] = {air, power, tankAttr, pad};
    std::vector<AttributeUpgradeButton*> buttons;
    for (Upgradableproperty* a : attributes)
        buttons.push_back(make(a));
    for (std::size_t i = 0; i < 4; ++i) {
        Upgradableproperty* a = attributes[i];
        SCOPED_TRACE(a->name());
        // Refilled for each attribute, and before savesBefore is read, so nothing this change sets
        // off is counted for the click.
        money->setValue(1000);
        std::vector<std::string> clicked;
        buttons[i]->OnItemButtonClicked.add([&](const std::string& n) { clicked.push_back(n); });
        services->analytics.events.clear();
        // Read before the click, so that it is the price of the step being bought and not of the
        // one after it.
        const float price = a->calculateNextUpgradeCost();
        const int savesBefore = saves;
        buttons[i]->onclick();
        EXPECT_EQ(a->UpgradeStep, 2);
        EXPECT_FLOAT_EQ(money->value(), 1000 - price);
        // All four buttons hear the money change, yet the purchase may be saved only once.
        EXPECT_EQ(saves, savesBefore + 1);
        const test::SavedProgress saved = test::readSaved(e.persistentDataPath());
        EXPECT_EQ(saved.step(a->name()), 2);
        EXPECT_EQ(saved.money(), 1000 - price);
        ASSERT_EQ(services->analytics.events.size(), 1u);
        // currentValue is read after the click, so the event has to carry the raised value and not
        // the one the player had before.
        EXPECT_EQ(services->analytics.events[0],
                  "InGameMoney_" + a->name() + "_" + screens::generalNumber(a->currentValue));
        EXPECT_EQ(clicked, std::vector<std::string>{a->name()});
        EXPECT_EQ(buttons[i]->LVL->text, "2");
    }
    EXPECT_TRUE(services->ads.shows.empty());
}

// onclick only asks for a video; the outcome comes later, when deliver() passes a result back. A
// skipped video leaves the step at 1 but is still followed by a save. A finished one raises the
// step to 2, leaves the 10 coins untouched and sends an event.
TEST_F(UpgradeButtons, VideoUpgradesForFreeWhenFinishedAndSavesOnEveryResult) {
    countAndWriteSaves();
    // Less than either upgrade costs, so a click leads to a video and not to a payment.
    money->setValue(10);
    AttributeUpgradeButton* b = make(tankAttr);
    AttributeUpgradeButton* other = make(air);
    ASSERT_EQ(cost(b), "Watch");

    b->onclick();
    ASSERT_EQ(services->ads.shows.size(), 1u);
    // Taken after the click, so only saves made by the delivered result are counted.
    int savesBefore = saves;
    services->ads.deliver(ShowResult::Skipped);
    EXPECT_EQ(tankAttr->UpgradeStep, 1);
    EXPECT_EQ(saves, savesBefore + 1);
    EXPECT_TRUE(services->analytics.events.empty());

    b->onclick();
    savesBefore = saves;
    services->ads.ready = false; // the re-render of every button sees the new readiness
    services->ads.deliver(ShowResult::Finished);
    EXPECT_EQ(tankAttr->UpgradeStep, 2);
    EXPECT_FLOAT_EQ(money->value(), 10);
    EXPECT_EQ(saves, savesBefore + 1);
    EXPECT_EQ(test::readSaved(e.persistentDataPath()).step("BoosterTank"), 2);
    // The list was never cleared, so it also shows that the skipped video sent nothing.
    EXPECT_EQ(services->analytics.events, std::vector<std::string>{"Rewarded_BoosterTank_4"});
    EXPECT_FALSE(interactable(other)) << "renderButtons redraws every upgrade button";
}

TEST_F(UpgradeButtons, ARemovedButtonNoLongerHearsTheMoney) {
    // Compared as a difference, so listeners that were there before the button do not matter.
    const std::size_t before = money->subscriberCount();
    AttributeUpgradeButton* b = make(power);
    EXPECT_EQ(money->subscriberCount(), before + 1);
    e.destroy(&b->gameObject());
    // The destruction takes effect with the frame; only then is the subscription expected to be
    // gone.
    frame();
    EXPECT_EQ(money->subscriberCount(), before);
    money->setValue(5000); // nothing left to call
}

namespace {

// Opens list windows of a given size over any asset kind, with one plain entry template of 100 by
// 50. That 2:1 shape is what the layout tests work their button sizes out from.
class ListWindows : public MenuFixture {
  protected:
    GameObject* entry = nullptr;
    void SetUp() override {
        MenuFixture::SetUp();
        entry = entryTemplate(
            "Entry", 100, 50,
            nlohmann::json::parse(R"([{"kind": "Image"}, {"kind": "Button"}, {"kind": "PropButton"}])"));
    }
    // Takes the JSON by value because it adds the component kind to it; callers give only the
    // fields they care about. CallPropViewer fills the window at once, so CurrentButtons can be
    // read on return without running a frame.
    SlidingListViewer* open(nlohmann::json window, float w, float h, const Kind& listed) {
        window["kind"] = "SlidingListViewer";
        // The counter gives each window template its own name, so one test can open several.
        GameObject* t = windowTemplate("Window" + std::to_string(++m_windows), window, w, h);
        auto* v = e.instantiate(*t)->getComponent<SlidingListViewer>();
        v->CallPropViewer(&listed, entry, nullptr);
        return v;
    }
    static RectTransform* rectOf(const Ref<GameObject>& g) { return g->getComponent<RectTransform>(); }

  private:
    int m_windows = 0;
};

} // namespace

// Being earned outranks everything else in the order: RocketExtra0 stands before RocketRed because
// only the former is earned. The two earned skins take indices 0 and 1, which is why i < 2 marks
// the clickable ones.
TEST_F(ListWindows, APropKindListsEarnedFirstAndEnabledThenTheRestDisabled) {
    addRocketSkins(3, 1); // earned: RocketBasic, RocketExtra0; not: RocketRed, RocketExtra1, RocketExtra2
    SlidingListViewer* v = open({{"ItemPerRow", 1}}, 400, 300, RocketSkin::staticKind());
    ASSERT_EQ(v->CurrentButtons.size(), 5u);
    const char* names[] = {"RocketBasic", "RocketExtra0", "RocketRed", "RocketExtra1", "RocketExtra2"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(v->ItemsAll[i]->name(), names[i]);
        EXPECT_EQ(v->CurrentButtons[i]->getComponent<Button>()->interactable, i < 2) << names[i];
    }
    EXPECT_EQ(v->ButtonCount, 5);
}

TEST_F(ListWindows, AVerticalWindowOfFiveWithTwoPerRowIsThreeRowsHigh) {
    SlidingListViewer* v = open({{"wtype", "Verticle"},
                                 {"ItemPerRow", 2},
                                 {"VerticlespacePercentage", 0},
                                 {"HorizontalSpacePercentage", 0}},
                                400, 300, Upgradableproperty::staticKind());
    ASSERT_EQ(v->CurrentButtons.size(), 4u) << "the four attributes, all enabled";
    for (auto& b : v->CurrentButtons)
        EXPECT_TRUE(b->getComponent<Button>()->interactable);
    // Three extra skins join the two that exist already, all of them earned, which makes five.
    addRocketSkins(3, 3);
    SlidingListViewer* five = open({{"wtype", "Verticle"},
                                    {"ItemPerRow", 2},
                                    {"VerticlespacePercentage", 0},
                                    {"HorizontalSpacePercentage", 0}},
                                   400, 300, RocketSkin::staticKind());
    ASSERT_EQ(five->CurrentButtons.size(), 5u);
    // Two per row in a width of 400 gives 200 each, and the 2:1 shape then gives a height of 100.
    // Five entries need three rows, the last one half full, so the container is 3 * 100 = 300
    // high.
    EXPECT_FLOAT_EQ(five->buttonWidth, 200);
    EXPECT_FLOAT_EQ(five->buttonheight, 100); // the template's 2:1 kept
    EXPECT_FLOAT_EQ(five->container->rect().height, 300);
    EXPECT_FLOAT_EQ(five->spaceV, 1); // 0 % of the height over two complete rows, plus one
    // The fifth entry starts row 2 at the left.
    const RectTransform* last = rectOf(five->CurrentButtons[4]);
    // Index 4 is row 4 / 2 = 2, column 4 % 2 = 0. Measured from the container's middle, the left
    // edge is -400 / 2 = -200 and the right edge -200 + 200 = 0. The bottom is 150 - 3 * 100 =
    // -150, and the top is half a unit short of -150 + 100.
    EXPECT_FLOAT_EQ(last->offsetMin().x, -200);
    EXPECT_FLOAT_EQ(last->offsetMin().y, -150);
    EXPECT_FLOAT_EQ(last->offsetMax().x, 0);
    EXPECT_FLOAT_EQ(last->offsetMax().y, -50.5f);
}

TEST_F(ListWindows, HorizontalSpacingGrowsWithTheEntryIndex) {
    addRocketSkins(2, 2); // four rocket skins
    SlidingListViewer* v = open({{"wtype", "Horizontal"},
                                 {"ItemPerRow", 2},
                                 {"VerticlespacePercentage", 0.5},
                                 {"HorizontalSpacePercentage", 0}},
                                400, 200, RocketSkin::staticKind());
    ASSERT_EQ(v->CurrentButtons.size(), 4u);
    // In a horizontal window ItemPerRow divides the height: 200 / 2 = 100, and the 2:1 shape gives
    // a width of 200. Four entries, two to a column, fill two columns, so the scroll width is 2 *
    // 200 = 400.
    EXPECT_FLOAT_EQ(v->buttonheight, 100);
    EXPECT_FLOAT_EQ(v->buttonWidth, 200);
    EXPECT_FLOAT_EQ(v->scrollwidth, 400); // two columns
    const float W = v->container->rect().width, H = v->container->rect().height;
    // Entries 0 and 1 share column 0, yet entry 1 sits 0.5 spaceH further right.
    const float x0 = rectOf(v->CurrentButtons[0])->offsetMin().x,
                x1 = rectOf(v->CurrentButtons[1])->offsetMin().x;
    EXPECT_FLOAT_EQ(x1 - x0, 0.5f * v->spaceH);
    // The spacing added to the left edge at -0.5 W is 0.5 spaceH times the index plus one: once
    // for entry 0, twice for entry 1.
    EXPECT_FLOAT_EQ(x0, 0.5f * v->spaceH - 0.5f * W);
    EXPECT_FLOAT_EQ(rectOf(v->CurrentButtons[1])->offsetMin().y, -0.5f * H - 100);
}

// With singleClick a tap on an entry reaches the window's listeners immediately. Without it the
// window only remembers the tap, a later one replaces an earlier one, and onSelectionApplied
// reports the last.
TEST_F(ListWindows, TapsChooseAtOnceOrWaitForTheApplyControl) {
    std::vector<std::string> chosen;
    SlidingListViewer* now =
        open({{"ItemPerRow", 1}, {"singleClick", true}}, 400, 300, RocketSkin::staticKind());
    now->onSelectedItemChanged.add([&](const std::string& n) { chosen.push_back(n); });
    now->CurrentButtons[0]->getComponent<ListButton>()->itemClicked("RocketBasic");
    EXPECT_EQ(chosen, std::vector<std::string>{"RocketBasic"});

    chosen.clear();
    SlidingListViewer* later =
        open({{"ItemPerRow", 1}, {"singleClick", false}}, 400, 300, RocketSkin::staticKind());
    later->onSelectedItemChanged.add([&](const std::string& n) { chosen.push_back(n); });
    later->onItemClick("RocketBasic");
    later->onItemClick("RocketRed");
    EXPECT_TRUE(chosen.empty());
    later->onSelectionApplied();
    EXPECT_EQ(chosen, std::vector<std::string>{"RocketRed"});
}

TEST_F(ListWindows, ARemovedWindowTakesItsButtons) {
    SlidingListViewer* v = open({{"ItemPerRow", 1}}, 400, 300, Upgradableproperty::staticKind());
    // A copy of the references, because the window's own list must not be read once the window is
    // destroyed. A Ref whose object is gone tests false.
    std::vector<Ref<GameObject>> objects = v->CurrentButtons;
    for (auto& g : objects)
        EXPECT_EQ(g->getComponent<ListButton>()->OnItemButtonClicked.size(), 1u);
    e.destroy(&v->gameObject());
    frame();
    for (auto& g : objects)
        EXPECT_FALSE(g);
}

namespace {

// Adds the menu button to the list fixture, with a window template to open, the plain entry
// template and two materials looked up by name for the strong and the low glow.
class UpgradeMenuButton : public ListWindows {
  protected:
    AttributesViewerCallButton* button = nullptr;
    Material *strong = nullptr, *low = nullptr;
    void SetUp() override {
        ListWindows::SetUp();
        strong = e.assets().create<Material>("StrongMat");
        low = e.assets().create<Material>("LowMat");
        auto* mats = e.assets().create<MaterialContainer>("Mats");
        mats->namedMaterials = {{strong, "ButtonFireStrong"}, {low, "ButtonFireLow"}};
        mats->build();
        GameObject* window =
            windowTemplate("UpgradeWindow", {{"kind", "SlidingListViewer"}, {"ItemPerRow", 1}}, 400, 400);
        GameObject* g = e.createGameObject("Upgrades");
        g->addComponent<Image>();
        button = g->addComponent<AttributesViewerCallButton>();
        button->ListViewer = window;
        button->ListButtonPrefab = entry;
        // No frame is run here, so a test can still set the money before the button draws for the
        // first time.
        button->materials = mats;
    }
};

} // namespace

// What a click does depends on the window kept in ListViewerInstance for this engine: with none it
// opens one, otherwise it removes the one that is open.
TEST_F(UpgradeMenuButton, ClickingTwiceOpensAndClosesTheList) {
    frame();
    button->onClick();
    // Kept as a copy to show that the window object itself goes away, and not just the entry that
    // points to it.
    const Ref<GameObject> opened = AttributesViewerCallButton::ListViewerInstance(e);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->getComponent<SlidingListViewer>()->CurrentButtons.size(), 4u);
    button->onClick();
    frame();
    EXPECT_FALSE(AttributesViewerCallButton::ListViewerInstance(e).get());
    EXPECT_FALSE(opened) << "removed";
    button->onClick();
    EXPECT_TRUE(AttributesViewerCallButton::ListViewerInstance(e).get()) << "a third click opens it again";
}

TEST_F(UpgradeMenuButton, GlowTurnsFromStrongToLowAfterTheLastAffordableUpgrade) {
    EXPECT_EQ(button->glowName(), "none");
    // Exactly the price of one upgrade counts as affordable, which is enough for the strong glow.
    money->setValue(power->calculateNextUpgradeCost());
    frame(); // first frame: renders
    EXPECT_EQ(button->glowName(), "strong");
    EXPECT_TRUE(button->isWarningUp);
    // The strong material also gets a seed, which must lie between 0 and 3599 inclusive.
    const float seed = strong->getFloat("_RandomIteration");
    EXPECT_GE(seed, 0);
    EXPECT_LE(seed, 3599);
    // The upgrade is made on the attribute directly, with no list open, so the next line tells the
    // button about it by hand.
    power->upgrade(false); // spends it all: nothing is affordable any more
    button->onSelectedChanged("BoosterPower");
    EXPECT_EQ(button->glowName(), "low");
    money->setValue(1e6f);
    button->renderButton();
    EXPECT_EQ(button->glowName(), "low") << "the strong glow is applied once";
}
