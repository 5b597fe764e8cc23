/*
 * Plays sounds by name, each through its own AudioSource on the manager's object. init creates
 * those sources and fills the name and group maps, so before it has run a lookup by name just logs
 * the name and finds nothing. The play methods test the mute flag of the sound's type before they
 * start a source. Background music adds a current sound and a saved position, shared by
 * setBgSound, StartABG, stopBGSound and playBGSound, while update ties the pitch of chosen sounds
 * to the time scale.
 */
#include "game/audio/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace booster {

BOOSTER_DEFINE_KIND(SoundManager)

// Offered to the scene's controls by name. The overloads get one name each: the name form of
// play and playNoInterrupt, the one that data can call with a single argument.
namespace {
using NameFn = void (SoundManager::*)(const std::string&);
const detail::MethodRegistrar<SoundManager, NameFn> g_play(SoundManager::staticKind(), "play",
                                                           &SoundManager::play);
const detail::MethodRegistrar<SoundManager, NameFn>
    g_playNoInterrupt(SoundManager::staticKind(), "playNoInterrupt", &SoundManager::playNoInterrupt);
} // namespace
BOOSTER_METHOD(SoundManager, stop)
BOOSTER_METHOD(SoundManager, setBgSound)
BOOSTER_METHOD(SoundManager, StartABG)
BOOSTER_METHOD(SoundManager, stopBGSound)
BOOSTER_METHOD(SoundManager, playBGSound)
BOOSTER_METHOD(SoundManager, resetSounds)
BOOSTER_METHOD(SoundManager, muteAll)

void SoundGroup::visitFields(FieldVisitor& v) {
    field(v, "GroupName", GroupName);
    field(v, "sounds", sounds);
}

void SoundManager::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "SoundGroups", SoundGroups);
    field(v, "mutemusic", mutemusic);
    field(v, "mutefx", mutefx);
}

void SoundManager::init() {
    // Keys left over from an earlier call would count as duplicates below and throw.
    GroupByName.clear();
    SoundByName.clear();
    Sounds.clear();
    std::size_t total = 0;
    for (std::size_t i = 0; i < SoundGroups.size(); ++i) {
        // The map holds an index into SoundGroups. Group names must be unique, and two groups with
        // an empty name collide too.
        if (!GroupByName.emplace(SoundGroups[i].GroupName, i).second)
            throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                        SoundGroups[i].GroupName);
        total += SoundGroups[i].sounds.size();
    }
    Sounds.reserve(total);
    for (const SoundGroup& g : SoundGroups)
        for (const Ref<Sound>& ref : g.sounds) {
            Sound* s = ref.get();
            if (!s) continue; // an unset list entry registers nothing
            // Names must be unique across all groups, not just within one, so the same sound
            // listed in two groups throws.
            if (!SoundByName.emplace(s->Name, ref).second)
                throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                            s->Name);
            Sounds.push_back(ref);
            auto* src = gameObject().addComponent<AudioSource>();
            // Must come before resetSound, which does nothing for a sound without a source.
            s->source = src;
            src->clip = s->clip;
            resetSound(*s);
            src->playOnAwake = s->playOnAwake;
            src->loop = s->loop;
        }
}

bool SoundManager::mutedKind(const Sound& s) const {
    // Any type other than SFX follows the music flag.
    return s.soundType == SoundType::SFX ? mutefx : mutemusic;
}

Sound* SoundManager::findSound(std::string_view name) const {
    auto it = SoundByName.find(name);
    return it == SoundByName.end() ? nullptr : it->second.get();
}

// The logging form of findSound, for calls where a wrong name should leave a trace.
Sound* SoundManager::lookup(const std::string& name) const {
    Sound* s = findSound(name);
    if (!s) Log::info("Sound Not Found : " + name);
    return s;
}

void SoundManager::resetSound(Sound& s) {
    AudioSource* src = s.source.get();
    if (!src) return;
    const bool wasPlaying = src->isPlaying();
    // Read before stop, because the restart below begins the clip again and this position is then
    // put back.
    const float at = src->time();
    src->stop();
    src->volume = s.volume;
    src->pitch = s.pitch;
    if (wasPlaying) {
        // Going through play applies the mute flags, so a sound muted in the meantime stays
        // stopped.
        play(s.Name);
        src->setTime(at);
    }
}

void SoundManager::resetSounds() {
    for (const Ref<Sound>& r : Sounds)
        if (Sound* s = r.get()) resetSound(*s);
}

// Puts back the authored pitch, undoing setPitch or a random pitch, but leaves the source's volume
// alone.
void SoundManager::play(const std::string& name) {
    Sound* s = lookup(name);
    if (!s || mutedKind(*s)) return;
    AudioSource* src = s->source.get();
    if (!src) return;
    src->pitch = s->pitch;
    if (src->isPlaying()) src->stop();
    src->play();
}

// The opposite of the name form: it restores the authored volume and keeps the pitch the source
// has now.
void SoundManager::play(Sound* res) {
    if (!res || mutedKind(*res)) return;
    AudioSource* src = res->source.get();
    if (!src) return;
    if (src->isPlaying()) src->stop();
    src->volume = res->volume;
    src->play();
}

// Leaves both volume and pitch as the source has them.
void SoundManager::play(const std::string& name, float delay) {
    Sound* s = lookup(name);
    if (!s || mutedKind(*s)) return;
    if (AudioSource* src = s->source.get()) src->playDelayed(delay);
}

void SoundManager::playNoInterrupt(const std::string& name) {
    Sound* s = lookup(name);
    if (!s || mutedKind(*s)) return;
    AudioSource* src = s->source.get();
    if (src && !src->isPlaying()) src->play();
}

