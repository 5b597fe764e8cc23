#pragma once
// Plays an AudioClip through the audio backend (one voice per source; an object may carry several).
// Settings may be written directly (clip, volume, pitch, loop): they reach the voice on play() and
// at the end of every frame. A source plays through the backend of the engine it was made for;
// without one it keeps its settings and plays nothing.
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace booster {

class AudioSource : public Component {
    BOOSTER_KIND(AudioSource, Component)

    Ref<AudioClip> clip;
    float volume = 1; // 0..1
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;

    AudioSource();
    ~AudioSource() override;

    void visitFields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Starts the clip from the beginning (from `time` if it was set while stopped).
    void play();
    // Starts after `delay` seconds of real time; isPlaying() is true while waiting.
    void playDelayed(float delay);
    void stop();
    void pause();
    void unPause();

    bool isPlaying() const;
    // Playback position in seconds of the clip.
    float time() const;
    void setTime(float seconds);

    void setClip(AudioClip* c) { clip = c; }
    void setVolume(float v) { volume = v; }
    void setPitch(float p) { pitch = p; }
    void setLoop(bool l) { loop = l; }

    // Pushes changed settings to the voice and starts delayed plays that are due (the audio
    // system calls it once per frame with the frame's unscaled time step).
    void sync(float unscaledDt);

    // Every source of the engine `e`, in the order they were made (for its audio system).
    static const std::vector<AudioSource*>& all(Engine& e);

    // Makes sure `count` voices of the backend of `on`'s engine are made and waiting for the next
    // `count` sources added to `on`, so that those take one instead of asking the backend for a new
    // voice (which may allocate: a voice table grows). GameObject::reserveComponents calls it.
    static void reserveInstances(GameObject& on, std::size_t count);
    // Voices waiting for sources to be added to `on`.
    static std::size_t spareVoices(const GameObject& on);

  private:
    // The audio backend of the source's own engine (none outside every engine).
    AudioBackend* backend();
    VoiceId voice();
    void pushSettings();

    AudioBackend* m_backend = nullptr;
    VoiceId m_voice = 0;
    bool m_settingsSent = false; // pushSettings has run: from then on each frame keeps the voice in step
    const PcmData* m_clipData = nullptr;
    std::uint32_t m_clipVersion = 0;
    float m_sentVolume = -1, m_sentPitch = -1;
    int m_sentLoop = -1;
    float m_delay = -1; // seconds until a delayed play; negative: none pending
    float m_pendingTime = 0;
};

} // namespace booster
