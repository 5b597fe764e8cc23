#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"

#include <vector>

namespace booster {

class GameManagerMaster;
class Image;
class PropBase;
class Rigidbody;
class ZepBooster;

// The prize panel: shows the player's next prize when created; a button takes it (equip() also
// puts it on), then the panel tweens out and removes itself, which lets the settlement go on.
class NewPropPanel : public Component {
    BOOSTER_KIND(NewPropPanel, Component)

    Ref<GameManagerMaster> GM;
    Ref<ZepBooster> player;
    Ref<PropBase> pr;
    Ref<Image> propImage;

    void visitFields(FieldVisitor& v) override;
    void awake() override;
    // Its buttons take taps once the panel has popped in (a tap meant for the flight must not
    // take a prize by accident while the panel grows under the finger).
    void update() override;

    void equip();
    void getAndGo();
    Routine DestroyMe();

  private:
    bool m_taken = false; // one prize per panel, however often its buttons are pressed
    bool m_ready = false;
    std::vector<Ref<Button>> m_buttons; // held off while the panel grows
};

// The first-run tip box; its button removes it.
// The first-run tip box. It goes when dismissed, and by itself once the rocket is launched: the tip
// is about the launch and the first aim, and must not cover the flight.
class TipPanel : public Component {
    BOOSTER_KIND(TipPanel, Component)
    void visitFields(FieldVisitor& v) override { Super::visitFields(v); }
    void update() override;
    void Destroy();

  private:
    Ref<Rigidbody> m_rocket;
};

} // namespace booster
