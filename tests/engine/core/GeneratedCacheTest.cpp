// The cache of what assets make from their recipes: a second start reads what the first made, and
// a damaged, stale or foreign cache file only costs the making again, never wrong content.
#include "engine/core/GeneratedCache.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"

#include "TestDataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace booster;

namespace {

std::string freshFolder(const char* name) {
    const auto dir = test::testDataHome() / name;
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One start of a cache over `folder`: `run` looks things up and stores, then start-up ends.
void start(const std::string& folder, const std::function<void(GeneratedCache&)>& run) {
    GeneratedCache c(folder);
    run(c);
    c.finishStartup();
    c.waitForWrite();
}

const std::vector<std::uint8_t> kA{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, kB{42, 43};

} // namespace

TEST(GeneratedCache, WhatOneStartStoresTheNextFindsAndWhatNoOneAsksForGoes) {
    const std::string dir = freshFolder("cache");
    start(dir, [](GeneratedCache& c) {
        std::vector<std::uint8_t> out{9};
        EXPECT_FALSE(c.find(1, out));
        EXPECT_TRUE(out.empty());
        c.put(1, kA);
        c.put(2, kB);
    });
    start(dir, [](GeneratedCache& c) {
        std::vector<std::uint8_t> out;
        EXPECT_TRUE(c.find(1, out));
        EXPECT_EQ(out, kA);
        EXPECT_FALSE(c.find(3, out));
    });
    // The second start never asked for entry 2: the file now holds entry 1 only.
    start(dir, [](GeneratedCache& c) {
        std::vector<std::uint8_t> out;
        EXPECT_TRUE(c.find(1, out));
        EXPECT_FALSE(c.find(2, out));
    });
    // A start that changes nothing leaves the file as it is.
    const auto before = std::filesystem::last_write_time(dir + "/" + GeneratedCache::kFileName);
    start(dir, [](GeneratedCache& c) {
        std::vector<std::uint8_t> out;
        EXPECT_TRUE(c.find(1, out));
    });
    EXPECT_EQ(std::filesystem::last_write_time(dir + "/" + GeneratedCache::kFileName), before);
}

TEST(GeneratedCache, ADamagedFileReadsAsMissingAndIsWrittenAnew) {
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        bool entry1Survives, entry2Survives;
    };
    // The file: a 16-byte header, then entry 1 (24-byte header, 11 bytes), then entry 2.
    const Case cases[] = {
        {"a flipped byte in entry 1's content", [](auto& f) { f[16 + 24 + 3] ^= 0x10; }, false, true},
        {"a flipped byte in entry 2's content", [](auto& f) { f[f.size() - 1] ^= 0x01; }, true, false},
        {"a flipped byte in entry 1's checksum", [](auto& f) { f[16 + 16] ^= 0x01; }, false, true},
        {"cut in the middle of entry 2", [](auto& f) { f.resize(f.size() - 1); }, false, false},
        {"cut inside the header", [](auto& f) { f.resize(10); }, false, false},
        {"another format version", [](auto& f) { f[8] = 99; }, false, false},
        {"not a cache at all", [](auto& f) { f.assign(100, 'x'); }, false, false},
        {"an entry claiming more than the file holds", [](auto& f) { f[16 + 8 + 7] = 0x7f; }, false, false},
        {"an empty file", [](auto& f) { f.clear(); }, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string dir = freshFolder(k.what);
        start(dir, [](GeneratedCache& c) {
            std::vector<std::uint8_t> out;
            c.find(1, out);
            c.put(1, kA);
            c.put(2, kB);
        });
        const std::string path = dir + "/" + GeneratedCache::kFileName;
        std::vector<std::uint8_t> file = readAll(path);
        ASSERT_EQ(file.size(), 16u + 24 + kA.size() + 24 + kB.size());
        k.damage(file);
        writeAll(path, file);
        start(dir, [&](GeneratedCache& c) {
            std::vector<std::uint8_t> out;
            // What does not survive is made again.
            EXPECT_EQ(c.find(1, out), k.entry1Survives);
            EXPECT_EQ(out, k.entry1Survives ? kA : std::vector<std::uint8_t>{});
            if (!k.entry1Survives) c.put(1, kA);
            EXPECT_EQ(c.find(2, out), k.entry2Survives);
            EXPECT_EQ(out, k.entry2Survives ? kB : std::vector<std::uint8_t>{});
            if (!k.entry2Survives) c.put(2, kB);
        });
        start(dir, [](GeneratedCache& c) {
            std::vector<std::uint8_t> out;
            EXPECT_TRUE(c.find(1, out));
            EXPECT_EQ(out, kA);
            EXPECT_TRUE(c.find(2, out));
            EXPECT_EQ(out, kB);
        });
    }
}

TEST(GeneratedCache, WithoutAFolderNothingIsKept) {
    GeneratedCache c;
    c.put(1, kA);
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(c.find(1, out));
    c.finishStartup();
}

// Assets over an engine whose data folder is the test's own: the second engine's clip and picture
// come from the cache, equal to the ones made, and a changed recipe is made anew.
TEST(GeneratedCache, ClipsAndPicturesAreMadeOnceAndFoundByTheirRecipe) {
    const std::string data = freshFolder("data");
    auto make = [&](float frequency, Color colour, std::vector<float>& samples,
                    std::vector<std::uint8_t>& rgba) {
        EngineConfig cfg;
        cfg.dataDir = data;
        Engine e(cfg);
        auto* clip = e.assets().create<AudioClip>("Blip");
        AudioTone noise, tone;
        noise.waveform = Waveform::Noise; // the seed's noise too
        tone.frequency = frequency;
        clip->tones = {noise, tone};
        auto* sprite = e.assets().create<Sprite>("Dot");
        sprite->width = 12, sprite->height = 9;
        SpriteShape dot;
        dot.type = SpriteShapeType::Ellipse;
        dot.color = colour;
        sprite->shapes = {dot};
        e.enableAssets("");
        samples = clip->pcm().samples;
        rgba = sprite->texture()->rgba;
        GeneratedCache::of(e).waitForWrite();
    };
    std::vector<float> made, found, other;
    std::vector<std::uint8_t> painted, read, repainted;
    make(440, Color(1, 0, 0, 1), made, painted);
    ASSERT_TRUE(std::filesystem::exists(data + "/cache/" + GeneratedCache::kFileName));
    make(440, Color(1, 0, 0, 1), found, read);
    EXPECT_EQ(found, made);
    EXPECT_EQ(read, painted);
    make(880, Color(0, 0, 1, 1), other, repainted);
    EXPECT_NE(other, made) << "another recipe, another sound";
    EXPECT_NE(repainted, painted) << "another colour, another picture";
    ASSERT_EQ(repainted.size(), painted.size());
    EXPECT_GT(repainted[4 * (4 * 12 + 6) + 2], 200) << "the blue dot, painted";
}
