// The OpenAL backend heard through OpenAL Soft's loopback device, and its silent mode.
#include "platform/openal/AlAudio.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace booster;

namespace {

// Clips and the loopback device share this rate, so at pitch 1 one clip sample matches one mixed
// frame.
constexpr int kRate = 44100;

// Each clip takes an id of its own. At the default amplitude the RMS is 0.5 / √2, about 0.35, well
// above the 0.1 that the tests take as heard.
PcmData sine(double hz, double seconds, float amplitude = 0.5f) {
    PcmData p;
    p.id = PcmData::nextId();
    p.sampleRate = kRate;
    p.channels = 1;
    const auto n = static_cast<std::size_t>(seconds * kRate);
    for (std::size_t i = 0; i < n; ++i)
        p.samples.push_back(amplitude *
                            static_cast<float>(std::sin(2 * M_PI * hz * static_cast<double>(i) / kRate)));
    return p;
}

struct Heard {
    double rms = 0;
    double hz = 0;
};

// Mixes `seconds` and measures the left channel after the first few milliseconds.
Heard listen(AlAudio& a, double seconds) {
    const int frames = static_cast<int>(seconds * kRate);
    // Two floats a frame, left and right interleaved, hence the index times 2 below.
    std::vector<float> buf(static_cast<std::size_t>(frames) * 2);
    EXPECT_TRUE(a.renderLoopback(buf.data(), frames));
    // 512 frames are about 11.6 ms. The mix must be longer than that, or nothing is left to
    // average. The loop also reads the frame before the current one, so this cannot be 0.
    const int skip = 512;
    double sum = 0;
    int crossings = 0;
    for (int i = skip; i < frames; ++i) {
        const float l = buf[static_cast<std::size_t>(i) * 2];
        sum += static_cast<double>(l) * l;
        const float prev = buf[static_cast<std::size_t>(i - 1) * 2];
        if ((prev < 0) != (l < 0)) ++crossings;
    }
    const double span = static_cast<double>(frames - skip) / kRate;
    // A sine changes sign twice a cycle. For 440 Hz over 0.25 s, 10513 frames or 0.238 s are
    // measured, with about 210 crossings: 210 / 2 / 0.238 is near 440. One crossing more or less
    // shifts the result by about 2 Hz, which the tolerances of the tests allow for.
    return {std::sqrt(sum / (frames - skip)), crossings / 2.0 / span};
}

class Loopback : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        audio = AlAudio::openLoopback(kRate, error);
        // A skip in SetUp keeps the test body from running, so the tests use `audio` without
        // checking it.
        if (!audio) GTEST_SKIP() << error;
    }
    std::unique_ptr<AlAudio> audio;
};

} // namespace

TEST_F(Loopback, PlayedClipIsHeardWithItsGainAndPitch) {
    // Long enough that no mix below reaches the end: 0.5 s before the restart, and 0.5 s of clip
    // after it at pitch 2.
    const PcmData clip = sine(440, 2.0);
    const VoiceId v = audio->createVoice();
    audio->setClip(v, &clip);
    audio->play(v);
    const Heard full = listen(*audio, 0.25);
    EXPECT_GT(full.rms, 0.1) << "the clip is heard";
    EXPECT_NEAR(full.hz, 440, 8);

    audio->setVolume(v, 0.5f);
    const Heard half = listen(*audio, 0.25);
    // Comparing with the first measurement leaves out the mixer's own output level, which the test
    // need not know.
    EXPECT_NEAR(half.rms / full.rms, 0.5, 0.04) << "gain";
    EXPECT_NEAR(half.hz, 440, 8);

    audio->setVolume(v, 1);
    // Stopping rewinds the voice, so the position read below counts the stretch at pitch 2 alone.
    audio->stop(v);
    audio->play(v);
    audio->setPitch(v, 2);
    const Heard fast = listen(*audio, 0.25);
    EXPECT_NEAR(fast.hz, 880, 12) << "pitch";
    EXPECT_NEAR(audio->position(v), 0.5, 0.05) << "pitch 2 plays 0.25 s of mixing as 0.5 s of clip";

    audio->stop(v);
    EXPECT_FALSE(audio->isPlaying(v));
    EXPECT_LT(listen(*audio, 0.1).rms, 1e-3) << "silence after stop";
}

