#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/RectTransform.h"
#include "game/core/PlayerMaster.h"
#include "game/screens/NameEvent.h"

#include <string>
#include <vector>

namespace booster {

class ListButton;
class MaterialContainer;

enum class WindowScrollType { Horizontal = 0, Verticle = 1 };

// What a list window shows for a listed class: props of a kind (earned ones first and choosable,
// then the rest of the catalogue, each in the player's list order) or the attributes (all
// choosable). Any other class lists nothing. The three lists are cleared first.
void gatherListEntries(const PlayerMaster* player, const Kind* type, ObjectList& available,
                       ObjectList& unavailable, ObjectList& all);

// A list window: a scrollable content rectangle (`container`) filled once with one button per
// listed item, in rows (Verticle) or columns (Horizontal) of ItemPerRow buttons, each cell keeping
// the button template's aspect ratio. A tap on an entry reports its name at once (singleClick) or
// when the apply control calls onSelectionApplied. The buttons sit anchored at the container's
// centre; the container's size and place follow from the window's formulas, and a scroll view in
// the window is then moved to show the first entries.
class SlidingListViewer : public Component {
    BOOSTER_KIND(SlidingListViewer, Component)

    // ItemSelected(name)
    NameEvent onSelectedItemChanged;
    // The first window of e filled while no other existed (a removed one counts as none).
    static Ref<GameObject>& instance(Engine& e);

    WindowScrollType wtype = WindowScrollType::Verticle;
    bool singleClick = true;
    Ref<RectTransform> container;
    int ItemPerRow = 1;
    float VerticlespacePercentage = 0.1f;
    float HorizontalSpacePercentage = 0.1f;
    Ref<MaterialContainer> mats;
    const Kind* ListedObjectType = nullptr;
    Ref<GameObject> ListButtonPrefab;
    Ref<PlayerMaster> player;
    int ButtonCount = 0;
    std::string selectedItemName;
    float buttonWidth = 0, buttonheight = 0;
    float spaceV = 0, spaceH = 0;
    float scrollwidth = 0;
    ObjectList ItemsAvailable;
    ObjectList itemsUnavailable;
    ObjectList ItemsAll;
    std::vector<Ref<GameObject>> CurrentButtons;

    void awake() override;
    void onDestroy() override;

    void CallPropViewer(const Kind* ListObjectType, GameObject* ListButtonPrefab,
                        MaterialContainer* matcontainer);
    void onItemClick(const std::string& selectedItemName);
    void onSelectionApplied();

    void visitFields(FieldVisitor& v) override;

  private:
    void sizeWindow();
    void createButtons();
    std::vector<int> m_subscriptions; // parallel to CurrentButtons
};

} // namespace booster

BOOSTER_ENUM_NAMES(booster::WindowScrollType, "Horizontal", "Verticle")
