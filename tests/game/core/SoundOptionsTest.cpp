/*
 * Checks which changes to the sound options notify subscribers: volume setters do, mute toggles
 * and reset do not. Subscribers are identified by an address used as key.
 */
#include "game/core/SoundOptions.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace booster;

namespace {

class SoundOptionsTest : public ::testing::Test {
  protected:
    Engine e;
    SoundOptions* s = e.assets().create<SoundOptions>("SoundOptions");
    int calls = 0;
    void SetUp() override {
        // The address of calls serves only as the key; the callback does the counting.
        s->subscribe(SoundOptions::ChangeAlarm(&calls, [this] { ++calls; }));
    }
};

TEST_F(SoundOptionsTest, VolumeSettersNotifyTogglesAndResetDoNot) {
    s->setMusic(0.25f);
    EXPECT_EQ(s->MusicMultiplier, 0.25f);
    EXPECT_EQ(calls, 1);
    s->setSFX(0.75f);
    EXPECT_EQ(s->SFXMultiplier, 0.75f);
    EXPECT_EQ(calls, 2);
    s->setSFX(0.75f);
    EXPECT_EQ(calls, 3) << "a volume set always notifies, unchanged or not";

    // Toggled twice, so music ends unmuted, while effects are toggled once and end muted.
    s->muteMusic();
    s->muteMusic();
    s->muteSFX();
    EXPECT_FALSE(s->isMusicMute);
    EXPECT_TRUE(s->isSFXMute);
    s->reset();
    EXPECT_EQ(s->SFXMultiplier, 0.5f);
    EXPECT_EQ(s->MusicMultiplier, 0.5f);
    EXPECT_FALSE(s->isSFXMute);
    EXPECT_FALSE(s->isMusicMute);
    EXPECT_EQ(calls, 3);
}

TEST_F(SoundOptionsTest, ANotificationGoesToTheSubscribersAtItsStart) {
    int late = 0;
    int key = 0;
    s->subscribe(SoundOptions::ChangeAlarm(&key, [&] {
        // An empty callback is enough, since the key alone selects whom to remove. The first
        // notification still reaches calls and not late; the second reaches late and no longer
        // calls.
        s->unsubscribe(SoundOptions::ChangeAlarm(&calls, {}));
        s->subscribe(SoundOptions::ChangeAlarm(&late, [&] { ++late; }));
    }));
    s->setMusic(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(late, 0);
    s->setMusic(0.2f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(late, 1);
}

} // namespace
