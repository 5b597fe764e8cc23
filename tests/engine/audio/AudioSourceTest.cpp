/*
 * Checks how a source's position and playing state follow the engine's frames, using the null
 * audio backend, whose voices can be inspected. A test sets fields on a source, calls play or a
 * relative of it, steps frames of 1/60 s and compares the position with hand-worked times. Changes
 * to fields and to the engine's pause take effect on the voices through a frame, so the tests run
 * one before looking. The last tests cover an engine with no backend and two engines side by side.
 */
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "platform/null/NullAudio.h"
#include "platform/null/NullBackends.h"

#include <gtest/gtest.h>

using namespace booster;

class AudioSourceTest : public ::testing::Test {
  protected:
    // The clip is silent, since the tests read positions and not sound: 22050 samples at 44100 Hz
    // are 0.5 s.
    AudioSourceTest() {
        installNullBackends(e);
        clip = e.assets().create<AudioClip>("Half");
        clip->setData(std::vector<float>(22050, 0.0f), 1, 44100); // 0.5 s
    }
    // The source is set up but not started; each test starts it itself.
    AudioSource* source(const char* name, bool loop, float pitch) {
        GameObject* g = e.createGameObject(name);
        auto* s = g->addComponent<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        s->pitch = pitch;
        return s;
    }
    void run(double seconds) {
        // Rounds to whole frames. Truncating could lose one when a product such as 0.3 * 60 lands
        // just below 18.
        const int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i)
            e.frame(1.0 / 60);
    }
    Engine e;
    AudioClip* clip;
};

TEST_F(AudioSourceTest, NonLoopingStopsAtTheClipsLengthAndLoopingWraps) {
    const struct {
        const char* name;
        bool loop;
        float pitch;
        double runFor;
        bool playing;
        float time;
    } cases[] = {
        {"before the end", false, 1, 0.4, true, 0.4f},
        // A finished clip reports its length as the position.
        {"past the end", false, 1, 0.6, false, 0.5f},
        {"double pitch ends twice as soon", false, 2, 0.3, false, 0.5f},
        {"half pitch lasts twice as long", false, 0.5f, 0.9, true, 0.45f},
        {"looping wraps", true, 1, 0.7, true, 0.2f},
        {"looping at double pitch", true, 2, 0.4, true, 0.3f},
    };
    // The expected position is run time times pitch, wrapped by the 0.5 s clip when looping: 0.4 s
    // at double pitch is 0.8, which wraps to 0.3. Half pitch for 0.9 s gives 0.45, still short of
    // the end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource* s = source(c.name, c.loop, c.pitch);
        s->play();
        EXPECT_TRUE(s->isPlaying());
        run(c.runFor);
        EXPECT_EQ(s->isPlaying(), c.playing);
        EXPECT_NEAR(s->time(), c.time, 1e-3f);
        if (!c.playing) {
            s->play();
            EXPECT_TRUE(s->isPlaying()) << "a finished clip plays again";
            EXPECT_EQ(s->time(), 0.0f) << "from the start";
        }
        e.destroyImmediate(&s->gameObject());
    }
}

TEST_F(AudioSourceTest, PositionAdvancesOnUnscaledTime) {
    AudioSource* s = source("Slow", false, 1);
    // On the scaled clock 0.3 s would move the position by only 0.075 s.
    e.time().timeScale = 0.25f;
    s->play();
    run(0.3);
    EXPECT_NEAR(s->time(), 0.3f, 1e-3f) << "slow motion does not slow the sound's clock";
}

TEST_F(AudioSourceTest, PlayDelayedWaitsThenPlaysAndStopCancels) {
    AudioSource* s = source("Late", false, 1);
    s->playDelayed(0.2f);
    EXPECT_TRUE(s->isPlaying()) << "scheduled counts as playing";
    run(0.1);
    EXPECT_NEAR(s->time(), 0, 1e-6f);
    // 0.3 s have now passed since the call, 0.2 of them waiting, so the clip is about 0.1 s in.
    // The bounds leave room for the frame in which it starts.
    run(0.2);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_GT(s->time(), 0.05f);
    EXPECT_LT(s->time(), 0.15f);
    s->playDelayed(1);
    s->stop();
    // Long enough to pass the 1 s delay but not the clip's end after it. A start that had survived
    // stop would still be playing at 1.2 s and be caught.
    run(1.2);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, TimeCanBeWrittenAndSettingsReachTheVoice) {
    AudioSource* s = source("Seek", false, 1);
    s->setTime(0.25f);
    EXPECT_NEAR(s->time(), 0.25f, 1e-4f);
    s->play();
    run(0.1);
    EXPECT_NEAR(s->time(), 0.35f, 1e-3f) << "play starts where time was set";
    s->setTime(9); // beyond the clip: clamped to its length
    // One frame at the clip's end is enough for the source to stop.
    run(1.0 / 60);
    EXPECT_FALSE(s->isPlaying());
    s->volume = 0.3f;
    s->pitch = 1.5f;
    run(1.0 / 60);
    const NullAudio::Voice* v = nullptr;
    // The voice is found by its volume, as the test has no id for it. Unused ids give null and are
    // skipped, and the exact comparison holds because the same literal was written.
    for (VoiceId id = 1; id < 100 && !v; ++id)
        if (const auto* x = nullAudio(e)->voice(id); x && x->volume == 0.3f) v = x;
    ASSERT_NE(v, nullptr) << "a direct field write reaches the voice by the end of the frame";
    EXPECT_FLOAT_EQ(v->pitch, 1.5f);
}

