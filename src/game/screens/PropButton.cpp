/*
 * Fills and draws one entry of the prop chooser. setButtonClient() resolves the name to the
 * player's prop and sets picture and caption; renderButton() then derives lock, goal, mark and
 * glitter from that prop and the button's state. A click reports the prop's name through
 * itemClicked(). The animated variant also copies the prop's frames and steps through them in
 * update().
 */
#include "game/screens/PropButton.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/render/Material.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/core/MaterialContainer.h"
#include "game/core/PlayerMaster.h"
#include "game/core/PropBase.h"
#include "game/core/StaticUtils.h"
#include "game/feedback/PlaySoundEvent.h"

namespace booster {

BOOSTER_DEFINE_KIND(PropButton)
BOOSTER_METHOD(PropButton, defaultButtonClick)
BOOSTER_DEFINE_KIND(PropButtonAnimated)

void PropButton::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "mats", mats);
    field(v, "buttonClick", buttonClick);
    field(v, "picture", picture);
    field(v, "NameText", NameText);
    field(v, "Lock", Lock);
    field(v, "GoalText", GoalText);
    field(v, "SelectedMark", SelectedMark);
}

Button* PropButton::getButton() {
    if (!button) button = getComponent<Button>();
    return button.get();
}

// Null when neither a picture is set nor the button's target is an Image; callers check for it.
Image* PropButton::pictureImage() {
    if (Image* own = picture.get()) return own;
    Button* b = getButton();
    return b ? dynamic_cast<Image*>(b->target()) : nullptr;
}

std::string PropButton::viewName(const std::string& assetName) {
    std::vector<std::string> words;
    std::string word;
    for (char ch : assetName) {
        const bool upper = ch >= 'A' && ch <= 'Z';
        // A separator or a capital ends the current word, so capitals in a row split: "BoosterXL"
        // gives BOOSTER, X, L and reads "X L". Digits stay with their word.
        if (ch == '_' || ch == ' ' || (upper && !word.empty())) {
            if (!word.empty()) words.push_back(word);
            word.clear();
        }
        if (ch != '_' && ch != ' ') word += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    }
    if (!word.empty()) words.push_back(word);
    std::string out;
    // The first word is dropped only if others follow; a one-word name such as "Classic" reads
    // "CLASSIC".
    for (std::size_t i = words.size() > 1 ? 1 : 0; i < words.size(); ++i)
        out += (out.empty() ? "" : " ") + words[i];
    return out;
}

std::string PropButton::getName() {
    return gameObject().name();
}

void PropButton::setButtonClient(const std::string& ClientName, PlayerMaster* p) {
    Button* b = getButton();
    player = p;
    prop = p ? p->getPropByName(ClientName) : nullptr;
    if ((b || picture) && prop)
        if (Image* image = pictureImage()) image->sprite = prop->visual.as<Sprite>();
    if (Text* t = NameText.get()) t->text = prop ? viewName(prop->name()) : "";
}

// The name argument is ignored: the entry draws the prop set by setButtonClient(), and nothing
// changes without one.
void PropButton::renderButton(const std::string&) {
    PropBase* mine = prop.get();
    if (!mine) return;
    const PlayerMaster* p = player.get();
    const bool selected = p && p->getSelectedPropOfType(mine->kind()) == mine;
    const Button* b = getButton();
    // The lock is read from the button, so interactable has to be set before this runs. An entry
    // without a button never counts as locked.
    const bool locked = b && !b->interactable;
    if (GameObject* lock = Lock.get()) lock->setActive(locked);
    if (Text* t = GoalText.get())
        t->text = locked ? "WON AT\n" + StaticUtils::numberToShortSTR(mine->pointsToGain) + " M" : "";
    GameObject* mark = SelectedMark.get();
    if (mark) mark->setActive(selected);
    // A mark without an Image gets no glitter; the picture is not used in its place.
    Image* glitterOn = mark ? mark->getComponent<Image>() : pictureImage();
    if (!glitterOn) return;
    MaterialContainer* mc = mats.get();
    // Assigning null takes the glitter off an entry that is no longer selected.
    glitterOn->material =
        selected && mc ? dynamic_cast<Material*>(mc->getMaterialByName("Glitter")) : nullptr;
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
    // The base call comes first because it sets prop, the source of the frames below.
    PropButton::setButtonClient(ClientName, p);
    animatingImages.clear();
    if (PropBase* mine = prop.get())
        for (const auto& frame : mine->animatingVisuals)
            animatingImages.emplace_back(frame.as<Sprite>());
}

void PropButtonAnimated::update() {
    if (animatingImages.empty()) return;
    if (Timeleft > 0) {
        Timeleft -= engine().time().deltaTime;
        return;
    }
    // At AnimationSpeed 4 this sets 0.25 seconds; later updates count it down, and the first one
    // that finds it at zero or less shows the next frame. Timeleft starts at 0 by default, so the
    // first frame shows without a wait.
    Timeleft = 1 / AnimationSpeed;
    Button* b = getButton();
    // The index only grows and is wrapped here: with 3 frames, index 4 shows frame 1. A new prop
    // with fewer frames therefore stays in range.
    if (auto* image = b ? dynamic_cast<Image*>(b->target()) : nullptr)
        image->sprite = animatingImages[static_cast<std::size_t>(index) % animatingImages.size()];
    ++index;
}

} // namespace booster
