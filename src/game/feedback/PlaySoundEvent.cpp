/*
 * Turns an event into sound played through an AudioSource on the effector object. Both kinds get
 * that source from sourceOf, so repeated events on one object reuse the source found or added
 * before. The plain kind ignores the multiplier, while the alternating kind uses it to choose
 * entries by range.
 */
#include "game/feedback/PlaySoundEvent.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/KindDefine.h"
#include "game/audio/Sound.h"

namespace booster {

BOOSTER_DEFINE_KIND(PlaySoundEvent)
BOOSTER_DEFINE_KIND(PlayAlternatingSound)

void PlaySoundEvent::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "sound", sound);
}

AudioSource* PlaySoundEvent::sourceOf(GameObject* Effector) {
    if (!Effector) return nullptr;
    if (auto* s = Effector->getComponent<AudioSource>()) return s;
    return Effector->addComponent<AudioSource>();
}

void PlaySoundEvent::executeAction(const Vec3&, GameObject* Effector, float) {
    AudioSource* src = sourceOf(Effector);
    if (Sound* s = sound.get(); s && src) s->Play(src);
}

void SoundAlternate::visitFields(FieldVisitor& v) {
    field(v, "SoundOption", SoundOption);
    field(v, "active", active);
    field(v, "limit", limit);
}

void PlayAlternatingSound::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "Alternates", Alternates);
}

void PlayAlternatingSound::executeAction(const Vec3&, GameObject* Effector, float multiplier) {
    for (const SoundAlternate& a : Alternates) {
        AudioSource* src = sourceOf(Effector);
        if (!src) return;
        // Both ends count, so with ranges [0, 1] and [1, 5] a multiplier of 1 plays both sounds.
        if (a.active <= multiplier && multiplier <= a.limit)
            if (Sound* s = a.SoundOption.get()) s->Play(src);
    }
}

} // namespace booster
