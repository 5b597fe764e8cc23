/*
 * Checks the sound events, which play on an AudioSource of the object passed to executeAction and
 * add that source if the object has none. A sound keeps a reference to the source it was played
 * on, so comparing it with the object's source shows whether that sound was played.
 */
#include "game/audio/AudioFixture.h"
#include "game/feedback/PlaySoundEvent.h"

namespace booster {
namespace {

class SoundEvents : public test::AudioGame {
  protected:
    // Counts all the sources, because getComponent alone would not reveal a second one.
    int sources(GameObject* g) {
        std::vector<AudioSource*> v;
        g->getComponents<AudioSource>(v);
        return static_cast<int>(v.size());
    }
};

TEST_F(SoundEvents, PlaySoundAddsOneSourceToTheEffectorAndReusesIt) {
    auto* ev = e.assets().create<PlaySoundEvent>("SoundEvent");
    ev->sound = sound("Coin");
    GameObject* crate = e.createGameObject("Crate");
    ev->executeAction(Vec3(0), crate, 1);
    ev->executeAction(Vec3(0), crate, 1);
    EXPECT_EQ(sources(crate), 1);
    EXPECT_TRUE(crate->getComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(ev->sound->source.get(), crate->getComponent<AudioSource>());
    ev->executeAction(Vec3(0), nullptr, 1); // no effector: nothing to play on
}

TEST_F(SoundEvents, AlternatesPlayEveryRangeThatHoldsTheMultiplier) {
    auto* ev = e.assets().create<PlayAlternatingSound>("AlternatingSoundEvent");
    Sound* soft = sound("Soft");
    Sound* mid = sound("Mid");
    Sound* hard = sound("Hard");
    ev->Alternates = {{soft, 0, 0.3f}, {mid, 0.3f, 0.7f}, {hard, 0.7f, 1}};
    struct Case {
        float multiplier;
        bool soft, mid, hard;
    };
    const Case cases[] = {
        {0.3f, true, true, false}, // both bounds are inclusive: overlapping ranges layer
        {0.5f, false, true, false},  {1.0f, false, false, true},
        {1.5f, false, false, false}, {-0.1f, false, false, false},
    };
    for (const Case& c : cases) {
        GameObject* block = e.createGameObject("Block");
        // The sounds are shared by all cases, so the source left by the previous one is cleared
        // and each comparison speaks for this case alone.
        for (Sound* s : {soft, mid, hard})
            s->source.reset();
        ev->executeAction(Vec3(0), block, c.multiplier);
        AudioSource* src = block->getComponent<AudioSource>();
        // A source is expected even for 1.5 and -0.1, which no range holds.
        ASSERT_NE(src, nullptr);
        EXPECT_EQ(sources(block), 1) << c.multiplier;
        EXPECT_EQ(soft->source.get() == src, c.soft) << c.multiplier;
        EXPECT_EQ(mid->source.get() == src, c.mid) << c.multiplier;
        EXPECT_EQ(hard->source.get() == src, c.hard) << c.multiplier;
    }
}

TEST_F(SoundEvents, NoAlternatesAddNoSource) {
    auto* ev = e.assets().create<PlayAlternatingSound>("AlternatingSoundEvent");
    GameObject* block = e.createGameObject("Block");
    ev->executeAction(Vec3(0), block, 0.5f);
    // An empty list leaves the block bare, unlike a multiplier that misses all the ranges.
    EXPECT_EQ(sources(block), 0);
}

} // namespace
} // namespace booster
