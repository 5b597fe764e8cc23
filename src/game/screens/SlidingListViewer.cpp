/*
 * Fills a scrollable window with one button per listed item and reports the name of the chosen
 * one. CallPropViewer() drives the work: it gathers the entries, sizes the container and cells,
 * creates the buttons and scrolls to the start. The steps depend on that order, since placing a
 * button uses the cell sizes and the container's final rectangle. A click comes from the
 * ListButton through a subscription to onItemClick(), which stores the name and may raise
 * onSelectedItemChanged. CurrentButtons and m_subscriptions grow and shrink together, so that
 * onDestroy() can undo each subscription.
 */
#include "game/screens/SlidingListViewer.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/MaterialContainer.h"
#include "game/core/PlayerLookup.h"
#include "game/core/PropBase.h"
#include "game/core/StaticUtils.h"
#include "game/core/Upgradableproperty.h"
#include "game/screens/ListButton.h"

#include <algorithm>
#include <cmath>

namespace booster {

BOOSTER_DEFINE_KIND(SlidingListViewer)
BOOSTER_METHOD(SlidingListViewer, onSelectionApplied)

void gatherListEntries(const PlayerMaster* player, const Kind* type, ObjectList& available,
                       ObjectList& unavailable, ObjectList& all) {
    // Cleared before the null test, so a missing player or kind leaves empty lists and not the
    // previous contents.
    available.clear();
    unavailable.clear();
    all.clear();
    if (!player || !type) return;
    if (StaticUtils::IsSubclassOfRawGeneric(&PropBase::staticKind(), type)) {
        // The rest of the catalogue is found by comparing pointers with the earned list. With
        // props A, B, C and only B earned, available is B, unavailable is A, C, and the joined
        // list is B, A, C.
        const std::vector<PropBase*> earned = player->getEarnedPropsOfType(*type);
        for (PropBase* p : earned)
            available.push_back(p);
        for (PropBase* p : player->getPropsOfType(*type))
            if (std::find(earned.begin(), earned.end(), p) == earned.end()) unavailable.push_back(p);
    } else if (StaticUtils::IsSubclassOfRawGeneric(&Upgradableproperty::staticKind(), type)) {
        for (Upgradableproperty* a : player->getUpgradables())
            available.push_back(a);
    }
    // The order matters to the windows: an entry's index in this list decides its cell, so
    // choosable items take the first cells.
    all = available;
    all.insert(all.end(), unavailable.begin(), unavailable.end());
}

void SlidingListViewer::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "wtype", wtype);
    field(v, "singleClick", singleClick);
    field(v, "container", container);
    field(v, "ItemPerRow", ItemPerRow);
    field(v, "VerticlespacePercentage", VerticlespacePercentage);
    field(v, "HorizontalSpacePercentage", HorizontalSpacePercentage);
}

namespace {
// The list window an engine's menu buttons close before opening another.
struct SharedListWindow {
    Ref<GameObject> instance;
};
} // namespace

// The reference lives in the engine's run state and not in a static variable, so two engines do
// not share a window.
Ref<GameObject>& SlidingListViewer::instance(Engine& e) {
    return e.runState<SharedListWindow>().instance;
}

void SlidingListViewer::awake() {
    // If no player is found, gatherListEntries() gives empty lists and the window gets no buttons.
    player = findScenePlayer(engine());
}

void SlidingListViewer::CallPropViewer(const Kind* ListObjectType, GameObject* prefab,
                                       MaterialContainer* matcontainer) {
    mats = matcontainer;
    // Claimed before the checks below, so a window that then fails them still counts as the shared
    // one.
    if (Ref<GameObject>& shared = instance(engine()); !shared) shared = &gameObject();
    ListedObjectType = ListObjectType;
    ListButtonPrefab = prefab;
    CurrentButtons.clear();
    m_subscriptions.clear();
    gatherListEntries(player.get(), ListedObjectType, ItemsAvailable, itemsUnavailable, ItemsAll);
    ButtonCount = static_cast<int>(ItemsAll.size());
    // The two calls below dereference the container and the template and divide by ItemPerRow, so
    // they must not run without them. The error is logged only when there were entries to show.
    if (!container || !prefab || ItemPerRow <= 0) {
        if (ButtonCount > 0)
            Log::error(gameObject().name() +
                       ": a list window needs a container, a button template and ItemPerRow above 0");
        return;
    }
    sizeWindow();
    createButtons();
    // The content may start outside the view: show its first entries.
    if (ScrollRect* scroll = gameObject().getComponentInChildren<ScrollRect>())
        scroll->setNormalizedPosition(wtype == WindowScrollType::Verticle ? Vec2(0, 1) : Vec2(0, 0));
}