TEST_F(Loopback, ClipEndsUnlessLoopedAndPositionsSeek) {
    const PcmData clip = sine(300, 0.2);
    const VoiceId once = audio->createVoice();
    const VoiceId looped = audio->createVoice();
    for (VoiceId v : {once, looped})
        audio->setClip(v, &clip);
    audio->setLoop(looped, true);
    audio->play(once);
    audio->play(looped);
    // 0.5 s is two and a half passes of the 0.2 s clip: the single voice has ended, and the looped
    // one is in its third pass.
    listen(*audio, 0.5);
    audio->update(0.5f);
    EXPECT_FALSE(audio->isPlaying(once));
    EXPECT_NEAR(audio->position(once), clip.length(), 1e-9) << "an ended clip reads its length";
    EXPECT_TRUE(audio->isPlaying(looped));
    EXPECT_LT(audio->position(looped), 0.2);
    audio->play(once);
    EXPECT_TRUE(audio->isPlaying(once));
    EXPECT_LT(audio->position(once), 0.01) << "played again from the start";
    audio->stop(once);

    // Otherwise the looped tone would still be in the mix when the paused voice is checked for
    // silence.
    audio->stop(looped);
    // 0.15 plus the 0.02 s mixed gives 0.17, still short of the clip's end at 0.2.
    audio->setPosition(once, 0.15);
    audio->play(once);
    listen(*audio, 0.02);
    EXPECT_NEAR(audio->position(once), 0.17, 0.02) << "played on from the position set while stopped";
    audio->pause(once);
    EXPECT_FALSE(audio->isPlaying(once));
    // Read before the silent mix, so that the last check shows those 0.05 s did not move the
    // voice.
    const double paused = audio->position(once);
    EXPECT_LT(listen(*audio, 0.05).rms, 1e-3) << "paused is silent";
    audio->play(once);
    EXPECT_NEAR(audio->position(once), paused, 1e-3) << "resumes where it paused";
}

TEST_F(Loopback, MutedPlaysNothingButKeepsTime) {
    const PcmData clip = sine(440, 1.0);
    const VoiceId v = audio->createVoice();
    audio->setClip(v, &clip);
    audio->setMuted(true);
    audio->play(v);
    EXPECT_LT(listen(*audio, 0.1).rms, 1e-3);
    EXPECT_NEAR(audio->position(v), 0.1, 0.02);
    // The voice is not started again: it has run on while muted and is heard at once.
    audio->setMuted(false);
    EXPECT_GT(listen(*audio, 0.1).rms, 0.1);
}

TEST(AlAudioSilent, VoicesKeepTimeAndStateWithoutADevice) {
    auto audio = AlAudio::silent();
    EXPECT_FALSE(audio->audible());
    const PcmData clip = sine(440, 1.0);
    const VoiceId once = audio->createVoice();
    const VoiceId looped = audio->createVoice();
    for (VoiceId v : {once, looped}) {
        audio->setClip(v, &clip);
        audio->setPitch(v, 2);
        audio->play(v);
    }
    // Set after play, so it has to take effect on a voice that is already running.
    audio->setLoop(looped, true);
    // Without a mixer the time passed to update() moves the voices: 0.25 s at pitch 2 is 0.5 s of
    // clip.
    audio->update(0.25f);
    EXPECT_NEAR(audio->position(once), 0.5, 1e-6);
    // Another 0.6 s of clip makes 1.1 s. The single voice stops at its length of 1 s, and the
    // looped one wraps round to 0.1.
    audio->update(0.3f);
    EXPECT_FALSE(audio->isPlaying(once)) << "ended by itself";
    EXPECT_NEAR(audio->position(once), clip.length(), 1e-9);
    audio->play(once);
    EXPECT_TRUE(audio->isPlaying(once));
    EXPECT_EQ(audio->position(once), 0.0) << "played again from the start";
    EXPECT_TRUE(audio->isPlaying(looped));
    EXPECT_NEAR(audio->position(looped), 0.1, 1e-5);
}

TEST(AlAudioSilent, StaleAndUnknownVoicesAreIgnored) {
    auto audio = AlAudio::silent();
    const VoiceId v = audio->createVoice();
    audio->destroyVoice(v);
    const PcmData clip = sine(440, 0.1);
    // A destroyed voice, zero, and an id never handed out. The position must read 0 even after
    // setPosition(5).
    for (VoiceId id : {v, VoiceId(0), VoiceId(12345)}) {
        audio->setClip(id, &clip);
        audio->play(id);
        audio->setVolume(id, 2);
        audio->setPitch(id, -1);
        audio->setPosition(id, 5);
        EXPECT_FALSE(audio->isPlaying(id));
        EXPECT_EQ(audio->position(id), 0.0);
    }
    // No clip, or an empty one: play does nothing.
    const VoiceId w = audio->createVoice();
    audio->play(w);
    EXPECT_FALSE(audio->isPlaying(w));
    PcmData empty;
    audio->setClip(w, &empty);
    audio->play(w);
    EXPECT_FALSE(audio->isPlaying(w));
}

TEST(AlAudioDefault, NoDeviceMeansSilentModeWithOneLogLine) {
    // Must exist before the audio is opened, or the line logged then would be missed.
    LogCapture log;
    auto audio = AlAudio::openDefault(false);
    if (audio->audible()) GTEST_SKIP() << "this machine has a sound device";
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("No sound device: audio runs silent"));
    // Running without a device is a normal state and not an error.
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}
