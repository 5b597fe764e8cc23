/*
 * Drives a sound manager through its public operations and reads the effect off the audio sources.
 * The constructor creates the sounds, makeManager() registers them in named groups, and src() then
 * gives the source a sound received. Sounds are addressed by name, groups by name as well, and the
 * background music has a state of its own: a current sound and the place where it was left.
 * Positions are compared within 0.02 s or a little more, because time advances in steps of 1/60 s.
 */
#include "game/audio/SoundManager.h"
#include "game/audio/AudioFixture.h"

#include <functional>
#include <set>

namespace booster {
namespace {

class SoundManagerTest : public test::AudioGame {
  protected:
    SoundManagerTest() {
        // Each sound gets its own name, since the manager refuses a name it already has. The music
        // lasts 3 s, longer than the waits in the tests below.
        click = sound("Click");
        hits = {sound("HitSoft"), sound("HitMid"), sound("HitHard")};
        bg = {sound("BG1", SoundType::Music, 3), sound("BG2", SoundType::Music, 3),
              sound("BG3", SoundType::Music, 3)};
    }
    // The manager registers its groups when its (inactive until then) object wakes up.
    SoundManager* makeManager(std::vector<SoundGroup> groups) {
        GameObject* g = e.createGameObject("Sounds");
        // On an active object the manager would wake inside addComponent, before SoundGroups is
        // filled, and find nothing to register.
        g->setActive(false);
        auto* m = g->addComponent<SoundManager>();
        m->SoundGroups = std::move(groups);
        g->setActive(true);
        return m;
    }
    // One, three and three sounds, seven in all. The order within a group matters:
    // playByStrength() picks by position.
    SoundManager* standard() {
        return makeManager(
            {{"UI", {click}}, {"Hits", {hits[0], hits[1], hits[2]}}, {"BG", {bg[0], bg[1], bg[2]}}});
    }
    // Registration is what gives a sound its source, so call this only after makeManager().
    static AudioSource* src(Sound* s) { return s->source.get(); }
    // The added half rounds to the nearest frame. The cast alone truncates, so a product just
    // below 18 would run 17 frames.
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

