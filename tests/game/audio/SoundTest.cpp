/*
 * Checks what a sound does to an audio source when played, when the options change and when the
 * source goes away. Sounds are created already enabled, so those given options are subscribed
 * before Play() is called. Play() copies the settings to the source and remembers it, and later
 * volume changes and updateSource() act on that remembered source.
 */
#include "game/audio/Sound.h"
#include "game/audio/AudioFixture.h"
#include "game/audio/SoundDummy.h"
#include "game/core/SoundOptions.h"

namespace booster {
namespace {

class SoundAsset : public test::AudioGame {};

TEST_F(SoundAsset, PlayAppliesTheSettingsAndTheMultiplierOfItsType) {
    auto* options = e.assets().create<SoundOptions>("SoundOptions");
    // The two multipliers differ, so a sound that used the wrong one would give another volume:
    // 0.8 * 0.5 = 0.4 against 0.8 * 0.25 = 0.2.
    options->SFXMultiplier = 0.5f;
    options->MusicMultiplier = 0.25f;
    Sound* fx = sound("Click", SoundType::SFX, 2, options);
    Sound* music = sound("Theme", SoundType::Music, 2, options);
    fx->loop = true;
    fx->pitch = 1.5f;
    auto* a = e.createGameObject("a")->addComponent<AudioSource>();
    auto* b = e.createGameObject("b")->addComponent<AudioSource>();
    fx->Play(a);
    music->Play(b);
    EXPECT_EQ(a->clip.get(), fx->clip.get());
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(a->loop);
    EXPECT_FLOAT_EQ(a->pitch, 1.5f);
    EXPECT_FLOAT_EQ(a->volume, 0.8f * 0.5f);
    EXPECT_FLOAT_EQ(b->volume, 0.8f * 0.25f);
}

TEST_F(SoundAsset, VolumeChangesReachTheNewestSourceOnly) {
    auto* options = e.assets().create<SoundOptions>("SoundOptions");
    Sound* s = sound("Engine", SoundType::SFX, 2, options);
    auto* first = e.createGameObject("first")->addComponent<AudioSource>();
    auto* second = e.createGameObject("second")->addComponent<AudioSource>();
    s->Play(first);
    options->setSFX(0.25f);
    EXPECT_FLOAT_EQ(first->volume, 0.8f * 0.25f);
    // The second Play() replaces the remembered source, so the next change of volume leaves
    // `first` at 0.2.
    s->Play(second);
    options->setSFX(1.0f);
    EXPECT_FLOAT_EQ(second->volume, 0.8f);
    EXPECT_FLOAT_EQ(first->volume, 0.8f * 0.25f);
}

TEST_F(SoundAsset, WithoutOptionsTheBaseVolumePlaysAndDestroyUnsubscribes) {
    Sound* s = sound("Plain");
    auto* src = e.createGameObject("src")->addComponent<AudioSource>();
    s->Play(src);
    EXPECT_FLOAT_EQ(src->volume, 0.8f);

    auto* options = e.assets().create<SoundOptions>("SoundOptions");
    Sound* t = sound("Subscribed", SoundType::SFX, 2, options);
    EXPECT_EQ(options->subscriberCount(), 1u);
    // Called directly, so the subscriber count can be read at once.
    t->onDestroy();
    EXPECT_EQ(options->subscriberCount(), 0u);
}

TEST_F(SoundAsset, GetPitchIsExactUnlessAlternatingAndThenStaysInTheBand) {
    Sound* s = sound("Whoosh");
    s->pitch = 1.25f;
    s->PitchAlternate = 0.2f;
    // Exact comparison: with AutoAlternatePitch off, PitchAlternate has no influence.
    EXPECT_EQ(s->getPitch(), 1.25f);
    s->pitch = 1;
    s->AutoAlternatePitch = true;
    // Both start outside the band, so the first draw replaces them. PitchAlternate is the full
    // width of the band: 0.2 around 1 gives 0.9 to 1.1.
    float lo = 2, hi = 0;
    for (int i = 0; i < 2000; ++i) {
        const float p = s->getPitch();
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    EXPECT_GE(lo, 0.9f);
    EXPECT_LE(hi, 1.1f);
    EXPECT_LT(lo, 0.92f); // the band is used, not a point in it
    EXPECT_GT(hi, 1.08f);
}

TEST_F(SoundAsset, UpdateSourceAppliesSettingsWithoutStarting) {
    Sound* s = sound("Wind");
    auto* src = e.createGameObject("src")->addComponent<AudioSource>();
    s->Play(src);
    // Stopped first, so that a restart by updateSource() would show.
    src->stop();
    s->volume = 0.3f;
    s->updateSource();
    EXPECT_FLOAT_EQ(src->volume, 0.3f);
    EXPECT_FALSE(src->isPlaying());
    e.destroy(&src->gameObject());
    frames(1);
    EXPECT_FALSE(s->hasSource());
    s->updateSource(); // a source that is gone is simply not touched
}

TEST_F(SoundAsset, SoundDummyRemovesItsObjectOnItsFirstFrame) {
    GameObject* g = e.createGameObject("dummy");
    auto* d = g->addComponent<SoundDummy>();
    d->SetSource(g->addComponent<AudioSource>());
    // The object's pointer must not be used once it is destroyed; the Ref can still be asked.
    Ref<GameObject> ref(g);
    EXPECT_TRUE(ref);
    frames(1);
    EXPECT_FALSE(ref);
}

} // namespace
} // namespace booster
