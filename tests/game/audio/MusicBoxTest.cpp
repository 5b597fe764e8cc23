/*
 * Runs music boxes over silent clips on the null backend and checks which clip their source holds,
 * how loud it is and which box stays current. The constructor fills `songs`, box() builds a box
 * from a list, and the tests then step frames before they look at its source. Two tests bring in a
 * second box, by hand or through a scene load, and compare the first box's source with the one
 * noted beforehand.
 */
#include "game/audio/MusicBox.h"
#include "game/audio/AudioFixture.h"

#include <set>

namespace booster {
namespace {

class MusicBoxTest : public test::AudioGame {
  protected:
    MusicBoxTest() {
        // 0.1 s each: a clip ends every six frames or so.
        for (const char* n : {"Song1", "Song2", "Song3"})
            songs.push_back(clip(n, 0.1f));
    }
    MusicBox* box(std::vector<AudioClip*> list, SoundOptions* options = nullptr, float master = 1) {
        GameObject* g = e.createGameObject("MusicBox");
        // With playOnAwake off, whatever the source plays was started by the box.
        g->addComponent<AudioSource>()->playOnAwake = false;
        auto* b = g->addComponent<MusicBox>();
        for (AudioClip* c : list)
            b->PlayList.push_back(c);
        // These fields are filled in after addComponent, so callers run a frame before they expect
        // them to show on the source.
        b->soundOptions = options;
        b->musicMasterVolume = master;
        return b;
    }
    // The clips the box plays, one entry per change of clip, over `n` frames.
    std::vector<int> order(MusicBox* b, int n) {
        std::vector<int> out;
        // Null at the start makes the first clip count as a change and open the list. A clip that
        // merely restarts adds nothing.
        AudioClip* last = nullptr;
        for (int i = 0; i < n; ++i) {
            frames(1);
            AudioClip* now = b->source() ? b->source()->clip.get() : nullptr;
            if (now != last) {
                // Songs are numbered from one in the result: songs[0] gives 1, songs[2] gives 3.
                for (std::size_t k = 0; k < songs.size(); ++k)
                    if (songs[k] == now) out.push_back(static_cast<int>(k) + 1);
                last = now;
            }
        }
        return out;
    }
    std::vector<AudioClip*> songs;
};

TEST_F(MusicBoxTest, StartsOnTheSecondOrThirdAndRunsOnInOrder) {
    std::set<int> firsts;
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        // Seeding before the box exists makes its choice of first song repeatable.
        e.effectsRandom().setSeed(seed);
        MusicBox* b = box(songs);
        const std::vector<int> seq = order(b, 40);
        // Must be an ASSERT, since seq[0] and begin() + 5 below would read past a shorter list. 40
        // frames are about 0.67 s, room for five clips of 0.1 s.
        ASSERT_GE(seq.size(), 5u);
        firsts.insert(seq[0]);
        const std::vector<int> expected =
            seq[0] == 2 ? std::vector<int>{2, 3, 1, 2, 3} : std::vector<int>{3, 1, 2, 3, 1};
        EXPECT_EQ(std::vector<int>(seq.begin(), seq.begin() + 5), expected) << "seed " << seed;
        // The old box has to be gone before the next seed, or the new one would remove itself as a
        // duplicate.
        e.destroy(&b->gameObject());
        frames(1);
    }
    EXPECT_EQ(firsts, (std::set<int>{2, 3}));
}

TEST_F(MusicBoxTest, ASingleClipIsRestartedEachTimeItEnds) {
    MusicBox* b = box({songs[0]});
    frames(1);
    ASSERT_EQ(b->source()->clip.get(), songs[0]);
    // The backend ends a clip after the late updates, so the box restarts it in the next frame:
    // never more than one frame without music.
    int restarts = 0, silentRun = 0;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        if (b->source()->isPlaying()) {
            silentRun = 0;
        } else {
            ++restarts;
            // Counts up before comparing, so a second silent frame in a row gives 2 and fails.
            EXPECT_LE(++silentRun, 1);
        }
        EXPECT_EQ(b->source()->clip.get(), songs[0]);
    }
    // Six frames of music and a silent one make about seven per round, so 40 frames hold five
    // rounds.
    EXPECT_GE(restarts, 5);
}