    Sound* click;
    std::vector<Sound*> hits, bg;
};

TEST_F(SoundManagerTest, InitGivesEverySoundItsOwnSourceOnTheManager) {
    // These are changed before the manager exists, because registration copies the settings to the
    // source.
    click->volume = 0.5f;
    click->pitch = 1.2f;
    click->loop = true;
    SoundManager* m = standard();
    ASSERT_EQ(m->registered().size(), 7u);
    std::set<AudioSource*> sources;
    for (const auto& r : m->registered()) {
        ASSERT_NE(src(r.get()), nullptr);
        EXPECT_EQ(&src(r.get())->gameObject(), &m->gameObject());
        EXPECT_EQ(src(r.get())->clip.get(), r->clip.get());
        // A set drops repeats, so a source shared by two sounds would leave fewer than seven
        // entries.
        sources.insert(src(r.get()));
    }
    EXPECT_EQ(sources.size(), 7u);
    EXPECT_FLOAT_EQ(src(click)->volume, 0.5f);
    EXPECT_FLOAT_EQ(src(click)->pitch, 1.2f);
    EXPECT_TRUE(src(click)->loop);
    EXPECT_FALSE(src(click)->isPlaying());
}

TEST_F(SoundManagerTest, DuplicateNameStopsRegistrationAtTheDuplicate) {
    LogCapture log;
    Sound* again = sound("Click");
    SoundManager* m = makeManager({{"UI", {click, again, hits[0]}}});
    // Registration takes the first "Click", fails at the second and never reaches HitSoft behind
    // it.
    EXPECT_EQ(m->registered().size(), 1u);
    EXPECT_EQ(m->findSound("HitSoft"), nullptr);
    EXPECT_TRUE(log.contains("Click"));
    EXPECT_EQ(log.count(LogLevel::Error), 1);

    LogCapture log2;
    // Here the group name is repeated, not a sound's name, so even hits[1] from the first group
    // stays out.
    SoundManager* g = makeManager({{"UI", {hits[1]}}, {"UI", {hits[2]}}});
    EXPECT_TRUE(g->registered().empty()); // groups are registered before any sound
    EXPECT_EQ(log2.count(LogLevel::Error), 1);
}

TEST_F(SoundManagerTest, MutedKindPlaysNothingAndStopLeavesItPlaying) {
    SoundManager* m = standard();
    using Op = std::function<void()>;
    // The label tells which way of starting the sound ignored the mute.
    const std::pair<const char*, Op> ops[] = {
        {"play", [&] { m->play("Click"); }},
        {"play sound", [&] { m->play(click); }},
        {"play delayed", [&] { m->play("Click", 0.1f); }},
        {"no interrupt", [&] { m->playNoInterrupt("Click"); }},
        {"no interrupt till", [&] { m->playNoInterrupt("Click", 0.5f); }},
        {"random pitch", [&] { m->playRandomizePitch("Click", 0.1f); }},
    };
    m->mutefx = true;
    for (const auto& [what, op] : ops) {
        op();
        frames(1);
        EXPECT_FALSE(src(click)->isPlaying()) << what;
    }
    m->playByStrength(0.5f, "Hits");
    for (Sound* h : hits)
        EXPECT_FALSE(src(h)->isPlaying());

    // Music is a different kind: unaffected by mutefx.
    m->play("BG1");
    EXPECT_TRUE(src(bg[0])->isPlaying());

    // The mute also blocks stop(): a sound started before muting plays on through it, and can be
    // stopped once the mute is lifted.
    m->mutefx = false;
    m->play("Click");
    m->mutefx = true;
    m->stop("Click");
    EXPECT_TRUE(src(click)->isPlaying());
    m->mutefx = false;
    m->stop("Click");
    EXPECT_FALSE(src(click)->isPlaying());
}

TEST_F(SoundManagerTest, PlayNoInterruptWithTillRestartsOnlyPastTill) {
    SoundManager* m = standard();
    m->play("Click");
    seconds(0.3f);
    // The sound is at 0.3 s, short of the limit of 0.5 s, so it runs on undisturbed.
    m->playNoInterrupt("Click", 0.5f);
    EXPECT_NEAR(src(click)->time(), 0.3f, 0.02f);
    seconds(0.3f);
    // Now at 0.6 s it is past the limit and starts again from zero.
    m->playNoInterrupt("Click", 0.5f);
    EXPECT_NEAR(src(click)->time(), 0.0f, 0.02f);
    EXPECT_TRUE(src(click)->isPlaying());

    // The plain form never restarts a playing sound.
    seconds(0.5f);
    m->playNoInterrupt("Click");
    EXPECT_NEAR(src(click)->time(), 0.5f, 0.02f);
}

TEST_F(SoundManagerTest, PlayByStrengthClampsAndTruncates) {
    SoundManager* m = standard();
    // Strength is held to 0..1, multiplied by the last index and truncated: 0.49 * 2 = 0.98 gives
    // 0, 0.99 * 2 = 1.98 gives 1, and the last sound needs the full 1.
    const std::pair<float, int> table[] = {{-1, 0},    {0, 0}, {0.49f, 0}, {0.5f, 1},
                                           {0.99f, 1}, {1, 2}, {2, 2}};
    for (const auto& [strength, index] : table) {
        // Sounds from the row before would still be playing and spoil the comparison.
        for (Sound* h : hits)
            src(h)->stop();
        m->playByStrength(strength, "Hits");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(src(hits[i])->isPlaying(), i == index) << strength << " sound " << i;
    }
}

TEST_F(SoundManagerTest, UnregisteredNamesLogAndChangeNothing) {
    SoundManager* m = standard();
    // A playing background gives the bad calls something to disturb: setBgSound() must look the
    // name up before it stops the current sound.
    m->setBgSound("BG2");
    ASSERT_TRUE(src(bg[1])->isPlaying());
    using Op = std::function<void()>;
    const Op ops[] = {
        [&] { m->play("Nope"); },
        [&] { m->play("Nope", 1); },
        [&] { m->playNoInterrupt("Nope"); },
        [&] { m->playNoInterrupt("Nope", 1); },
        [&] { m->playRandomizePitch("Nope", 1); },
        [&] { m->stop("Nope"); },
        [&] { EXPECT_FALSE(m->isPlaying("Nope")); },
        [&] { m->setPitch("Nope", 2); },
        [&] { m->setBgSound("Nope"); },
        [&] { m->playByStrength(1, "Nope"); },
    };
    for (const Op& op : ops) {
        // A new capture for each call shows that it logs one line and nothing besides.
        LogCapture log;
        op();
        EXPECT_EQ(log.count("Sound Not Found : Nope"), 1);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    EXPECT_EQ(m->getCurrentBG(), bg[1]);
    EXPECT_TRUE(src(bg[1])->isPlaying());
}

TEST_F(SoundManagerTest, RandomizedPitchStaysInRangeAndMutedResetsIt) {
    SoundManager* m = standard();
    click->pitch = 2;
    for (int i = 0; i < 200; ++i) {
        m->playRandomizePitch("Click", 0.25f);
        // The limits lie a quarter of the pitch to either side: 2 - 0.5 and 2 + 0.5.
        EXPECT_GE(src(click)->pitch, 1.5f);
        EXPECT_LE(src(click)->pitch, 2.5f);
        EXPECT_TRUE(src(click)->isPlaying());
    }
    m->mutefx = true;
    // The loop left the sound playing, which would hide whether the muted call started it.
    src(click)->stop();
    m->playRandomizePitch("Click", 0.25f);
    EXPECT_FLOAT_EQ(src(click)->pitch, 2.0f);
    EXPECT_FALSE(src(click)->isPlaying());
}

TEST_F(SoundManagerTest, StartABGNeverDrawsTheLastAndKeepsAPlayingOne) {
    SoundManager* m = standard();
    std::set<Sound*> drawn;
    for (int i = 0; i < 60; ++i) {
        // Without this stop StartABG() would hand back the sound that is already playing and draw
        // nothing new.
        m->stopBGSound();
        Sound* s = m->StartABG();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(m->getCurrentBG(), s);
        EXPECT_TRUE(src(s)->isPlaying());
        drawn.insert(s);
    }
    // The draw leaves out the last index, so of three sounds just the first two come up.
    EXPECT_EQ(drawn, (std::set<Sound*>{bg[0], bg[1]}));

    Sound* playing = m->StartABG();
    seconds(0.5f);
    EXPECT_EQ(m->StartABG(), playing);
    EXPECT_NEAR(src(playing)->time(), 0.5f, 0.02f); // not restarted
}

TEST_F(SoundManagerTest, StartABGWithOneSoundTakesIt) {
    SoundManager* m = makeManager({{"BG", {bg[2]}}});
    // Leaving out the last of one sound would leave nothing to draw, so a single sound is taken as
    // it is.
    EXPECT_EQ(m->StartABG(), bg[2]);
}

TEST_F(SoundManagerTest, SetBgSoundStopsThePreviousAndHonoursMuteMusic) {
    SoundManager* m = standard();
    m->setBgSound("BG1");
    m->setBgSound("BG2");
    EXPECT_FALSE(src(bg[0])->isPlaying());
    EXPECT_TRUE(src(bg[1])->isPlaying());
    m->mutemusic = true;
    // While muted, the change of background still happens and the old sound still stops; just the
    // start of the new one is held back.
    m->setBgSound("BG3");
    EXPECT_EQ(m->getCurrentBG(), bg[2]);
    EXPECT_FALSE(src(bg[1])->isPlaying());
    EXPECT_FALSE(src(bg[2])->isPlaying());
}

TEST_F(SoundManagerTest, BackgroundResumesWhereItWasStopped) {
    SoundManager* m = standard();
    m->setBgSound("BG1");
    seconds(1);
    m->stopBGSound();
    EXPECT_FALSE(src(bg[0])->isPlaying());
    EXPECT_NEAR(m->backgroundLeftAt(), 1.0f, 0.02f);
    // This wait in silence must not move the remembered place.
    seconds(0.5f);
    m->mutemusic = true;
    // A muted attempt starts nothing and must also keep the remembered place for the next one.
    m->playBGSound();
    EXPECT_FALSE(src(bg[0])->isPlaying());
    m->mutemusic = false;
    m->playBGSound();
    EXPECT_TRUE(src(bg[0])->isPlaying());
    EXPECT_NEAR(src(bg[0])->time(), 1.0f, 0.02f);
    seconds(0.5f);
    // 1 s before the stop plus 0.5 s after it; the tolerance is wider because two frame roundings
    // add up.
    EXPECT_NEAR(src(bg[0])->time(), 1.5f, 0.03f);
}

TEST_F(SoundManagerTest, SlowMotionPitchRuleRunsOnFrames1_6_11) {
    Sound* engine = sound("Engine");
    engine->AutoTimePitch = true;
    engine->pitch = 1.2f;
    // click shares the group but has no AutoTimePitch set, so it shows that the rule passes other
    // sounds by.
    SoundManager* m = makeManager({{"Loop", {engine, click}}});
    (void)m;
    Time::setTimeScale(0.5f);
    std::vector<long> applied;
    for (int i = 0; i < 12; ++i) {
        // Writing both pitches back before each frame means that a changed value was set in this
        // very frame. It also makes the exact comparison below valid.
        src(engine)->pitch = 1.2f;
        src(click)->pitch = 1;
        frames(1);
        if (src(engine)->pitch != 1.2f) {
            // Pitch times time scale: 1.2 * 0.5 = 0.6.
            EXPECT_FLOAT_EQ(src(engine)->pitch, 0.6f);
            applied.push_back(e.time().frameCount);
        }
        EXPECT_FLOAT_EQ(src(click)->pitch, 1.0f); // only sounds that follow the time scale
    }
    EXPECT_EQ(applied, (std::vector<long>{1, 6, 11}));
}

TEST_F(SoundManagerTest, ResetSoundsKeepsPlayingSoundsAtTheirPlace) {
    SoundManager* m = standard();
    m->play("BG1");
    seconds(1);
    // Changed after the wait, so that the doubled pitch cannot affect the time reached. The reset
    // takes 0.8 and 1 back from the sound.
    src(bg[0])->volume = 0.1f;
    src(bg[0])->pitch = 2.0f;
    m->resetSounds();
    EXPECT_TRUE(src(bg[0])->isPlaying());
    EXPECT_NEAR(src(bg[0])->time(), 1.0f, 0.02f);
    EXPECT_FLOAT_EQ(src(bg[0])->volume, 0.8f);
    EXPECT_FLOAT_EQ(src(bg[0])->pitch, 1.0f);
    EXPECT_FALSE(src(click)->isPlaying());
}

TEST_F(SoundManagerTest, OperationsAreCallableByNameFromData) {
    SoundManager* m = standard();
    // Covers both shapes of call by name: with a string argument here, without one for StartABG.
    EXPECT_TRUE(m->call("play", std::string("Click")));
    EXPECT_TRUE(src(click)->isPlaying());
    EXPECT_TRUE(m->call("stop", std::string("Click")));
    EXPECT_FALSE(src(click)->isPlaying());
    EXPECT_TRUE(m->call("StartABG"));
    EXPECT_NE(m->getCurrentBG(), nullptr);
}

} // namespace
} // namespace booster
