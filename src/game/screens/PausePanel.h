#pragma once
// The buttons of the pause panel and of the menu's quit question (templates opened by PauseMenu).
// "Back to the menu" first shows its question, which says what ending the run means, and only its
// confirmation leaves.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace booster {

class PauseMenu;

class PausePanel : public Component {
    BOOSTER_KIND(PausePanel, Component)

    Ref<GameObject> buttons;    // the panel's main buttons
    Ref<GameObject> confirm;    // the question before leaving the run; hidden until asked
    Ref<GameObject> menuButton; // "back to the menu"; hidden once the run is over

    void visitFields(FieldVisitor& v) override;
    void awake() override;
    bool runsWhilePaused() const override { return true; }

    void resume();
    void settings();
    void askMenu();
    void cancel();     // closes the question, back to the buttons
    void backToMenu(); // the confirmation
    void quit();
    void close();
    // Closes an open question; false when there was none.
    bool back();
    bool asking() const;
    void offerMenu(bool offer);

    Ref<PauseMenu> menu; // set by the PauseMenu that opened it
};

} // namespace booster