TEST_F(MusicBoxTest, VolumeIsMultiplierTimesMasterAndFollowsTheSlider) {
    auto* options = e.assets().create<SoundOptions>("SoundOptions");
    options->MusicMultiplier = 0.5f;
    MusicBox* b = box(songs, options, 0.8f);
    frames(1);
    EXPECT_FLOAT_EQ(b->source()->volume, 0.4f);
    // No frame runs between this call and the check, so the new volume (0.25 * 0.8 = 0.2) has to
    // arrive through the options' subscription.
    options->setMusic(0.25f);
    EXPECT_FLOAT_EQ(b->source()->volume, 0.2f);
}

TEST_F(MusicBoxTest, WithoutSoundOptionsTheMasterVolumePlays) {
    MusicBox* b = box(songs, nullptr, 0.6f);
    frames(1);
    EXPECT_TRUE(b->source()->isPlaying());
    EXPECT_FLOAT_EQ(b->source()->volume, 0.6f);
}

TEST_F(MusicBoxTest, AnEmptyPlayListPlaysNothingAndSaysSoOnce) {
    // Capturing starts before the box is built, so a warning given at any stage is counted.
    LogCapture log;
    MusicBox* b = box({});
    frames(30);
    EXPECT_FALSE(b->source()->isPlaying());
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

TEST_F(MusicBoxTest, ASecondMusicBoxRemovesItselfWithoutABreak) {
    auto* options = e.assets().create<SoundOptions>("SoundOptions");
    MusicBox* first = box(songs, options);
    frames(1);
    ASSERT_EQ(MusicBox::current(e), first);
    AudioSource* playing = first->source();
    const int index = first->currentIndex();

    MusicBox* second = box(songs, options);
    // The Ref turns false when the box is destroyed, so the check need not touch the dead pointer.
    Ref<MusicBox> secondRef(second);
    frames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(MusicBox::current(e), first);
    EXPECT_EQ(first->source(), playing);
    EXPECT_TRUE(playing->isPlaying());
    EXPECT_EQ(first->currentIndex(), index);
    EXPECT_EQ(options->subscriberCount(), 1u); // the duplicate took back its subscription
}

TEST_F(MusicBoxTest, TheMusicSurvivesASceneLoadThatBringsAnotherMusicBox) {
    // The scene's box lists just Song1, found by its asset name among the clips the constructor
    // created.
    e.assets().addScene("Game", {{"objects",
                                  {{{"name", "Music"},
                                    {"components",
                                     {{{"kind", "AudioSource"}, {"playOnAwake", false}},
                                      {{"kind", "MusicBox"}, {"PlayList", {"@Song1"}}}}}}}}});
    MusicBox* first = box(songs);
    frames(1);
    AudioSource* playing = first->source();
    AudioClip* clipBefore = playing->clip.get();
    const float before = playing->time();
    e.loadScene("Game");
    frames(1);
    frames(1);
    ASSERT_EQ(MusicBox::current(e), first);
    EXPECT_EQ(first->source(), playing);
    EXPECT_TRUE(playing->isPlaying());
    // One clip or the next: the play list goes on, never back to a fresh start.
    if (playing->clip.get() == clipBefore) {
        // Times compare only within one clip: after a change of song the new clip counts from zero
        // again.
        EXPECT_GT(playing->time(), before);
    }
    std::vector<MusicBox*> boxes;
    e.findObjectsOfType<MusicBox>(boxes);
    EXPECT_EQ(boxes.size(), 1u);
}

} // namespace
} // namespace booster
