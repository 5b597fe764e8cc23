#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "game/core/PlayerMaster.h"

#include <string>

namespace booster {

class MaterialContainer;

// The menu button that opens and closes the upgrade list, and glows ("ButtonFireStrong") while some
// upgrade is affordable; once nothing is affordable any more the glow turns low ("ButtonFireLow").
class AttributesViewerCallButton : public Component {
    BOOSTER_KIND(AttributesViewerCallButton, Component)

    Ref<PlayerMaster> player;
    Ref<GameObject> ListButtonPrefab; // the upgrade button template
    Ref<GameObject> ListViewer;       // the list window template
    // The window this button kind opened last in e (a removed one counts as none).
    static Ref<GameObject>& ListViewerInstance(Engine& e);
    Ref<MaterialContainer> materials;
    bool isWarningUp = false;
    Ref<Button> button;

    void start() override;
    void renderButton();
    void onClick();
    void onSelectedChanged(const std::string& prop);
    Button* getbutton();

    // "strong", "low" or "none": the glow the button shows.
    std::string glowName() const;

    void visitFields(FieldVisitor& v) override;
};

} // namespace booster
