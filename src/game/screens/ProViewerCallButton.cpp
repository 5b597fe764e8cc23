/*
 * Runs a button that shows the selected prop of one kind and toggles the chooser for that kind.
 * start() works out the kind and the selected prop; onClick() closes the chooser in the shared
 * slot or replaces it, and subscribes to the new panel's selection event. A choice comes back
 * through onSelectedChanged(), which selects the prop, applies it and empties the slot. Buttons of
 * one engine share that slot through its run state, which is how one button can close a chooser
 * opened by another.
 */
#include "game/screens/ProViewerCallButton.h"

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/KindDefine.h"
#include "game/core/PlayerLookup.h"
#include "game/core/PropBase.h"
#include "game/feedback/PlaySoundEvent.h"
#include "game/feedback/VibrationEvent.h"
#include "game/screens/SlidingPanel.h"
#include "game/world/LaunchPadView.h"

namespace booster {

BOOSTER_DEFINE_KIND(ProViewerCallButton)
BOOSTER_METHOD(ProViewerCallButton, onClick)

namespace {
// An object already marked destroyed counts as none, even while the reference still yields it.
GameObject* live(const Ref<GameObject>& r) {
    GameObject* g = r.get();
    return g && !g->destroyed() ? g : nullptr;
}
} // namespace

namespace {
// The chooser an engine's prop buttons opened last.
struct OpenPropChooser {
    Ref<GameObject> instance;
};
} // namespace

Ref<GameObject>& ProViewerCallButton::PropSelectorInstance(Engine& e) {
    return e.runState<OpenPropChooser>().instance;
}

void ProViewerCallButton::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "ListButtonPrefab", ListButtonPrefab);
    field(v, "propImage", propImage);
    field(v, "prop", prop);
    field(v, "PropSelector", PropSelector);
    field(v, "UpdateImage", UpdateImage);
    field(v, "sendColor", sendColor);
    field(v, "buttonClickSound", buttonClickSound);
    field(v, "buttonClickvib", buttonClickvib);
}

Button* ProViewerCallButton::getbutton() {
    if (!button) button = getComponent<Button>();
    return button.get();
}

// The answer comes from the open panel itself, so it is also null for a chooser object without a
// SlidingPanel.
const Kind* ProViewerCallButton::openKind(Engine& e) {
    GameObject* g = live(PropSelectorInstance(e));
    const SlidingPanel* panel = g ? g->getComponent<SlidingPanel>() : nullptr;
    return panel ? panel->ListedObjectType : nullptr;
}

void ProViewerCallButton::start() {
    player = findScenePlayer(engine());
    // The authored prop only tells the kind. It has to be read here, because the next line
    // replaces prop with the player's selection, or with null when there is no player or kind.
    if (PropBase* authored = prop.get()) PropType = &authored->kind();
    prop = player && PropType ? player->getSelectedPropOfType(*PropType) : nullptr;
    renderButton();
}

void ProViewerCallButton::renderButton() {
    if (!UpdateImage) return;
    Image* image = propImage.get();
    PropBase* p = prop.get();
    if (image && p) image->sprite = p->visual.as<Sprite>();
}

void ProViewerCallButton::onClick() {
    PlayerMaster* p = player.get();
    if (!p || !PropType) return;
    p->setseen(*PropType);
    renderButton();
    if (PlaySoundEvent* s = buttonClickSound.get()) s->executeAction(Vec3(0, 0, 0), &gameObject(), 1);
    if (VibrationEvent* v = buttonClickvib.get()) v->executeAction(Vec3(0, 0, 0), &gameObject(), 1);
    Engine& e = engine();
    // This is a reference to the shared slot, so the reset and the assignment below are seen by
    // the other buttons too.
    Ref<GameObject>& opened = PropSelectorInstance(e);
    if (GameObject* open = live(opened)) {
        const SlidingPanel* panel = open->getComponent<SlidingPanel>();
        // Compared before the panel is destroyed. The same kind means the press was meant to
        // close, so the method ends after the removal; another kind goes on and opens its own
        // chooser.
        const bool sameKind = panel && panel->ListedObjectType == PropType;
        e.destroy(open);
        opened.reset();
        if (sameKind) return;
    }
    // A panel still registered as the shared instance goes at once, not at the end of the frame,
    // so it is gone before the new one is created.
    if (GameObject* shared = live(SlidingPanel::instance(e))) e.destroyImmediate(shared);
    GameObject* prefab = PropSelector.get();
    if (!prefab) return;
    GameObject* panelObject = e.instantiate(*prefab);
    opened = panelObject;
    SlidingPanel* panel = panelObject->getComponent<SlidingPanel>();
    if (!panel) return;
    // The listener holds a Ref instead of a bare this, so an event that arrives after the button
    // is gone does nothing.
    Ref<ProViewerCallButton> self(this);
    panel->onSelectedItemChanged.add([self](const std::string& name) {
        if (ProViewerCallButton* b = self.get()) b->onSelectedChanged(name);
    });
    const Image* own = getComponent<Image>();
    if (sendColor && own)
        panel->CallPropViewer(PropType, ListButtonPrefab.get(), own->color);
    else
        panel->CallPropViewer(PropType, ListButtonPrefab.get());
}

void ProViewerCallButton::onSelectedChanged(const std::string& name) {
    PlayerMaster* p = player.get();
    if (!p) return;
    prop = p->getPropByName(name);
    PropBase* chosen = prop.get();
    if (!chosen) return;
    // Selected before reload() is tried, so a kind that throws there keeps its selection.
    p->SetSelectedProp(chosen, chosen->kind());
    renderButton();
    try {
        chosen->reload(nullptr, nullptr);
    } catch (const NotImplementedError&) {
        // This kind does not apply itself: the choice stands (selected and saved) and the chooser
        // still closes, as after any choice. A launch pad is the scene's pad view's to show.
        if (chosen->kind().isA(LaunchpadTheme::staticKind())) {
            std::vector<LaunchPadView*> pads;
            engine().findObjectsOfType(pads);
            for (LaunchPadView* pad : pads)
                pad->rebuild();
        }
    }
    Ref<GameObject>& opened = PropSelectorInstance(engine());
    if (GameObject* open = live(opened)) engine().destroy(open);
    opened.reset();
}

} // namespace booster