// Works out cell size, content size and gaps. Example for Verticle: a container 300 wide,
// ItemPerRow 3, seven entries and a 200 by 100 template give cells 100 by 50 and ceil(7 / 3) = 3
// lines, so the top offset becomes 150.
void SlidingListViewer::sizeWindow() {
    RectTransform& c = *container;
    const RectTransform* btnRect = ListButtonPrefab->getComponent<RectTransform>();
    const Vec2 btn = btnRect ? btnRect->rect().size() : Vec2(1, 1);
    // Size before the changes below. The later c.rect() calls read the resized container, so the
    // gaps follow the new size.
    const Vec2 V = c.rect().size();
    const float perRow = static_cast<float>(ItemPerRow);
    const float lines = std::ceil(static_cast<float>(ButtonCount) / perRow);
    if (wtype == WindowScrollType::Horizontal) {
        // Here ItemPerRow counts the buttons in one column, so the height is divided and the width
        // follows from the template's aspect ratio. Four columns of width 100 with a space share
        // of 0.1 give a scrollwidth of 440.
        buttonheight = V.y / perRow;
        buttonWidth = btn.x * buttonheight / btn.y;
        scrollwidth = buttonWidth * lines * (HorizontalSpacePercentage + 1);
        // The vertical offsets are read back after the position has been set, so these three calls
        // must keep their order.
        c.setAnchoredPosition({0, -0.5f * V.y});
        c.setOffsetMin({0, 0.5f * V.y + c.offsetMin().y});
        c.setOffsetMax({scrollwidth, 0.5f * V.y + c.offsetMax().y});
        spaceH = c.rect().width * VerticlespacePercentage / perRow;
    } else {
        buttonWidth = V.x / perRow;
        buttonheight = btn.y * buttonWidth / btn.x;
        c.setAnchoredPosition({-0.5f * V.x, 0});
        c.setOffsetMin({c.offsetMin().x, 0});
        c.setOffsetMax({c.offsetMax().x, buttonheight * lines});
        spaceH = c.rect().width * VerticlespacePercentage / (perRow + 1);
    }
    // Divides by the complete lines: with fewer entries than ItemPerRow the spacing is infinite.
    spaceV = c.rect().height * HorizontalSpacePercentage / static_cast<float>(ButtonCount / ItemPerRow) + 1;
}

void SlidingListViewer::createButtons() {
    Engine& e = engine();
    RectTransform& c = *container;
    for (std::size_t i = 0; i < ItemsAll.size(); ++i) {
        Object* entry = ItemsAll[i];
        GameObject* clone = e.instantiate(*ListButtonPrefab, &c.transform());
        clone->setName(entry->name()); // scripts and tools address an entry by its item's name
        ListButton* lb = clone->getComponent<ListButton>();
        // Stays 0 as a placeholder when the template has no ListButton, which keeps the two lists
        // the same length.
        int subscription = 0;
        if (lb) {
            lb->setButtonClient(entry->name(), player.get());
            // The handler holds a Ref and not a bare pointer, so a click arriving after the window
            // is gone finds null and does nothing.
            Ref<SlidingListViewer> self(this);
            subscription = lb->OnItemButtonClicked.add([self](const std::string& n) {
                if (SlidingListViewer* w = self.get()) w->onItemClick(n);
            });
            if (Button* b = clone->getComponent<Button>())
                b->interactable =
                    std::find(ItemsAvailable.begin(), ItemsAvailable.end(), entry) != ItemsAvailable.end();
            lb->renderButton(entry->name());
        }
        if (RectTransform* r = clone->getComponent<RectTransform>()) {
            const int n = static_cast<int>(i);
            const float W = c.rect().width, H = c.rect().height;
            Vec2 lowerLeft;
            if (wtype == WindowScrollType::Horizontal) {
                // Entries fill one column before the next starts: with ItemPerRow 3, entry 4 lands
                // in column 1, row 1.
                const int column = n / ItemPerRow, row = n % ItemPerRow;
                lowerLeft = {0.5f * spaceH * static_cast<float>(n + 1) +
                                 buttonWidth * static_cast<float>(column) - 0.5f * W,
                             -0.5f * H - buttonheight * static_cast<float>(row)};
            } else {
                // Entries fill one row before the next starts. The row gets + 1 because the lower
                // corner is wanted and y grows upwards. With a 300 by 150 container, 100 by 50
                // cells and spaceH 7.5, entry 4 of 3 per row is column 1, row 1, at (-46.25, -25).
                const int column = n % ItemPerRow, row = n / ItemPerRow;
                lowerLeft = {0.5f * spaceH - 0.5f * W + buttonWidth * static_cast<float>(column),
                             0.5f * H - buttonheight * static_cast<float>(row + 1)};
            }
            // Half a gap is taken off each button's size while the cells keep their pitch, so a
            // larger gap shrinks the buttons and does not move them further apart.
            r->setOffsetMin(lowerLeft);
            r->setOffsetMax(lowerLeft + Vec2(buttonWidth - 0.5f * spaceH, buttonheight - 0.5f * spaceV));
        }
        CurrentButtons.push_back(clone);
        m_subscriptions.push_back(subscription);
    }
}

// The name is stored even when singleClick is off, because onSelectionApplied() reports it later.
void SlidingListViewer::onItemClick(const std::string& name) {
    selectedItemName = name;
    if (singleClick) onSelectedItemChanged.raise(name);
}

// Before any click the stored name is empty, and it is raised as such.
void SlidingListViewer::onSelectionApplied() {
    onSelectedItemChanged.raise(selectedItemName);
}

// Takes both lists from the back, in step. A button that is already gone is skipped; otherwise the
// handler is removed before the button is destroyed.
void SlidingListViewer::onDestroy() {
    Engine& e = engine();
    while (!CurrentButtons.empty()) {
        GameObject* g = CurrentButtons.back().get();
        const int subscription = m_subscriptions.back();
        CurrentButtons.pop_back();
        m_subscriptions.pop_back();
        if (!g) continue;
        if (ListButton* lb = g->getComponent<ListButton>()) lb->OnItemButtonClicked.remove(subscription);
        e.destroy(g);
    }
}

} // namespace booster
