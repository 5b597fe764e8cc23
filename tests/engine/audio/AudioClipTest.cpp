/*
 * Checks where a clip's samples come from: a recipe of tones, WAV bytes in memory, or a file under
 * the data root. The recipe tests fill in the fields and then ask for length or samples, with no
 * separate build step. The decoder tests make a well-formed WAV image with wav16, then cut it
 * short to see which damage is refused and which is tolerated. The file tests go through length,
 * which loads the file or refuses its path.
 */
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

using namespace booster;

namespace {
// Builds a 16-bit PCM WAV image: a 44-byte header, then the samples, with every number written low
// byte first. Samples of several channels are interleaved, so their count should be a multiple of
// channels.
std::vector<std::uint8_t> wav16(const std::vector<std::int16_t>& samples, int channels, int rate) {
    std::vector<std::uint8_t> b;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
    put32(36 + dataSize);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);
    put16(static_cast<std::uint16_t>(channels));
    put32(static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame: 22050 Hz in stereo gives 22050 * 2 * 2 = 88200 and
    // 4.
    put32(static_cast<std::uint32_t>(rate * channels * 2));
    put16(static_cast<std::uint16_t>(channels * 2));
    put16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(dataSize);
    for (std::int16_t s : samples)
        put16(static_cast<std::uint16_t>(s));
    return b;
}
} // namespace

TEST(AudioClip, RecipeLengthAndEnvelope) {
    Engine e;
    auto* c = e.assets().create<AudioClip>("Blip");
    AudioTone t;
    t.waveform = Waveform::Square;
    t.frequency = 1000;
    t.duration = 0.1f;
    t.attack = 0.01f;
    t.decay = 0;
    t.sustain = 1;
    t.release = 0.02f;
    AudioTone late = t;
    // The second tone runs from 0.15 to 0.25 s and leaves a gap after the first one ends at 0.1 s.
    late.start = 0.15f;
    late.waveform = Waveform::Noise;
    c->tones = {t, late};
    c->repeat = 3;
    c->repeatGap = 0.05f;
    // One pattern is 0.25 s; three with two gaps are 0.85 s.
    EXPECT_NEAR(c->length(), 0.85f, 1.0f / 44100 * 2);
    const PcmData& p = c->pcm();
    EXPECT_EQ(p.channels, 1);
    EXPECT_EQ(p.sampleRate, 44100);
    float peak = 0;
    for (float s : p.samples) {
        ASSERT_LE(std::fabs(s), 1.0f);
        peak = std::max(peak, std::fabs(s));
    }
    EXPECT_GT(peak, 0.9f);
    EXPECT_LT(std::fabs(p.samples[0]), 0.05f) << "the attack starts from silence";
    // 0.125 s lies in that gap. The index 5512.5 is cut to 5512.
    EXPECT_EQ(p.samples[static_cast<std::size_t>(0.125 * 44100)], 0.0f) << "silence between the tones";
}

TEST(AudioClip, HostileRecipesAreClampedNotFatal) {
    Engine e;
    auto* c = e.assets().create<AudioClip>("Huge");
    AudioTone t;
    // An enormous duration, a negative frequency, a NaN attack and a huge repeat count together
    // must still give a clip of 30 s at most.
    t.duration = 1e9f;
    t.frequency = -5;
    t.attack = std::nanf("");
    c->tones = {t};
    c->repeat = 100000;
    EXPECT_LE(c->length(), 30.0f);
    auto* empty = e.assets().create<AudioClip>("Empty");
    EXPECT_EQ(empty->length(), 0.0f);
}

TEST(AudioClip, DecodesWavAndRejectsBrokenFiles) {
    PcmData p;
    std::string error;
    // Samples are divided by 32768, so 16384 becomes 0.5 and -32768 becomes -1. Four samples in
    // two channels are two frames, hence the length of 2 / 22050 s.
    ASSERT_TRUE(AudioClip::decodeWav(wav16({0, 16384, -32768, 32767}, 2, 22050), p, error)) << error;
    EXPECT_EQ(p.channels, 2);
    EXPECT_EQ(p.sampleRate, 22050);
    ASSERT_EQ(p.samples.size(), 4u);
    EXPECT_FLOAT_EQ(p.samples[1], 0.5f);
    EXPECT_FLOAT_EQ(p.samples[2], -1.0f);
    EXPECT_NEAR(p.length(), 2.0 / 22050, 1e-9);

    // The image is 52 bytes long. Its first 12 bytes end before any chunk, and 30 bytes end inside
    // the fmt chunk, whose body runs from byte 20 to 36.
    auto good = wav16({1, 2, 3, 4}, 1, 44100);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } bad[] = {
        {"empty", {}},
        {"not riff", std::vector<std::uint8_t>(64, 'x')},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 12)},
        {"cut in the fmt chunk", std::vector<std::uint8_t>(good.begin(), good.begin() + 30)},
    };
    for (const auto& c : bad) {
        PcmData q;
        std::string err;
        EXPECT_FALSE(AudioClip::decodeWav(c.bytes, q, err)) << c.name;
        EXPECT_FALSE(err.empty()) << c.name;
    }
    // A data chunk that claims more than the file holds reads what is there.
    auto cut = wav16({100, 200, 300, 400}, 1, 44100);
    // Drops the last two samples while the header still claims four.
    cut.resize(cut.size() - 4);
    PcmData q;
    ASSERT_TRUE(AudioClip::decodeWav(cut, q, error));
    EXPECT_EQ(q.samples.size(), 2u);
}

TEST(AudioClip, FileOutsideTheDataFolderIsRefused) {
    Engine e;
    auto* c = e.assets().create<AudioClip>("Sneaky");
    c->file = "../../etc/passwd";
    // Capturing starts before length is called, because that call is what tries the path and logs
    // the refusal.
    LogCapture log;
    EXPECT_EQ(c->length(), 0.0f);
    EXPECT_TRUE(log.contains("inside the data folder"));
}

TEST(AudioClip, ReadsAWavFileUnderTheDataRoot) {
    EngineConfig cfg;
    // The clip's file name is taken relative to this root.
    cfg.dataRoot = BOOSTER_SOURCE_DIR "/tests/data/comp";
    Engine e(cfg);
    auto* c = e.assets().create<AudioClip>("Click");
    c->file = "click.wav";
    EXPECT_NEAR(c->length(), 0.05f, 1e-4f);
}
