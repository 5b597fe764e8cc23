#pragma once
#include "engine/core/Fields.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "game/screens/ListButton.h"

#include <string>
#include <vector>

namespace booster {

class MaterialContainer;
class PlaySoundEvent;
class PropBase;

// One entry of the prop chooser: the prop's picture on a button; the selected prop of its kind
// wears the "Glitter" material.
class PropButton : public ListButton {
    BOOSTER_KIND(PropButton, ListButton)

    Ref<PlayerMaster> player;
    Ref<Button> button;
    Ref<PropBase> prop;
    Ref<MaterialContainer> mats;
    Ref<PlaySoundEvent> buttonClick;

    void setButtonClient(const std::string& ClientName, PlayerMaster* player) override;
    void renderButton(const std::string& ClientName) override;
    std::string getName() override;
    void defaultButtonClick();

    void visitFields(FieldVisitor& v) override;

  protected:
    Button* getButton();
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