TEST_F(AudioSourceTest, SeveralSourcesOnOneObjectPlayIndependently) {
    GameObject* g = e.createGameObject("Many");
    auto* a = g->addComponent<AudioSource>();
    auto* b = g->addComponent<AudioSource>();
    a->clip = clip;
    b->clip = clip;
    b->loop = true;
    a->play();
    run(0.2);
    b->play();
    run(0.4);
    // After 0.6 s in all, the first source is past its 0.5 s clip, while the second, started 0.2 s
    // later, is 0.4 s in.
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    EXPECT_NEAR(b->time(), 0.4f, 1e-3f);
    e.destroyImmediate(g);
    EXPECT_EQ(nullAudio(e)->voiceCount(), 0) << "destroying the sources frees their voices";
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheObjectIsBuilt) {
    // "@Half" refers by name to the clip that the fixture created, so the template must be added
    // after it exists.
    const nlohmann::json tree = {
        {"name", "Jingle"},
        {"components", {{{"kind", "AudioSource"}, {"clip", "@Half"}, {"playOnAwake", true}}}}};
    GameObject* t = e.assets().addTemplate("Jingle", tree, "test");
    ASSERT_NE(t, nullptr);
    GameObject* g = e.instantiate(*t);
    EXPECT_TRUE(g->getComponent<AudioSource>()->isPlaying());
    g->setActive(false);
    EXPECT_FALSE(g->getComponent<AudioSource>()->isPlaying()) << "an inactive object is silent";
}

TEST(AudioSourceWithoutBackend, KeepsSettingsAndPlaysNothing) {
    // No backend is installed here: play and a frame must simply leave the source stopped at zero.
    Engine e;
    auto* s = e.createGameObject("Mute")->addComponent<AudioSource>();
    s->clip = e.assets().create<AudioClip>("C");
    s->play();
    e.frame(1.0 / 60);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
}

// Two engines side by side: each keeps its own sources in step with its own backend, whichever
// engine runs a frame or is paused.
TEST(AudioSourceTwoEngines, EachEngineKeepsOnlyItsOwnSourcesInStep) {
    Engine a, b;
    installNullBackends(a);
    installNullBackends(b);
    auto source = [](Engine& e) {
        AudioClip* clip = e.assets().create<AudioClip>("Song");
        clip->setData(std::vector<float>(44100, 0.0f), 1, 44100); // 1 s
        auto* s = e.createGameObject("Music")->addComponent<AudioSource>();
        s->clip = clip;
        return s;
    };
    AudioSource* inA = source(a);
    AudioSource* inB = source(b);
    inB->play();
    // 12 frames are 0.2 s for the first engine only. The second engine's clock stands still, so
    // its source stays at zero although it is playing.
    for (int i = 0; i < 12; ++i)
        a.frame(1.0 / 60);
    EXPECT_TRUE(inB->isPlaying()) << "a frame of one engine leaves the other's sound playing";
    EXPECT_EQ(inB->time(), 0.0f) << "and no time passes for it";
    EXPECT_EQ(nullAudio(a)->playingCount(), 0);
    EXPECT_EQ(nullAudio(b)->playingCount(), 1);
    for (int i = 0; i < 6; ++i)
        b.frame(1.0 / 60);
    EXPECT_NEAR(inB->time(), 0.1f, 1e-3f);

    inA->play();
    a.setPaused(true);
    // The pause holds the source by the end of this frame.
    a.frame(1.0 / 60);
    EXPECT_FALSE(inA->isPlaying()) << "held while its engine is paused";
    for (int i = 0; i < 6; ++i)
        b.frame(1.0 / 60);
    EXPECT_TRUE(inB->isPlaying()) << "pausing one engine holds none of the other's sources";
    // 0.1 s from before the pause plus 0.1 s from the six frames just run.
    EXPECT_NEAR(inB->time(), 0.2f, 1e-3f);
    a.setPaused(false);
    // The held source resumes with the next frame, without another call to play.
    a.frame(1.0 / 60);
    EXPECT_TRUE(inA->isPlaying());
    EXPECT_EQ(nullAudio(a)->playingCount(), 1);
    EXPECT_EQ(nullAudio(b)->playingCount(), 1);
}
