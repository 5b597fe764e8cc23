/*
 * Drives a menu button that signals by its material whether an upgrade can be bought and that
 * toggles the upgrade list. On start it looks up the player and sets the glow; a click closes the
 * open list or builds a new window from the template. The new window reports selection changes
 * back here, which recomputes the glow. The open window is remembered in the engine's run state,
 * not in the button, so buttons of this kind share it.
 */
#include "game/screens/AttributesViewerCallButton.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "game/core/MaterialContainer.h"
#include "game/core/PlayerLookup.h"
#include "game/core/Upgradableproperty.h"
#include "game/core/ZepBooster.h"
#include "game/screens/SlidingListViewer.h"

namespace booster {

BOOSTER_DEFINE_KIND(AttributesViewerCallButton)
BOOSTER_METHOD(AttributesViewerCallButton, onClick)

namespace {
constexpr const char* kStrong = "ButtonFireStrong";
constexpr const char* kLow = "ButtonFireLow";
} // namespace

namespace {
// The upgrade list an engine's upgrade buttons opened last.
struct OpenUpgradeList {
    Ref<GameObject> instance;
};
} // namespace

Ref<GameObject>& AttributesViewerCallButton::ListViewerInstance(Engine& e) {
    return e.runState<OpenUpgradeList>().instance;
}

void AttributesViewerCallButton::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "ListButtonPrefab", ListButtonPrefab);
    field(v, "ListViewer", ListViewer);
    field(v, "materials", materials);
}

// Looked up on first use and then cached; while no Button is found, the next call searches again.
Button* AttributesViewerCallButton::getbutton() {
    if (!button) button = getComponent<Button>();
    return button.get();
}

void AttributesViewerCallButton::start() {
    player = findScenePlayer(engine());
    renderButton();
}

void AttributesViewerCallButton::renderButton() {
    Image* image = getComponent<Image>();
    if (image && image->material) {
        // The glow material is shared: every button with it flickers from the same new start.
        image->material->setFloat("_RandomIteration",
                                  static_cast<float>(engine().random().intInclusive(0, 3599)));
    }
    bool affordable = false;
    // With no player, or one that is not a ZepBooster, nothing counts as affordable.
    if (auto* z = dynamic_cast<ZepBooster*>(player.get())) affordable = z->HaveAvailableUpgrades();
    MaterialContainer* mc = materials.get();
    // Gives null without a container or when the entry is not a Material, and the image then ends
    // up with no material.
    auto materialNamed = [mc](const char* n) {
        return mc ? dynamic_cast<Material*>(mc->getMaterialByName(n)) : nullptr;
    };
    if (affordable && !isWarningUp) {
        isWarningUp = true;
        if (image) image->material = materialNamed(kStrong);
    } else if (isWarningUp && !affordable) {
        if (image) image->material = materialNamed(kLow);
    }
}

// Compares object identity, so a material that merely looks the same but is not the container's
// own gives "none".
std::string AttributesViewerCallButton::glowName() const {
    const Image* image = getComponent<Image>();
    const Material* current = image ? image->material.get() : nullptr;
    MaterialContainer* mc = materials.get();
    if (!current || !mc) return "none";
    if (current == mc->getMaterialByName(kStrong)) return "strong";
    if (current == mc->getMaterialByName(kLow)) return "low";
    return "none";
}

void AttributesViewerCallButton::onClick() {
    Engine& e = engine();
    Ref<GameObject>& opened = ListViewerInstance(e);
    if (GameObject* open = opened.get(); open && !open->destroyed()) {
        const SlidingListViewer* w = open->getComponent<SlidingListViewer>();
        // Read before the window is destroyed. A window listing upgrades makes this click a plain
        // close; one listing another kind is closed and replaced below.
        const bool listsAttributes =
            w && w->ListedObjectType && w->ListedObjectType->isA(Upgradableproperty::staticKind());
        e.destroy(open);
        opened.reset();
        if (listsAttributes) return;
    }
    // Catches a list window that the slot above does not track, and removes it before the new one
    // is created.
    if (GameObject* shared = SlidingListViewer::instance(e).get(); shared && !shared->destroyed())
        e.destroyImmediate(shared);
    GameObject* prefab = ListViewer.get();
    if (!prefab) return;
    GameObject* window = e.instantiate(*prefab);
    // Stored before the viewer lookup, so the next click can find and remove even a window without
    // a SlidingListViewer.
    opened = window;
    if (SlidingListViewer* w = window->getComponent<SlidingListViewer>()) {
        // The handler keeps a Ref and checks it on each call, because the button may be gone when
        // the window reports a selection.
        Ref<AttributesViewerCallButton> self(this);
        w->onSelectedItemChanged.add([self](const std::string& n) {
            if (AttributesViewerCallButton* b = self.get()) b->onSelectedChanged(n);
        });
        w->CallPropViewer(&Upgradableproperty::staticKind(), ListButtonPrefab.get(), materials.get());
    }
}

// The item's name is not needed: affordability is asked of the player afresh.
void AttributesViewerCallButton::onSelectedChanged(const std::string&) {
    renderButton();
}

} // namespace booster
