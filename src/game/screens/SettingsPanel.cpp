/*
 * Turns presses and drags on the panel's controls into changes of SoundOptions, GameSettings and
 * the screen service, then repaints the panel from those same sources. start() loads the sliders
 * and hides the rows this screen cannot serve. A toggle changes the value, applies it where
 * something must react now, saves, and ends in refresh(), which reads everything again, so the
 * panel holds no copy that could drift. Volume is split in two: setMusic() and setSFX() apply a
 * value without saving it, and soundChanged() saves. Sound goes out through saveScenePlayer(), the
 * other settings through GameSettings::save().
 */
#include "game/screens/SettingsPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/services/ScreenService.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/GameSettings.h"
#include "game/core/PlayerLookup.h"
#include "game/core/SoundOptions.h"
#include "game/feedback/Vibration.h"
#include "game/screens/PauseMenu.h"
#include "game/screens/SwitchLook.h"

namespace booster {

BOOSTER_DEFINE_KIND(SettingsPanel)
BOOSTER_METHOD(SettingsPanel, setMusic)
BOOSTER_METHOD(SettingsPanel, setSFX)
BOOSTER_METHOD(SettingsPanel, soundChanged)
BOOSTER_METHOD(SettingsPanel, toggleMusicMute)
BOOSTER_METHOD(SettingsPanel, toggleSFXMute)
BOOSTER_METHOD(SettingsPanel, toggleVibration)
BOOSTER_METHOD(SettingsPanel, toggleShake)
BOOSTER_METHOD(SettingsPanel, toggleGhost)
BOOSTER_METHOD(SettingsPanel, toggleFullscreen)
BOOSTER_METHOD(SettingsPanel, cycleSceneResolution)
BOOSTER_METHOD(SettingsPanel, close)

namespace {
// Null means either no screen service or one that cannot switch, so callers need one test: start()
// hides the row, refresh() shows OFF and toggleFullscreen() changes nothing.
ScreenService* screen(const Engine& e) {
    ScreenService* s = e.service<ScreenService>();
    return s && s->canSwitchFullscreen() ? s : nullptr;
}
// Decides only whether the resolution row shows. cycleSceneResolution() asks for the service
// directly, so it stores and passes on a choice even where this returns null.
ScreenService* scalingScreen(const Engine& e) {
    ScreenService* s = e.service<ScreenService>();
    return s && s->canScaleScene() ? s : nullptr;
}
const char* onOff(bool on) {
    return on ? "ON" : "OFF";
}
} // namespace

void SettingsPanel::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "soundOptions", soundOptions);
    field(v, "music", music);
    field(v, "effects", effects);
    field(v, "musicMuteText", musicMuteText);
    field(v, "effectsMuteText", effectsMuteText);
    field(v, "vibrationText", vibrationText);
    field(v, "shakeText", shakeText);
    field(v, "ghostText", ghostText);
    field(v, "fullscreenText", fullscreenText);
    field(v, "fullscreenRow", fullscreenRow);
    field(v, "musicSwitch", musicSwitch);
    field(v, "effectsSwitch", effectsSwitch);
    field(v, "vibrationSwitch", vibrationSwitch);
    field(v, "shakeSwitch", shakeSwitch);
    field(v, "ghostSwitch", ghostSwitch);
    field(v, "fullscreenSwitch", fullscreenSwitch);
    field(v, "resolutionText", resolutionText);
    field(v, "resolutionRow", resolutionRow);
}

void SettingsPanel::start() {
    // The sliders take the stored volumes without notifying, so opening the panel does not count
    // as the player moving them.
    if (SoundOptions* o = soundOptions.get()) {
        if (Slider* s = music.get()) s->setValueWithoutNotify(o->MusicMultiplier);
        if (Slider* s = effects.get()) s->setValueWithoutNotify(o->SFXMultiplier);
    }
    // Row visibility is settled once, here; refresh() updates the rows' texts but does not show or
    // hide them.
    if (GameObject* row = fullscreenRow.get()) row->setActive(screen(engine()) != nullptr);
    if (GameObject* row = resolutionRow.get()) row->setActive(scalingScreen(engine()) != nullptr);
    refresh();
}

