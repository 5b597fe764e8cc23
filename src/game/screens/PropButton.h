#pragma once
#include "engine/core/Fields.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/screens/ListButton.h"

#include <string>
#include <vector>

namespace booster {

class MaterialContainer;
class PlaySoundEvent;
class PropBase;

// One entry of the prop chooser: the prop's picture on a button; the selected prop of its kind
// wears the "Glitter" material. An entry can also say what the player has to know: the prop's name,
// a lock and the distance that wins it while it is not earned (the panel leaves such an entry not
// interactable), and a mark on the selected one. The glitter then goes on that mark.
class PropButton : public ListButton {
    BOOSTER_KIND(PropButton, ListButton)

    Ref<PlayerMaster> player;
    Ref<Button> button;
    Ref<PropBase> prop;
    Ref<MaterialContainer> mats;
    Ref<PlaySoundEvent> buttonClick;
    // Optional parts of the entry.
    Ref<Image> picture;           // where the prop's picture shows; none: the button's own image
    Ref<Text> NameText;           // the prop's name
    Ref<GameObject> Lock;         // shown while the prop is not earned
    Ref<Text> GoalText;           // while locked: "WON AT " and the distance that wins it
    Ref<GameObject> SelectedMark; // shown on the selected prop of its kind

    void setButtonClient(const std::string& ClientName, PlayerMaster* player) override;
    void renderButton(const std::string& ClientName) override;
    std::string getName() override;
    void defaultButtonClick();

    void visitFields(FieldVisitor& v) override;

    // The name a player reads: the asset name's words after the first (the kind's), in capitals:
    // "BoosterBlueFlame" -> "BLUE FLAME".
    static std::string viewName(const std::string& assetName);

  protected:
    Button* getButton();
    Image* pictureImage();
};

// A prop entry that cycles the prop's animation frames, AnimationSpeed frames per second.
class PropButtonAnimated : public PropButton {
    BOOSTER_KIND(PropButtonAnimated, PropButton)

    std::vector<Ref<Sprite>> animatingImages;
    int index = 0;
    float AnimationSpeed = 1;
    float Timeleft = 0; // seconds

    void setButtonClient(const std::string& ClientName, PlayerMaster* player) override;
    void update() override;

    void visitFields(FieldVisitor& v) override;
};

} // namespace booster
