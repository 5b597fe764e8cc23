/*
 * Keeps one looping play list going per engine. start settles which box is the engine's player
 * through the shared PlayingMusicBox state, then picks a clip and starts it on an AudioSource;
 * lateUpdate moves on to the next clip when the source has ended. updateVolume runs once at the
 * start and again as a subscriber of the sound options.
 */
#include "game/audio/MusicBox.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/core/SoundOptions.h"

namespace booster {

BOOSTER_DEFINE_KIND(MusicBox)

namespace {
// The music box that plays in an engine.
struct PlayingMusicBox {
    Ref<MusicBox> instance;
};
} // namespace

MusicBox* MusicBox::current(Engine& e) {
    const PlayingMusicBox* playing = e.findRunState<PlayingMusicBox>();
    return playing ? playing->instance.get() : nullptr;
}

void MusicBox::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "soundOptions", soundOptions);
    field(v, "musicMasterVolume", musicMasterVolume);
    field(v, "PlayList", PlayList);
}

void MusicBox::start() {
    if (SoundOptions* o = soundOptions.get()) {
        o->subscribe(this, &MusicBox::updateVolume);
        m_subscribed = true;
    }
    Engine& e = engine();
    Ref<MusicBox>& instance = e.runState<PlayingMusicBox>().instance;
    // A later box leaves before it gets a source, so updateVolume does nothing on it, and
    // onDestroy takes back the subscription made above.
    if (MusicBox* live = instance.get(); live && live != this && !live->destroyed()) {
        e.destroy(&gameObject());
        return;
    }
    instance = this;
    e.dontDestroyOnLoad(&gameObject());

    const int n = static_cast<int>(PlayList.size());
    // getNextClip steps on before it reads: with four clips the draw is 0 to 2 and play starts at
    // index 1 to 3. A single clip wraps back to 0.
    playIndex = n > 1 ? e.effectsRandom().intInclusive(0, n - 2) : 0;
    nowPlaying = getNextClip();

    asource = getComponent<AudioSource>();
    if (!asource) asource = gameObject().addComponent<AudioSource>();
    if (!nowPlaying) {
        Log::warning("MusicBox: the play list is empty, no music plays");
        return;
    }
    asource->clip = nowPlaying;
    asource->play();
    updateVolume();
}

void MusicBox::lateUpdate() {
    // Keeps a box that is waiting to be destroyed from driving music.
    if (current(engine()) != this) return;
    AudioSource* src = asource.get();
    if (!src) return;
    AudioClip* clip = src->clip.get();
    if (!clip) return;
    // A voice that ended by itself may report its position back at 0: not playing counts as ended.
    if (src->time() >= clip->length() || !src->isPlaying()) {
        AudioClip* next = getNextClip();
        // The index has already moved, so an unset entry is passed over and the following frame
        // tries the one after it.
        if (!next) return;
        src->clip = next;
        src->play();
    }
}

void MusicBox::onDestroy() {
    if (m_subscribed)
        if (SoundOptions* o = soundOptions.get()) o->unsubscribe(this, &MusicBox::updateVolume);
    m_subscribed = false;
}

AudioClip* MusicBox::getNextClip() {
    if (PlayList.empty()) return nullptr;
    playIndex = (playIndex + 1) % static_cast<int>(PlayList.size());
    return PlayList[static_cast<std::size_t>(playIndex)].get();
}

void MusicBox::updateVolume() {
    // The options may report a change before start has found a source.
    AudioSource* src = asource.get();
    if (!src) return;
    const SoundOptions* o = soundOptions.get();
    src->volume = (o ? o->musicVolume() : 1.0f) * musicMasterVolume;
}

} // namespace booster
