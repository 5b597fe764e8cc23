#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/audio/Sound.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace booster {

struct SoundGroup {
    std::string GroupName;
    std::vector<Ref<Sound>> sounds;
    void visitFields(FieldVisitor& v);
};

// Plays the registered sounds by name, each on its own source on the manager's object, with the
// manager's mute flags, no-interrupt and by-strength choices, the background music and the
// slow-motion pitch. Its operations are meant for binding to the scene's controls and events.
// Every operation given a name that is not registered logs "Sound Not Found : <name>" and does
// nothing else.
class SoundManager : public Component {
    BOOSTER_KIND(SoundManager, Component)

    std::vector<SoundGroup> SoundGroups;
    bool mutemusic = false;
    bool mutefx = false;

    void awake() override { init(); }
    void update() override;

    // Registers the groups and sounds (group by group, sound by sound), one new source per sound.
    // A duplicate group or sound name throws at the duplicate; what came before stays registered.
    void init();

    void play(const std::string& name);
    void play(Sound* res);
    void play(const std::string& name, float delay);
    void playNoInterrupt(const std::string& name);
    // Restarts the sound only when it is not playing or has played past `till` seconds.
    void playNoInterrupt(const std::string& name, float till);
    void playRandomizePitch(const std::string& name, float range);
    // strength clamped to [0, 1] picks sound trunc((count - 1) x strength) of the group.
    void playByStrength(float strength, const std::string& SoundGroupName);
    // A playing sound of a muted kind keeps playing.
    void stop(const std::string& name);
    bool isPlaying(const std::string& name);
    void setPitch(const std::string& name, float pitch);

    void setBgSound(const std::string& name);
    // The current background music when it plays; otherwise a new one from the "BG" group, never
    // its last sound when it has two or more.
    Sound* StartABG();
    Sound* getCurrentBG() const { return currentbg.get(); }
    void stopBGSound();
    // Resumes the background music where stopBGSound left it.
    void playBGSound();

    void resetSounds();
    void muteAll() {}

    Sound* findSound(std::string_view name) const;
    const std::vector<Ref<Sound>>& registered() const { return Sounds; }
    float backgroundLeftAt() const { return bgleft; }

    void visitFields(FieldVisitor& v) override;

  private:
    bool mutedKind(const Sound& s) const;
    Sound* lookup(const std::string& name) const; // logs when missing
    void resetSound(Sound& s);

    std::vector<Ref<Sound>> Sounds;
    float bgleft = 0;
    Ref<Sound> currentbg;
    std::map<std::string, std::size_t, std::less<>> GroupByName; // index into SoundGroups
    std::map<std::string, Ref<Sound>, std::less<>> SoundByName;
    Ref<Sound> _Sound_Temp;
    const SoundGroup* _SoundGroup_Temp = nullptr;
};

} // namespace booster
