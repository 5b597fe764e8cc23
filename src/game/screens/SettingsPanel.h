#pragma once
// The settings panel (a template opened from the menu and from the pause panel): music and effects
// volume with their mute switches (SoundOptions, kept in the save file, written when a switch is
// pressed and when a volume drag ends), vibration, camera shake, the record run's ghost, full screen and
// the 3D scene's resolution (GameSettings, kept in the settings file, written at each switch). Turning
// vibration off also stops a pattern that is playing. The full-screen row shows only where the screen can
// switch (a desktop window, a browser with the Fullscreen API), the resolution row only where the screen
// has more pixels than points (a phone's, a high-DPI one).
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace booster {

class PauseMenu;
class Slider;
class SoundOptions;
class SwitchLook;
class Text;

class SettingsPanel : public Component {
    BOOSTER_KIND(SettingsPanel, Component)

    Ref<SoundOptions> soundOptions;
    Ref<Slider> music, effects;
    Ref<Text> musicMuteText, effectsMuteText, vibrationText, shakeText, ghostText, fullscreenText;
    Ref<Text> resolutionText; // the resolution row's choice: AUTO, FULL or LOW
    // The pictures of the same switches (optional): on, off.
    Ref<SwitchLook> musicSwitch, effectsSwitch, vibrationSwitch, shakeSwitch, ghostSwitch, fullscreenSwitch;
    Ref<GameObject> fullscreenRow, resolutionRow;

    void visitFields(FieldVisitor& v) override;
    void start() override;
    bool runsWhilePaused() const override { return true; }

    void setMusic(float value);
    void setSFX(float value);
    // A volume drag has ended: the save takes the new volume.
    void soundChanged();
    void toggleMusicMute();
    void toggleSFXMute();
    void toggleVibration();
    void toggleShake();
    void toggleGhost(); // takes effect from the next run
    void toggleFullscreen();
    void cycleSceneResolution(); // AUTO, FULL, LOW, and round again
    void close();

    Ref<PauseMenu> menu; // set by the PauseMenu that opened it

  private:
    void refresh();
};

} // namespace booster
