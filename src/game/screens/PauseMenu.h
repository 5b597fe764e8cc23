#pragma once
// The pause and quit handling of a scene, on the root of a canvas that also holds the corner
// button opening it.
//
// In the game scene (pausesGame): the Back key (Esc, a pad's Start or Back, the phone's back
// key), the pause button, losing focus and going to the background pause the engine and open the
// pause panel; a press held at that moment is dropped (it never boosts on resume) and the slow
// motion is undone. The panel resumes, opens the settings, or ends the run and goes back to the
// menu after asking: nothing of that run is paid, records already set stay.
// In the menu (pausesGame false): Back asks before quitting; the corner button opens the settings.
//
// Back closes the innermost open thing first: the settings, then a question, then the panel, then
// an open list or chooser (PopupWindow).
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace booster {

class PausePanel;
class SettingsPanel;

class PauseMenu : public Component {
    BOOSTER_KIND(PauseMenu, Component)

    bool pausesGame = true;
    Ref<GameObject> pausePanel;    // template: resume, settings, back to the menu
    Ref<GameObject> quitPanel;     // template: the menu's "quit?" question
    Ref<GameObject> settingsPanel; // template
    std::string menuScene = "StartMenuScene";

    void visitFields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    bool runsWhilePaused() const override { return true; }

    void pause();
    void resume();
    void togglePause();
    void openSettings();
    void closeSettings();
    void askQuit();
    void closePanel(); // the open pause or quit panel; resumes the game when it was paused
    void backToMenu(); // ends the run without settlement
    void quitGame();
    void back(); // what the Back key does here

    bool isPaused() const { return m_paused; }
    // The run has ended and its settlement is under way: leaving through the pause panel would
    // throw the earnings away, so the panel offers only to resume (the settlement leaves by itself).
    bool runOver() const;
    PausePanel* openPanel() const;
    SettingsPanel* openSettingsPanel() const;

  private:
    void appEvent(int e);
    PausePanel* open(GameObject* templ);

    Ref<PausePanel> m_panel;
    Ref<SettingsPanel> m_settings;
    bool m_paused = false;
    int m_listener = 0;
};

} // namespace booster
