#pragma once
#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "game/core/ChangeAlarm.h"

namespace booster {

// The player's sound settings. Setting a volume notifies the subscribers (the sounds and the music
// box recompute their volumes); the mute toggles and reset() notify nobody.
class SoundOptions : public Asset {
    BOOSTER_KIND(SoundOptions, Asset)

    using ChangeAlarm = Alarm<>;

    float SFXMultiplier = 0.5f;
    float MusicMultiplier = 0.5f;
    bool isSFXMute = false;
    bool isMusicMute = false;

    void setMusic(float val);
    void setSFX(float val);
    // The factors the sounds and the music apply: a muted kind plays at 0.
    float sfxVolume() const { return isSFXMute ? 0.0f : SFXMultiplier; }
    float musicVolume() const { return isMusicMute ? 0.0f : MusicMultiplier; }
    void muteSFX() { isSFXMute = !isSFXMute; }
    void muteMusic() { isMusicMute = !isMusicMute; }
    void reset();

    void subscribe(ChangeAlarm alarm) { OnChangeAlarm.add(std::move(alarm)); }
    void unsubscribe(const ChangeAlarm& alarm) { OnChangeAlarm.remove(alarm); }
    template <class C> void subscribe(C* object, void (C::*method)()) {
        subscribe(ChangeAlarm::of(object, method));
    }
    template <class C> void unsubscribe(C* object, void (C::*method)()) {
        unsubscribe(ChangeAlarm::of(object, method));
    }
    std::size_t subscriberCount() const { return OnChangeAlarm.size(); }

    void visitFields(FieldVisitor& v) override;

  private:
    AlarmList<> OnChangeAlarm;
};

} // namespace booster
