#pragma once
// The root of a screen UI. Its rectangle is the screen in UI units: the portrait reference
// resolution scaled to the screen, blending the width and height ratios by matchWidthOrHeight
// (0: keep the reference width, 1: keep the reference height) in log space, or, with
// screenMatchMode Expand, by the smaller ratio, so that the whole reference rectangle fits on any
// screen shape (Shrink: the larger ratio, the reference covers the screen). The canvas object's
// Transform is placed at the screen centre and scaled by the scale factor, so an element's world
// position is in screen pixels.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace booster {

class Graphic;
class Selectable;

struct UiDrawItem {
    Graphic* graphic = nullptr;
    // The graphic's RectTransform and Selectable (what getComponent finds on its object), as the
    // walk that collected it saw them.
    const RectTransform* rectTransform = nullptr;
    const Selectable* selectable = nullptr;
    // The graphic's rectangle as the layout that collected it worked it out (relative to its pivot,
    // UI units); hasRect false when the collector did not (ask its RectTransform then).
    bool hasRect = false;
    UiRect rect;
    bool clipped = false; // inside a scroll view: only [clipMin, clipMax] (pixels) shows
    Vec2 clipMin{0, 0};
    Vec2 clipMax{0, 0};
};

enum class CanvasScreenMatch { MatchWidthOrHeight, Expand, Shrink };

class Canvas : public Component {
    BOOSTER_KIND(Canvas, Component)

    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    CanvasScreenMatch screenMatchMode = CanvasScreenMatch::MatchWidthOrHeight;
    int sortingOrder = 0; // higher draws on top

    void visitFields(FieldVisitor& v) override;
    void awake() override;

    float scaleFactor() const;
    // The canvas rectangle's size in UI units.
    Vec2 size() const;
    static float scaleFor(Vec2 screen, Vec2 reference, float match,
                          CanvasScreenMatch mode = CanvasScreenMatch::MatchWidthOrHeight);

    // Places the canvas on the screen and every RectTransform below it, top-down.
    void layout();
    // The canvas's visible graphics in draw order (parents before children, siblings in order).
    void collect(std::vector<UiDrawItem>& out);
    // layout() and collect() in one walk down the tree, each rectangle worked out once from its
    // parent's (the items carry them).
    void layoutAndCollect(std::vector<UiDrawItem>& out);

    // What a root canvas's walk depends on besides its own size: the versions of the UI component
    // lists (joins and leaves: enabling, disabling, activating, adding, destroying), of the objects'
    // parents and sibling order, and of the RectTransforms' sizes.
    struct TreeStamp {
        std::uint64_t versions[7] = {};
        friend bool operator==(const TreeStamp&, const TreeStamp&) = default;
    };
    // layoutAndCollect for a root canvas, which keeps the walk's items and hands them out again
    // while `stamp` and its size stay as they were and none of the graphics, their RectTransforms or
    // Selectables has been destroyed meanwhile (the engine lets them leave their lists only at the
    // end of the frame). A canvas with an active scroll view walks every time: its clip follows the
    // view's pose.
    void layoutAndCollect(std::vector<UiDrawItem>& out, const TreeStamp& stamp);

    // The root canvases of e's active scene and survivors, back to front by sortingOrder.
    static void rootCanvases(Engine& e, std::vector<Canvas*>& out);
    // The UI of every root canvas of e in draw order (back to front), laid out first.
    static void collectAll(Engine& e, std::vector<UiDrawItem>& out);

    bool isRootCanvas() const;

  private:
    void placeOnScreen(); // a root canvas: at the screen centre, scaled by the scale factor
    mutable Vec2 m_scaleScreen{-1, -1};
    mutable Vec2 m_scaleReference{0, 0};
    mutable float m_scaleMatch = -1;
    mutable CanvasScreenMatch m_scaleMode = CanvasScreenMatch::MatchWidthOrHeight;
    mutable float m_scale = 1;
    // The last walk's items, while they hold (see layoutAndCollect with a stamp).
    std::vector<UiDrawItem> m_kept;
    TreeStamp m_keptStamp;
    Vec2 m_keptSize{-1, -1};
    bool m_keptValid = false;
    bool m_sawScroll = false; // the last walk met an active scroll view
};

} // namespace booster

BOOSTER_ENUM_NAMES(booster::CanvasScreenMatch, "MatchWidthOrHeight", "Expand", "Shrink")
