/*
 * Loads a folder of authored assets into a fresh engine and follows the references between them.
 * One test covers the whole set, because sounds, messages, variables and particles point at each
 * other and have to be resolved together. Each find is asserted before its fields are read, so a
 * missing asset ends the test instead of dereferencing null.
 */
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextLabel.h"
#include "game/audio/Sound.h"
#include "game/core/FloatVariable.h"
#include "game/core/SoundOptions.h"
#include "game/feedback/FireParticle.h"
#include "game/feedback/IncreaseParameter.h"
#include "game/feedback/LiveMessage.h"
#include "game/feedback/MessageBase.h"
#include "game/feedback/PlaySoundEvent.h"
#include "game/feedback/VibrationEvent.h"

#include <gtest/gtest.h>

namespace booster {
namespace {

// The authored form of the feedback assets: every field name and enum member is read from data.
TEST(FeedbackData, AuthoredAssetsLoadWithTheirFields) {
    Engine e;
    // Must exist before the load, so that it catches what the loader reports; the first line is
    // printed if loading fails.
    LogCapture log;
    ASSERT_TRUE(e.assets().load(BOOSTER_SOURCE_DIR "/tests/data/feedback"))
        << (log.lines().empty() ? "" : log.lines()[0].text);

    auto* coin = e.assets().find<Sound>("CoinSound");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Name, "Coin");
    EXPECT_TRUE(coin->AutoAlternatePitch);
    EXPECT_NE(coin->clip.get(), nullptr);
    EXPECT_NE(coin->soundOptions.get(), nullptr);

    auto* flicker = e.assets().find<MessageCamFollow>("FlickerMessage");
    ASSERT_NE(flicker, nullptr);
    EXPECT_EQ(flicker->parentType, MessageBase::Camera);
    EXPECT_EQ(flicker->position, Vec3(0, 1, 4));
    ASSERT_NE(flicker->MessagePrefab.get(), nullptr);
    // Looks inside the template itself; no message has been created from it.
    auto* lm = flicker->MessagePrefab->getComponent<LiveMessage>();
    ASSERT_NE(lm, nullptr);
    EXPECT_NE(lm->Message.get(), nullptr);

    auto* inc = e.assets().find<IncreaseParameter>("IncreaseParameterEvent");
    ASSERT_NE(inc, nullptr);
    // Compared by address with the asset found by name, so the reference must lead to the loaded
    // asset and not to a copy.
    EXPECT_EQ(inc->MessageType.get(), e.assets().find("FlyingMessage"));
    EXPECT_EQ(inc->parameter.get(), e.assets().find<FloatVariable>("CurrentPickedUp"));
    EXPECT_EQ(inc->TextColor, Color(1, 0.8f, 0, 1));

    auto* fire = e.assets().find<FireParticle>("FireParticleEvent");
    ASSERT_NE(fire, nullptr);
    // The spelling of this enum member is the one the code uses, so it has to be kept when the
    // enum or the data changes.
    EXPECT_EQ(fire->parent, FireParticle::effctor);
    ASSERT_NE(fire->particle.get(), nullptr);
    EXPECT_EQ(fire->particle->gameObject().name(), "Spark");

    auto* alt = e.assets().find<PlayAlternatingSound>("AlternatingSoundEvent");
    ASSERT_NE(alt, nullptr);
    ASSERT_EQ(alt->Alternates.size(), 1u);
    EXPECT_EQ(alt->Alternates[0].SoundOption.get(), coin);
    EXPECT_FLOAT_EQ(alt->Alternates[0].limit, 0.5f);

    auto* vib = e.assets().find<VibrationEvent>("VibrationEvent");
    ASSERT_NE(vib, nullptr);
    EXPECT_EQ(vib->pattern, Vibration::impact2);
    // Checked at the end so that it covers the load and the lookups above; a load that returns
    // true may still have logged errors.
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

} // namespace
} // namespace booster