// Each text and switch is optional and skipped when unset. Without SoundOptions both sounds count
// as unmuted, and without current settings a default-constructed GameSettings supplies the values,
// so the panel still draws something coherent.
void SettingsPanel::refresh() {
    const SoundOptions* o = soundOptions.get();
    const GameSettings* g = GameSettings::current();
    const GameSettings defaults;
    const GameSettings& s = g ? *g : defaults;
    if (Text* t = musicMuteText.get())
        t->text = std::string("MUSIC ") + (o && o->isMusicMute ? "MUTED" : "ON");
    if (Text* t = effectsMuteText.get())
        t->text = std::string("EFFECTS ") + (o && o->isSFXMute ? "MUTED" : "ON");
    if (Text* t = vibrationText.get()) t->text = std::string("VIBRATION ") + onOff(s.vibration);
    if (Text* t = shakeText.get()) t->text = std::string("CAMERA SHAKE ") + onOff(s.cameraShake);
    if (Text* t = ghostText.get()) t->text = std::string("RECORD GHOST ") + onOff(s.ghost);
    const ScreenService* sc = screen(engine());
    const bool full = sc && sc->fullscreen();
    if (Text* t = fullscreenText.get()) t->text = std::string("FULL SCREEN ") + onOff(full);
    // The two sound entries are inverted because the data stores "muted" while the switch shows
    // "sound on": isMusicMute true passes false to show().
    const std::pair<SwitchLook*, bool> switches[] = {{musicSwitch.get(), !(o && o->isMusicMute)},
                                                     {effectsSwitch.get(), !(o && o->isSFXMute)},
                                                     {vibrationSwitch.get(), s.vibration},
                                                     {shakeSwitch.get(), s.cameraShake},
                                                     {ghostSwitch.get(), s.ghost},
                                                     {fullscreenSwitch.get(), full}};
    for (const auto& [look, on] : switches)
        if (look) look->show(on);
    if (Text* t = resolutionText.get()) {
        // Indexed by the enum's number, so the order here must match SceneResolution and the count
        // must match the % 3 in cycleSceneResolution(). The value must stay within 0 to 2.
        const char* names[] = {"AUTO", "FULL", "LOW"};
        t->text = names[static_cast<int>(s.sceneResolution)];
    }
}

void SettingsPanel::setMusic(float value) {
    if (SoundOptions* o = soundOptions.get()) o->setMusic(value);
}

void SettingsPanel::setSFX(float value) {
    if (SoundOptions* o = soundOptions.get()) o->setSFX(value);
}

void SettingsPanel::soundChanged() {
    saveScenePlayer(engine());
}

// The toggles notify nobody; setting the volume again makes the sounds and the music recompute.
// A switch is a change of its own: saved at once.
void SettingsPanel::toggleMusicMute() {
    if (SoundOptions* o = soundOptions.get()) {
        o->muteMusic();
        o->setMusic(o->MusicMultiplier);
        saveScenePlayer(engine());
    }
    // Runs even when no SoundOptions was found, so the panel shows the real state and not the one
    // the press asked for.
    refresh();
}

void SettingsPanel::toggleSFXMute() {
    if (SoundOptions* o = soundOptions.get()) {
        o->muteSFX();
        o->setSFX(o->SFXMultiplier);
        saveScenePlayer(engine());
    }
    refresh();
}

// Each switch is kept in the settings file as it is switched: a game closed with the panel open
// keeps it.
void SettingsPanel::toggleVibration() {
    if (GameSettings* g = GameSettings::current()) {
        g->vibration = !g->vibration;
        // The flag has already been flipped, so this runs on switching off, not on.
        if (!g->vibration) Vibration::Cancel();
        g->save();
    }
    refresh();
}

void SettingsPanel::toggleShake() {
    if (GameSettings* g = GameSettings::current()) {
        g->cameraShake = !g->cameraShake;
        g->save();
    }
    refresh();
}

void SettingsPanel::toggleGhost() {
    if (GameSettings* g = GameSettings::current()) {
        g->ghost = !g->ghost;
        g->save();
    }
    refresh();
}

void SettingsPanel::toggleFullscreen() {
    if (ScreenService* s = screen(engine())) {
        // The stored setting is taken from what the service reports after the request, not from
        // the value requested, so a switch that did not happen is not saved as done.
        s->setFullscreen(!s->fullscreen());
        // The screen's listener may have kept it already (the desktop's does).
        if (GameSettings* g = GameSettings::current(); g && g->fullscreen != s->fullscreen()) {
            g->fullscreen = s->fullscreen();
            g->save();
        }
    }
    refresh();
}

void SettingsPanel::cycleSceneResolution() {
    if (GameSettings* g = GameSettings::current()) {
        // Steps through 0, 1, 2 and wraps: LOW is 2, and (2 + 1) % 3 gives 0, AUTO.
        g->sceneResolution = static_cast<SceneResolution>((static_cast<int>(g->sceneResolution) + 1) % 3);
        if (ScreenService* s = engine().service<ScreenService>()) s->setSceneResolution(g->sceneResolution);
        g->save();
    }
    refresh();
}

// May run twice for one closing. While the menu still names this panel, the work is handed to
// closeSettings(), which clears that link and calls back; the test then fails and the second pass
// destroys the object. If the link were not cleared first, the two would call each other without
// end. With no menu set, the first pass destroys directly.
void SettingsPanel::close() {
    // The menu that opened the panel forgets it first and comes back here.
    if (PauseMenu* m = menu.get(); m && m->openSettingsPanel() == this) {
        m->closeSettings();
        return;
    }
    // A repeated close on an object already marked destroyed must not destroy it again.
    if (gameObject().destroyed()) return;
    engine().destroy(&gameObject());
}

} // namespace booster
