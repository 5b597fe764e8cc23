/*
 * Turns the Back key, focus changes and button presses into pausing, resuming and closing panels.
 * appEvent receives the application's events and calls back() or pause(); open() makes a panel
 * from a template and gives it a pointer to this menu, so its buttons can call in here. m_paused,
 * m_panel and m_settings hold the state that decides what each call does. closePanel is the common
 * way out: resume, backToMenu and Back all pass through it, and it lifts the pause.
 */
#include "game/screens/PauseMenu.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"
#include "game/flight/FlightControls.h"
#include "game/screens/IngameUIManager.h"
#include "game/screens/PausePanel.h"
#include "game/screens/PopupWindow.h"
#include "game/screens/SettingsPanel.h"

namespace booster {

BOOSTER_DEFINE_KIND(PauseMenu)
BOOSTER_METHOD(PauseMenu, pause)
BOOSTER_METHOD(PauseMenu, resume)
BOOSTER_METHOD(PauseMenu, togglePause)
BOOSTER_METHOD(PauseMenu, openSettings)
BOOSTER_METHOD(PauseMenu, closeSettings)
BOOSTER_METHOD(PauseMenu, askQuit)
BOOSTER_METHOD(PauseMenu, closePanel)
BOOSTER_METHOD(PauseMenu, backToMenu)
BOOSTER_METHOD(PauseMenu, quitGame)
BOOSTER_METHOD(PauseMenu, back)

PausePanel* PauseMenu::openPanel() const {
    return m_panel.get();
}
SettingsPanel* PauseMenu::openSettingsPanel() const {
    return m_settings.get();
}

bool PauseMenu::runOver() const {
    const IngameUIManager* hud = engine().findObjectOfType<IngameUIManager>();
    // A scene without a HUD, such as the menu, counts as having no finished run.
    return hud && hud->end;
}

void PauseMenu::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "pausesGame", pausesGame);
    field(v, "pausePanel", pausePanel);
    field(v, "quitPanel", quitPanel);
    field(v, "settingsPanel", settingsPanel);
    field(v, "menuScene", menuScene);
}

void PauseMenu::onEnable() {
    m_listener = engine().addAppListener([this](Engine::AppEvent e) { appEvent(static_cast<int>(e)); });
}

void PauseMenu::onDisable() {
    if (m_listener) engine().removeAppListener(m_listener);
    m_listener = 0;
}

void PauseMenu::onDestroy() {
    // The scene is going (a scene change or shut-down): never leave the engine paused behind it.
    if (m_paused) engine().setPaused(false);
    m_paused = false;
}

void PauseMenu::appEvent(int e) {
    using E = Engine::AppEvent;
    switch (static_cast<E>(e)) {
    case E::Back:
        back();
        break;
    case E::FocusLost:
    case E::EnteredBackground:
        // Losing focus and entering the background can both arrive for one switch of app; m_paused
        // makes the second do nothing.
        if (pausesGame && !m_paused) pause();
        break;
    default:
        break;
    }
}

PausePanel* PauseMenu::open(GameObject* templ) {
    if (!templ) {
        Log::error("PauseMenu on \"" + gameObject().name() + "\": no panel template");
        return nullptr;
    }
    GameObject* g = engine().instantiate(*templ, &transform());
    PausePanel* p = g ? g->getComponent<PausePanel>() : nullptr;
    // Set right after creation, as the panel has no menu to call until then.
    if (p) p->menu = this;
    return p;
}

void PauseMenu::pause() {
    if (!pausesGame || m_paused) return;
    m_paused = true;
    Engine& e = engine();
    e.setPaused(true);
    // The press being held would otherwise boost on its release after the pause.
    std::vector<FlightControls*> controls;
    e.findObjectsOfType(controls);
    for (FlightControls* c : controls)
        c->cancelAim();
    if (!m_panel) m_panel = open(pausePanel.get());
    // Asked at each pause, since the run may have ended since the last one.
    if (PausePanel* p = m_panel.get(); p && runOver()) p->offerMenu(false);
}

void PauseMenu::resume() {
    closePanel();
}

void PauseMenu::togglePause() {
    if (m_paused)
        resume();
    else
        pause();
}

void PauseMenu::closePanel() {
    // The settings lie over the panel, so they go first and are not left behind without it.
    closeSettings();
    if (PausePanel* p = m_panel.get()) engine().destroy(&p->gameObject());
    m_panel = nullptr;
    // The menu's quit question closes through here too; it never paused the engine, so nothing is
    // resumed for it.
    if (m_paused) {
        m_paused = false;
        engine().setPaused(false);
    }
}

void PauseMenu::openSettings() {
    // One settings panel at a time: a second press while it is open does nothing.
    if (m_settings || !settingsPanel) return;
    GameObject* g = engine().instantiate(*settingsPanel, &transform());
    if (!g) return;
    m_settings = g->getComponent<SettingsPanel>();
    if (SettingsPanel* s = m_settings.get()) s->menu = this;
}

void PauseMenu::closeSettings() {
    if (SettingsPanel* s = m_settings.get()) {
        // Cleared before close(), so a call back into closeSettings from there finds nothing left
        // to close.
        m_settings = nullptr;
        s->close();
    }
    m_settings = nullptr;
}

void PauseMenu::askQuit() {
    if (pausesGame || m_panel) return;
    m_panel = open(quitPanel.get());
}

void PauseMenu::backToMenu() {
    // Checked here as well as in the panel, because the run can be over by the time the press
    // arrives.
    if (runOver()) return;
    // Nothing of the run is paid: the settlement never runs. The records the run set are already
    // in the player's variables and are saved with the scene change.
    closePanel();
    engine().loadScene(menuScene);
}

void PauseMenu::quitGame() {
    engine().quit();
}

void PauseMenu::back() {
    if (m_settings) {
        closeSettings();
        return;
    }
    // The panel gets the key first and returns true when it has used it, for instance to drop a
    // question of its own.
    if (PausePanel* p = m_panel.get(); p && p->back()) return;
    // An open list or chooser closes before anything opens over it.
    if (PopupWindow* w = m_panel ? nullptr : PopupWindow::topmost(engine())) {
        w->close();
        return;
    }
    // Nothing inner is left to close. In the game this opens the pause panel or resumes from it;
    // in the menu it closes the quit question or asks it.
    if (pausesGame)
        togglePause();
    else if (m_panel)
        closePanel();
    else
        askQuit();
}

} // namespace booster
