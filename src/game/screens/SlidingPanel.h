#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/PlayerMaster.h"
#include "game/screens/NameEvent.h"

#include <string>
#include <vector>

namespace booster {

// The prop chooser: a framed, scrollable grid with one button per prop of a kind. The frame shows
// ViewMatrix cells (columns x, rows y); the content holds ContentMatrix cells (a 0 is filled in from
// the entry count). Each button keeps its template's aspect ratio inside its cell, centred, with
// SpacePercentage of the cell left free along the limiting side. The container is anchored at the
// frame's left middle; the buttons at the container's centre.
class SlidingPanel : public Component {
    BOOSTER_KIND(SlidingPanel, Component)

    // ItemSelected(name)
    NameEvent onSelectedItemChanged;
    // The first panel of e filled while no other existed (a removed one counts as none).
    static Ref<GameObject>& instance(Engine& e);

    Ref<PlayerMaster> player;
    Ref<RectTransform> container;
    Ref<RectTransform> frame;
    Ref<Image> BGImage;
    float SpacePercentage = 0.1f;
    const Kind* ListedObjectType = nullptr;
    Ref<GameObject> ListButtonPrefab;
    std::string selectedItemName;
    bool singleClick = true;
    float CellWidth = 0, CellHeight = 0;
    float scrollwidth = 0, scrollHeight = 0;
    ObjectList ItemsAvailable;
    ObjectList itemsUnavailable;
    ObjectList ItemsAll;
    std::vector<Ref<GameObject>> CurrentButtons;
    Vec2 ContentMatrix{0, 1};
    Vec2 ViewMatrix{3, 1};
    Vec2 tempVector2{0, 0};

    void awake() override;
    void start() override { tempVector2 = {0, 0}; }

    void CallPropViewer(const Kind* ListObjectType, GameObject* ListButtonPrefab, const Color& color);
    void CallPropViewer(const Kind* ListObjectType, GameObject* ListButtonPrefab);
    void onItemClick(const std::string& SelectedName);
    // Centre of cell (column, row) relative to the container's centre.
    Vec2 getButtonCenterPoint(Vec2 indexMatrix) const;
    // The size of a button of aspect ratio width / height in one cell.
    Vec2 getButtonSize(float aspect);

    void visitFields(FieldVisitor& v) override;
};

} // namespace booster
