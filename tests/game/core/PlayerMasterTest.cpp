/*
 * Checks how the player finds its variables, attributes and props by name or by class, swaps a
 * selected prop and tracks which earned props were seen. The tests edit the player's lists
 * directly and never enable the manager, so no scene or wiring is involved. Class lookups compare
 * the exact kind, whereas the helper tested at the end follows the chain of base classes.
 */
#include "PlayerFixture.h"
#include "game/core/Master.h"
#include "game/core/StaticUtils.h"

using namespace booster;
using namespace booster::testing;

namespace {

using PlayerRegistry = PlayerFixture;

TEST_F(PlayerRegistry, FindVariableSearchesBaseThenIdleThenRealtime) {
    // The same name in the base and the idle list (asset names are unique, so one is renamed):
    // the base list wins.
    auto* dup = e.assets().create<FloatAlarmingVariable>("Dup");
    auto* dupBase = e.assets().create<FloatVariable>("DupBase");
    dupBase->setName("Dup");
    // The idle entry is added first, yet the base entry is found: the order of the lists decides,
    // not the order of insertion.
    player->_Data_Idle.push_back(dup);
    player->_Data_Base.push_back(dupBase);

    EXPECT_EQ(player->findVariable("Dup"), dupBase);
    EXPECT_EQ(player->findVariable("CurrentTankLoad"), tank);
    EXPECT_EQ(player->findVariable("Idle_TotalPoints"), money);
    EXPECT_EQ(player->findVariable("currenttankload"), nullptr) << "case-sensitive";
    EXPECT_EQ(player->findVariable("Nope"), nullptr);
}

TEST_F(PlayerRegistry, NameLookupsAreExact) {
    EXPECT_EQ(player->getAttributeByName("BoosterPower"), power);
    // A trailing space is enough to miss; names are not trimmed.
    EXPECT_EQ(player->getAttributeByName("BoosterPower "), nullptr);
    EXPECT_EQ(player->getPropByName("ParkSnow"), parkSnow);
    EXPECT_EQ(player->getPropByName("Parksnow"), nullptr);
}

TEST_F(PlayerRegistry, KindLookupsMatchTheOwnClassOnly) {
    EXPECT_EQ(player->getSelectedPropOfType(RocketSkin::staticKind()), rocketBasic);
    EXPECT_EQ(player->getSelectedPropOfType(LaunchpadTheme::staticKind()), nullptr) << "no such slot";
    EXPECT_EQ(player->getSelectedPropOfType(PropBase::staticKind()), nullptr)
        << "a base class is not a match";
    EXPECT_EQ(player->getPropsOfType(RocketSkin::staticKind()),
              (std::vector<PropBase*>{rocketBasic, rocketRed}));
    // Earned now holds two booster skins among other props; the result keeps the order of the
    // list.
    player->_Data_EarnedProps.push_back(boosterBlue);
    EXPECT_EQ(player->getEarnedPropsOfType(BoosterSkin::staticKind()),
              (std::vector<PropBase*>{boosterBasic, boosterBlue}));
}

// One row of the table below. With none set, the call must return no list at all, which differs
// from an empty list, as the PropBase row shows.
struct ListableCase {
    const char* label;
    // A pointer to the staticKind function, so the kind is fetched only when its row runs.
    const Kind& (*kind)();
    bool none;
    std::vector<const char*> names;
};

// Three outcomes are covered: a prop class gives the props of exactly that class, an attribute
// class gives all four attributes whichever was asked for, and other classes give no value.
TEST_F(PlayerRegistry, ListableOfTypeGivesPropsAttributesOrNone) {
    const ListableCase cases[] = {
        {"PropBase itself: no prop has it as its own class", &PropBase::staticKind, false, {}},
        {"a concrete prop kind", &ParkTheme::staticKind, false, {"ParkBasic", "ParkSnow"}},
        {"the attribute base",
         &Upgradableproperty::staticKind,
         false,
         {"BoosterAirSupport", "BoosterPower", "BoosterTank", "BoosterLaunchPad"}},
        {"a concrete attribute: still every attribute",
         &LaunchPad::staticKind,
         false,
         {"BoosterAirSupport", "BoosterPower", "BoosterTank", "BoosterLaunchPad"}},
        {"an unrelated class", &SoundOptions::staticKind, true, {}},
        {"a component class", &Master::staticKind, true, {}},
    };
    for (const auto& c : cases) {
        auto got = player->getListableOfType(c.kind());
        if (c.none) {
            EXPECT_FALSE(got.has_value()) << c.label;
        } else {
            // Must be an assertion that stops the test, since the loop below dereferences the
            // value.
            ASSERT_TRUE(got.has_value()) << c.label;
            std::vector<std::string> names;
            for (Object* o : *got)
                names.push_back(o->name());
            EXPECT_EQ(names, std::vector<std::string>(c.names.begin(), c.names.end())) << c.label;
        }
    }
}

TEST_F(PlayerRegistry, SetSelectedPropReplacesTheSlotOfThatClassInPlace) {
    // The qualified name calls PlayerMaster's own version and bypasses virtual dispatch, so only
    // the list change is tested. Index 2 goes from ParkBasic to ParkSnow and the other two slots
    // keep their place.
    player->PlayerMaster::SetSelectedProp(parkSnow, ParkTheme::staticKind());
    EXPECT_EQ(player->_Data_SelectedProps, (std::vector<Ref<PropBase>>{rocketBasic, boosterBasic, parkSnow}));
    // Without a slot of this class the prop is dropped, not appended.
    player->PlayerMaster::SetSelectedProp(padGold, LaunchpadTheme::staticKind());
    EXPECT_EQ(player->_Data_SelectedProps, (std::vector<Ref<PropBase>>{rocketBasic, boosterBasic, parkSnow}))
        << "no launch-pad slot: unchanged";
}

TEST_F(PlayerRegistry, SeenFlagsPerClass) {
    EXPECT_TRUE(player->isAllSeen(LaunchpadTheme::staticKind())) << "nothing earned of it";
    // Makes two earned booster skins, one seen and one not; a single unseen one is enough to make
    // isAllSeen false.
    player->_Data_EarnedProps.push_back(boosterBlue);
    boosterBasic->seen = true;
    boosterBlue->seen = false;
    EXPECT_FALSE(player->isAllSeen(BoosterSkin::staticKind()));
    player->setseen(BoosterSkin::staticKind());
    EXPECT_TRUE(boosterBlue->seen);
    EXPECT_TRUE(player->isAllSeen(BoosterSkin::staticKind()));
    EXPECT_FALSE(rocketBasic->seen) << "other classes untouched";
}

// The first argument is the class looked for, the second is where the walk starts. From ParkTheme
// it climbs to PropBase and matches; from PropBase it never meets ParkTheme. Asset still counts as
// a base, but the root Object does not, and a null start gives false.
TEST(StaticUtils, IsSubclassOfRawGenericWalksTheBaseChain) {
    using StaticUtils::IsSubclassOfRawGeneric;
    EXPECT_TRUE(IsSubclassOfRawGeneric(&PropBase::staticKind(), &ParkTheme::staticKind()));
    EXPECT_TRUE(IsSubclassOfRawGeneric(&PropBase::staticKind(), &PropBase::staticKind())) << "itself counts";
    EXPECT_TRUE(IsSubclassOfRawGeneric(&Asset::staticKind(), &BoosterTank::staticKind()));
    EXPECT_FALSE(IsSubclassOfRawGeneric(&ParkTheme::staticKind(), &PropBase::staticKind()));
    EXPECT_FALSE(IsSubclassOfRawGeneric(&PropBase::staticKind(), &Upgradableproperty::staticKind()));
    EXPECT_FALSE(IsSubclassOfRawGeneric(&Object::staticKind(), &ParkTheme::staticKind()))
        << "the walk stops at the root";
    EXPECT_FALSE(IsSubclassOfRawGeneric(&PropBase::staticKind(), nullptr));
}

} // namespace
