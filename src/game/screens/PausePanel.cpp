/*
 * Passes the panel's button presses on to the PauseMenu held in menu, and swaps two groups of
 * objects, the buttons and the question. No flag records whether the question is open: asking()
 * reads it from the confirm object's active state, and back() relies on that before it calls
 * cancel(). The object references are checked before use, so a template may leave parts out.
 */
#include "game/screens/PausePanel.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "game/screens/PauseMenu.h"

namespace booster {

BOOSTER_DEFINE_KIND(PausePanel)
BOOSTER_METHOD(PausePanel, resume)
BOOSTER_METHOD(PausePanel, settings)
BOOSTER_METHOD(PausePanel, askMenu)
BOOSTER_METHOD(PausePanel, cancel)
BOOSTER_METHOD(PausePanel, backToMenu)
BOOSTER_METHOD(PausePanel, quit)
BOOSTER_METHOD(PausePanel, close)

void PausePanel::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "buttons", buttons);
    field(v, "confirm", confirm);
    field(v, "menuButton", menuButton);
}

void PausePanel::offerMenu(bool offer) {
    if (GameObject* b = menuButton.get()) b->setActive(offer);
}

void PausePanel::awake() {
    if (GameObject* c = confirm.get()) c->setActive(false);
}

void PausePanel::resume() {
    if (PauseMenu* m = menu.get()) m->resume();
}

void PausePanel::settings() {
    if (PauseMenu* m = menu.get()) m->openSettings();
}

void PausePanel::askMenu() {
    // Once the run is over the press does nothing. With no menu set the question still opens.
    if (PauseMenu* m = menu.get(); m && m->runOver()) return;
    if (GameObject* b = buttons.get()) b->setActive(false);
    if (GameObject* c = confirm.get()) c->setActive(true);
}

void PausePanel::cancel() {
    if (GameObject* c = confirm.get()) c->setActive(false);
    if (GameObject* b = buttons.get()) b->setActive(true);
}

bool PausePanel::asking() const {
    const GameObject* c = confirm.get();
    return c && c->activeSelf();
}

bool PausePanel::back() {
    // Without a buttons group, cancel() would hide the question and show nothing in its place, so
    // the question stays and the caller gets false.
    if (!asking() || !buttons) return false;
    cancel();
    return true;
}

void PausePanel::backToMenu() {
    if (PauseMenu* m = menu.get()) m->backToMenu();
}

void PausePanel::quit() {
    if (PauseMenu* m = menu.get()) m->quitGame();
}

void PausePanel::close() {
    if (PauseMenu* m = menu.get())
        m->closePanel();
    else
        engine().destroy(&gameObject());
}

} // namespace booster
