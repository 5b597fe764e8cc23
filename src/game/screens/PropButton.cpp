#include "game/screens/PropButton.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/render/Material.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/core/MaterialContainer.h"
#include "game/core/PlayerMaster.h"
#include "game/core/PropBase.h"
#include "game/feedback/PlaySoundEvent.h"

namespace booster {

BOOSTER_DEFINE_KIND(PropButton)
BOOSTER_METHOD(PropButton, defaultButtonClick)
BOOSTER_DEFINE_KIND(PropButtonAnimated)

void PropButton::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "mats", mats);
    field(v, "buttonClick", buttonClick);
}

Button* PropButton::getButton() {
    if (!button) button = getComponent<Button>();
    return button.get();
}

std::string PropButton::getName() {
    return gameObject().name();
}

void PropButton::setButtonClient(const std::string& ClientName, PlayerMaster* p) {
    Button* b = getButton();
    player = p;
    prop = p ? p->getPropByName(ClientName) : nullptr;
    if (b && prop)
        if (auto* image = dynamic_cast<Image*>(b->target())) image->sprite = prop->visual.as<Sprite>();
}

void PropButton::renderButton(const std::string&) {
    Button* b = getButton();
    auto* image = b ? dynamic_cast<Image*>(b->target()) : nullptr;
    PropBase* mine = prop.get();
    if (!image || !mine) return;
    const PlayerMaster* p = player.get();
    const bool selected = p && p->getSelectedPropOfType(mine->kind()) == mine;
    MaterialContainer* mc = mats.get();
    image->material = selected && mc ? dynamic_cast<Material*>(mc->getMaterialByName("Glitter")) : nullptr;
}

void PropButton::defaultButtonClick() {
    if (PropBase* mine = prop.get()) itemClicked(mine->name());
    if (EventSystem* es = EventSystem::current()) es->setSelectedGameObject(&gameObject());
    if (PlaySoundEvent* s = buttonClick.get()) s->executeAction(Vec3(0, 0, 0), &gameObject(), 0);
}

void PropButtonAnimated::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "AnimationSpeed", AnimationSpeed);
    field(v, "Timeleft", Timeleft);
}

void PropButtonAnimated::setButtonClient(const std::string& ClientName, PlayerMaster* p) {
    PropButton::setButtonClient(ClientName, p);
    animatingImages.clear();
    if (PropBase* mine = prop.get())
        for (const auto& frame : mine->animatingVisuals)
            animatingImages.emplace_back(frame.as<Sprite>());
}

void PropButtonAnimated::update() {
    if (animatingImages.empty()) return;
    if (Timeleft > 0) {
        Timeleft -= Engine::get().time().deltaTime;
        return;
    }
    Timeleft = 1 / AnimationSpeed;
    Button* b = getButton();
    if (auto* image = b ? dynamic_cast<Image*>(b->target()) : nullptr)
        image->sprite = animatingImages[static_cast<std::size_t>(index) % animatingImages.size()];
    ++index;
}

} // namespace booster
