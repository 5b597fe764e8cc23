/*
 * Builds a grid of item buttons inside a frame and reports the clicked name. CallPropViewer()
 * gathers the entries, completes ContentMatrix, derives the cell size from the frame, resizes the
 * container and then places one button per entry, row by row. getButtonCenterPoint() and
 * getButtonSize() read the cell and scroll sizes set on the way, so they give meaningful results
 * only after that step. A click reaches onItemClick() through the ListButton's event.
 */
#include "game/screens/SlidingPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/PlayerLookup.h"
#include "game/screens/ListButton.h"
#include "game/screens/SlidingListViewer.h"

#include <algorithm>
#include <cmath>

namespace booster {

BOOSTER_DEFINE_KIND(SlidingPanel)

void SlidingPanel::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "container", container);
    field(v, "frame", frame);
    field(v, "BGImage", BGImage);
    field(v, "SpacePercentage", SpacePercentage);
    field(v, "singleClick", singleClick);
    field(v, "ContentMatrix", ContentMatrix);
    field(v, "ViewMatrix", ViewMatrix);
}

void SlidingPanel::awake() {
    // A missing player leads to empty lists from gatherListEntries(), and so to a panel without
    // buttons.
    player = findScenePlayer(engine());
}

void SlidingPanel::CallPropViewer(const Kind* type, GameObject* prefab, const Color& color) {
    // Only the tint changes; the background keeps its own alpha, and the alpha of the given color
    // is ignored.
    if (Image* bg = BGImage.get()) bg->color = Color(color.r, color.g, color.b, bg->color.a);
    CallPropViewer(type, prefab);
}

// Column 0 is leftmost and row 0 is on top, with y growing upwards. For 100 by 100 cells in a 400
// by 200 content, cell (0, 1) has its centre at (-150, -50).
Vec2 SlidingPanel::getButtonCenterPoint(Vec2 index) const {
    return {CellWidth * (index.x + 0.5f) - 0.5f * scrollwidth,
            0.5f * scrollHeight - CellHeight * (index.y + 0.5f)};
}

// A button wider in shape than the cell is limited by width, any other by height. In a 100 by 50
// cell with SpacePercentage 0.1, aspect 3 gives 90 by 30 and aspect 1 gives 45 by 45. The result
// is also kept in tempVector2, so the method is not const.
Vec2 SlidingPanel::getButtonSize(float aspect) {
    Vec2 s;
    if (aspect > CellWidth / CellHeight) {
        s.x = CellWidth * (1 - SpacePercentage);
        s.y = s.x / aspect;
    } else {
        s.y = CellHeight * (1 - SpacePercentage);
        s.x = aspect * s.y;
    }
    tempVector2 = s;
    return s;
}

namespace {
// The prop panel an engine's menu buttons close before opening another.
struct SharedPropPanel {
    Ref<GameObject> instance;
};
} // namespace

Ref<GameObject>& SlidingPanel::instance(Engine& e) {
    return e.runState<SharedPropPanel>().instance;
}

void SlidingPanel::CallPropViewer(const Kind* type, GameObject* prefab) {
    if (Ref<GameObject>& shared = instance(engine()); !shared) shared = &gameObject();
    ListedObjectType = type;
    ListButtonPrefab = prefab;
    CurrentButtons.clear();
    gatherListEntries(player.get(), type, ItemsAvailable, itemsUnavailable, ItemsAll);
    const float n = static_cast<float>(ItemsAll.size());
    // A zero side is rounded up from the entry count: seven entries with (0, 1) give 7 columns,
    // and with (3, 0) they give 3 rows. When both sides are set, they stay as they are.
    if (ContentMatrix.x == 0 && ContentMatrix.y != 0) ContentMatrix.x = std::ceil(n / ContentMatrix.y);
    if (ContentMatrix.y == 0 && ContentMatrix.x != 0) ContentMatrix.y = std::ceil(n / ContentMatrix.x);
    if (!container || !frame || !prefab || ViewMatrix.x <= 0 || ViewMatrix.y <= 0) {
        Log::error(gameObject().name() + ": a prop panel needs a container, a frame, an entry template and a "
                                         "ViewMatrix above 0");
        return;
    }
    // Size the content from the frame.
    RectTransform& c = *container;
    // Cells are measured from the visible frame, not from the content: a 300 by 100 frame with
    // ViewMatrix (3, 1) gives 100 by 100 cells, and seven columns then make the content 700 wide.
    const Vec2 F = frame->rect().size();
    const Vec2 V = c.rect().size();
    c.setAnchoredPosition({0, -0.5f * V.y});
    CellWidth = F.x / ViewMatrix.x;
    CellHeight = F.y / ViewMatrix.y;
    scrollwidth = CellWidth * ContentMatrix.x;
    scrollHeight = CellHeight * ContentMatrix.y;
    const float h = 0.5f * V.y;
    // The left and top edges are fixed, so the content grows to the right and downwards as cells
    // are added.
    c.setOffsetMin({0, h - scrollHeight});
    c.setOffsetMax({scrollwidth, h});

    Engine& e = engine();
    Vec2 cell{0, 0};
    for (Object* entry : ItemsAll) {
        GameObject* clone = e.instantiate(*prefab, &c.transform());
        clone->setName(entry->name()); // scripts and tools address an entry by its item's name
        if (ListButton* lb = clone->getComponent<ListButton>()) {
            lb->setButtonClient(entry->name(), player.get());
            // Captured as a Ref so that a click after the panel's removal finds null and is
            // ignored.
            Ref<SlidingPanel> self(this);
            lb->OnItemButtonClicked.add([self](const std::string& name) {
                if (SlidingPanel* p = self.get()) p->onItemClick(name);
            });
            if (Button* b = clone->getComponent<Button>())
                b->interactable =
                    std::find(ItemsAvailable.begin(), ItemsAvailable.end(), entry) != ItemsAvailable.end();
            lb->renderButton(entry->name());
        }
        if (RectTransform* r = clone->getComponent<RectTransform>()) {
            const Vec2 centre = getButtonCenterPoint(cell);
            // The template's own size must be read before the offsets below replace it. A height
            // of zero counts as a square button, which avoids the division.
            const Vec2 own = r->rect().size();
            const Vec2 s = getButtonSize(own.y != 0 ? own.x / own.y : 1.0f);
            r->setOffsetMin(centre - s * 0.5f);
            r->setOffsetMax(centre + s * 0.5f);
        }
        // Moves on even when an entry has no RectTransform, so its cell stays empty. With 3
        // columns, entry 4 sits in cell (1, 1).
        cell.x += 1;
        if (cell.x >= ContentMatrix.x) {
            cell.x = 0;
            cell.y += 1;
        }
        CurrentButtons.push_back(clone);
    }
    if (ScrollRect* scroll = gameObject().getComponentInChildren<ScrollRect>())
        scroll->setNormalizedPosition({0, 1});
}

// With singleClick off, a click is only recorded in selectedItemName and no event is raised.
void SlidingPanel::onItemClick(const std::string& name) {
    selectedItemName = name;
    if (singleClick) onSelectedItemChanged.raise(name);
}

} // namespace booster
