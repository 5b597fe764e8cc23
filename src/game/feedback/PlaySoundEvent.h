#pragma once
#include "game/core/EventBase.h"

#include <vector>

namespace booster {

class AudioSource;
class Sound;

// Plays `sound` on the effector's audio source, adding one the first time.
class PlaySoundEvent : public EventBase {
    BOOSTER_KIND(PlaySoundEvent, EventBase)

    Ref<Sound> sound;

    void executeAction(const Vec3& position, GameObject* Effector, float multiplier) override;
    void visitFields(FieldVisitor& v) override;

    // The effector's audio source, added when it has none; none without an effector.
    static AudioSource* sourceOf(GameObject* Effector);
};

struct SoundAlternate {
    Ref<Sound> SoundOption;
    float active = 0; // lower bound of the multiplier, included
    float limit = 0;  // upper bound, included
    void visitFields(FieldVisitor& v);
};

// Plays every alternate whose [active, limit] holds the multiplier, in order, on the effector's
// source: overlapping ranges layer, no range holding it plays nothing. The inherited sound is unused.
class PlayAlternatingSound : public PlaySoundEvent {
    BOOSTER_KIND(PlayAlternatingSound, PlaySoundEvent)

    std::vector<SoundAlternate> Alternates;

    void executeAction(const Vec3& position, GameObject* Effector, float multiplier) override;
    void visitFields(FieldVisitor& v) override;
};

} // namespace booster