void SoundManager::playNoInterrupt(const std::string& name, float till) {
    Sound* s = lookup(name);
    if (!s || mutedKind(*s)) return;
    AudioSource* src = s->source.get();
    if (!src) return;
    if (src->isPlaying()) {
        // With till 0.2, a call at position 0.15 is ignored and one at 0.25 starts the sound over.
        if (!(src->time() > till)) return;
        src->stop(); // from the beginning
    }
    src->play();
}

void SoundManager::playRandomizePitch(const std::string& name, float range) {
    Sound* s = lookup(name);
    if (!s) return;
    AudioSource* src = s->source.get();
    if (!src) return;
    // Starting from the authored pitch keeps random factors from piling up over repeated calls. It
    // happens before the mute test, so a muted call resets the pitch too.
    src->pitch = s->pitch;
    if (mutedKind(*s)) return;
    if (src->isPlaying()) src->stop();
    // A range of 0.1 gives a factor between 0.9 and 1.1.
    src->pitch = src->pitch * Random::effects().floatInclusive(1.0f - range, 1.0f + range);
    src->play();
}

void SoundManager::playByStrength(float strength, const std::string& SoundGroupName) {
    auto it = GroupByName.find(SoundGroupName);
    if (it == GroupByName.end()) {
        Log::info("Sound Not Found : " + SoundGroupName);
        return;
    }
    // Points into SoundGroups, so it holds only as long as that vector is not resized.
    _SoundGroup_Temp = &SoundGroups[it->second];
    const auto& sounds = _SoundGroup_Temp->sounds;
    // Also protects size() - 1 below, which would wrap around for an empty list.
    if (sounds.empty()) return;
    const float t = std::clamp(strength, 0.0f, 1.0f);
    const float pick = static_cast<float>(sounds.size() - 1) * (t >= 0.0f ? t : 0.0f); // NaN: the first
    // Truncation keeps the last sound for full strength: of five sounds, 0.6 gives 2.4 and picks
    // index 2, while only 1.0 reaches index 4.
    const std::size_t index = std::min(static_cast<std::size_t>(std::trunc(pick)), sounds.size() - 1);
    // An unset entry arrives as null, which this overload accepts and ignores.
    play(sounds[index].get());
}

void SoundManager::stop(const std::string& name) {
    Sound* s = lookup(name);
    if (!s || mutedKind(*s)) return;
    AudioSource* src = s->source.get();
    if (src && src->isPlaying()) src->stop();
}

bool SoundManager::isPlaying(const std::string& name) {
    Sound* s = lookup(name);
    AudioSource* src = s ? s->source.get() : nullptr;
    return src && src->isPlaying();
}

void SoundManager::setPitch(const std::string& name, float pitch) {
    Sound* s = lookup(name);
    if (!s) return;
    // Changes the source, not the sound, so the next play by name or resetSound brings the
    // authored pitch back.
    if (AudioSource* src = s->source.get()) src->pitch = pitch;
}

void SoundManager::setBgSound(const std::string& name) {
    Sound* res = lookup(name);
    if (!res) return;
    if (Sound* bg = currentbg.get())
        if (AudioSource* src = bg->source.get()) src->stop();
    // Recorded even while music is muted, so that playBGSound can start it once the mute is
    // lifted.
    currentbg = res;
    // The flag is tested here as well because play would let a background sound of type SFX
    // through.
    if (!mutemusic) play(res);
}

Sound* SoundManager::StartABG() {
    // Music that is already playing is kept, which makes repeated calls harmless to it.
    if (Sound* bg = currentbg.get())
        if (AudioSource* src = bg->source.get(); src && src->isPlaying()) return bg;
    auto it = GroupByName.find(std::string_view("BG"));
    if (it == GroupByName.end() || SoundGroups[it->second].sounds.empty()) {
        Log::info("Sound Not Found : BG");
        return nullptr;
    }
    const auto& sounds = SoundGroups[it->second].sounds;
    const int count = static_cast<int>(sounds.size());
    // One sound would make the range 0 to -1, so it is taken without a draw.
    const int index = count > 1 ? Random::effects().intInclusive(0, count - 2) : 0;
    Sound* s = sounds[static_cast<std::size_t>(index)].get();
    if (!s) return nullptr;
    setBgSound(s->Name);
    // Returned even when mutemusic keeps it silent.
    return s;
}

void SoundManager::stopBGSound() {
    Sound* bg = currentbg.get();
    AudioSource* src = bg ? bg->source.get() : nullptr;
    if (!src) return;
    // Saved before stop, for playBGSound to resume from.
    bgleft = src->time();
    src->stop();
}

void SoundManager::playBGSound() {
    if (mutemusic) return;
    Sound* bg = currentbg.get();
    AudioSource* src = bg ? bg->source.get() : nullptr;
    // Without this test a call during playback would jump back to the saved position.
    if (!src || src->isPlaying()) return;
    src->setTime(bgleft);
    src->play();
}

void SoundManager::update() {
    // Runs on frames 1, 6, 11 and so on, so a new time scale can take up to five frames to be
    // heard.
    if (Time::frameCount() % 5 != 1) return;
    const float scale = Time::timeScale();
    for (const Ref<Sound>& r : Sounds) {
        Sound* s = r.get();
        if (!s || !s->AutoTimePitch) continue;
        AudioSource* src = s->source.get();
        // With pitch 1.2 and a time scale of 0.5 the source gets 0.6. For these sounds this also
        // replaces a pitch set by setPitch or playRandomizePitch. The comparison spares the source
        // a write when nothing changed.
        if (src && src->pitch != s->pitch * scale) src->pitch = s->pitch * scale;
    }
}

} // namespace booster
