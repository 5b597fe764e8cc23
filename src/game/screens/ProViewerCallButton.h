#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/PlayerMaster.h"

#include <string>

namespace booster {

class PlaySoundEvent;
class PropBase;
class VibrationEvent;

// A menu button for one kind of prop: shows the selected prop of its kind and opens (or closes) the
// prop chooser for that kind. At most one chooser is open; a choice selects the prop, saves, applies
// it in the scene and closes the chooser. A kind that cannot be applied in a running scene (the
// launch-pad theme) is still selected, saved and closed: it shows from the next scene on.
class ProViewerCallButton : public Component {
    BOOSTER_KIND(ProViewerCallButton, Component)

    Ref<PlayerMaster> player;
    Ref<GameObject> ListButtonPrefab; // the entry template
    Ref<Image> propImage;
    const Kind* PropType = nullptr;
    Ref<PropBase> prop;           // authored: any prop of the kind; then the selected one
    Ref<GameObject> PropSelector; // the chooser template
    // The chooser this button kind opened last in e (a removed one counts as none).
    static Ref<GameObject>& PropSelectorInstance(Engine& e);
    bool UpdateImage = true;
    bool sendColor = false;
    Ref<Button> button;
    Ref<PlaySoundEvent> buttonClickSound;
    Ref<VibrationEvent> buttonClickvib;

    void start() override;
    void renderButton();
    void onClick();
    void onSelectedChanged(const std::string& name);
    Button* getbutton();

    // The class of the props listed by e's open chooser, or none when no chooser is open.
    static const Kind* openKind(Engine& e);

    void visitFields(FieldVisitor& v) override;
};

} // namespace booster
