/*
 * Calls event actions directly with a position, an object and a factor, then checks both the
 * effect and the message that floats up. An action that has a MessageType shows its text through
 * the MessageManager, which takes an object from the pool; shown() reads that object back from the
 * pool's live list. The manager must therefore have run a frame before an action is executed. The
 * vibration test stands apart with an engine of its own and a recording service.
 */
#include "engine/physics/Physics.h"
#include "engine/render/TextLabel.h"
#include "game/core/FloatVariable.h"
#include "game/feedback/FeedbackFixture.h"
#include "game/feedback/IncreaseParameter.h"
#include "game/feedback/LiveMessage.h"
#include "game/feedback/MessageBase.h"
#include "game/feedback/MessageManager.h"
#include "game/feedback/PushPulse.h"
#include "game/feedback/RecordingVibrator.h"
#include "game/feedback/ShowMessage.h"
#include "game/feedback/VibrationEvent.h"

namespace booster {
namespace {

// Event actions that float messages: a blinking kind (it does not move, so positions are exact).
class MessageEvents : public test::FeedbackGame {
  protected:
    MessageEvents() {
        // The template has to be registered before findTemplate() below can give it to the message
        // kind.
        e.assets().addTemplate(
            "MessageObject",
            {{"name", "MessageObject"},
             {"components", {{{"kind", "LiveMessage"}}, {{"kind", "TextLabel"}, {"color", {0, 1, 0, 1}}}}}},
            "test");
        // The asset's name is also the name of its pool, which shown() looks up.
        kind = e.assets().create<MessageCamFollow>("PickupMessage");
        kind->MessagePrefab = e.findTemplate("MessageObject");
        kind->duration = 1;
        kind->speed = 10;
        // With no parent, the position passed to an action can be compared directly with the
        // message's world position.
        kind->parentType = MessageBase::none;
        auto* mm = e.createGameObject("Messages")->addComponent<MessageManager>();
        mm->Messages.push_back({kind, 1});
        // The manager sets its pools up when it starts, so this frame must come after its list is
        // filled.
        frames(1);
    }
    // The newest message is at the back of the live list. A missing or empty pool gives null,
    // which lets a test state that nothing was shown.
    LiveMessage* shown() {
        PoolList* live = pm->getLivePool("PickupMessage");
        return live && !live->empty() ? dynamic_cast<LiveMessage*>(live->back().get()) : nullptr;
    }
    MessageCamFollow* kind;
};

TEST_F(MessageEvents, IncreaseParameterAddsTheScaledValueAndShowsItTwoUnitsAbove) {
    auto* money = e.assets().create<FloatVariable>("CurrentPickedUp");
    money->setValue(100);
    auto* ev = e.assets().create<IncreaseParameter>("IncreaseParameterEvent");
    ev->parameter = money;
    ev->value = 10;
    ev->text = "+";
    ev->TextColor = Color(1, 0.5f, 0, 1);
    ev->MessageType = KindRef<Asset>(kind);

    // The factor scales the value before it is added and before it is shown: 10 * 1.5 = 15, so 100
    // becomes 115 and the text reads "+15". The message appears at y = 2 + 2 = 4.
    ev->executeAction(Vec3(1, 2, 3), nullptr, 1.5f);
    EXPECT_FLOAT_EQ(money->value(), 115);
    LiveMessage* m = shown();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->label()->text, "+15");
    EXPECT_EQ(m->label()->color, Color(1, 0.5f, 0, 1));
    EXPECT_EQ(m->transform().position(), Vec3(1, 4, 3));

    ev->value = 1000;
    // 1000 * 1.5 = 1500 is added to 115 and makes 1615, while the message shows just the 1500. The
    // first message may still be live, but shown() returns the newer one.
    ev->executeAction(Vec3(0), nullptr, 1.5f); // the increment, shortened
    EXPECT_EQ(shown()->label()->text, "+1.5K");
    EXPECT_FLOAT_EQ(money->value(), 1615);
}

// Neither action gets a MessageType, so the money still grows by 2 while the live list stays
// empty.
TEST_F(MessageEvents, WithoutAMessageKindOnlyTheEffectHappens) {
    auto* money = e.assets().create<FloatVariable>("Money");
    auto* inc = e.assets().create<IncreaseParameter>("Inc");
    inc->parameter = money;
    inc->value = 2;
    auto* show = e.assets().create<ShowMessage>("MessageEvent");
    show->MessageText = "hi";
    inc->executeAction(Vec3(0), nullptr, 1);
    show->executeAction(Vec3(0), nullptr, 1);
    EXPECT_FLOAT_EQ(money->value(), 2);
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(MessageEvents, ShowMessageUsesTheLabelsOwnColourTwoUnitsAbove) {
    auto* show = e.assets().create<ShowMessage>("MessageEvent");
    show->MessageText = "OBJECTIVE COMPLETE";
    show->MessageType = KindRef<Asset>(kind);
    // The factor of 0 has no bearing on the message. ShowMessage sets no colour, so the green of
    // the template stays.
    show->executeAction(Vec3(5, 0, 0), nullptr, 0);
    LiveMessage* m = shown();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->label()->text, "OBJECTIVE COMPLETE");
    EXPECT_EQ(m->label()->color, Color(0, 1, 0, 1));
    EXPECT_EQ(m->transform().position(), Vec3(5, 2, 0));
}

TEST_F(MessageEvents, PushPulseAlwaysPushesAlongWorldForward) {
    // The rocket's turn changes in each round while the expected velocity stays along world z, so
    // a push along the rocket's own forward axis would fail here.
    const Vec3 turns[] = {{0, 0, 0}, {0, 90, 0}, {-60, 30, 10}, {0, 180, 0}};
    for (const Vec3& turn : turns) {
        GameObject* rocket = e.createGameObject("Rocket");
        rocket->transform().setEulerAngles(turn);
        rocket->addComponent<SphereCollider>();
        auto* rb = rocket->addComponent<Rigidbody>();
        // With gravity and drag off, velocity is simply impulse over mass: 10 * 1.5 / 2 = 7.5.
        rb->mass = 2;
        rb->useGravity = false;
        rb->drag = 0;
        player->mainObject = rocket;
        // The yaw in the name gives each round's event asset a name of its own.
        auto* ev = e.assets().create<PushPulse>("PushPulseEvent" + std::to_string(static_cast<int>(turn.y)));
        ev->strength = 10;
        ev->text = "BOOST ";
        ev->TextColor = Color(0, 0, 1, 1);
        ev->MessageType = KindRef<Asset>(kind);
        ev->executeAction(Vec3(0, 1, 50), rocket, 1.5f);
        // The push reaches the velocity in a physics step, so the frame is made exactly one fixed
        // step long.
        e.frame(e.time().fixedDeltaTime); // one physics step
        const Vec3 v = rb->velocity();
        EXPECT_NEAR(v.x, 0, 1e-3f) << turn.y;
        EXPECT_NEAR(v.y, 0, 1e-3f) << turn.y;
        EXPECT_NEAR(v.z, 7.5f, 1e-3f) << turn.y; // impulse 15 on mass 2
        LiveMessage* m = shown();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->label()->text, "BOOST 15");
        EXPECT_EQ(m->transform().position(), Vec3(0, 1, 50)); // no offset
        // The rockets are all made at the same spot, so each is removed before the next one
        // appears.
        e.destroy(rocket);
    }
}

TEST_F(MessageEvents, PushPulseFindsTheBodyAgainAfterTheRocketWasReplaced) {
    auto* ev = e.assets().create<PushPulse>("PushPulseEvent");
    ev->strength = 1;
    EXPECT_EQ(ev->findPlayerRB(), nullptr);
    ev->executeAction(Vec3(0), nullptr, 1); // no rocket yet: nothing to push
    GameObject* a = e.createGameObject("RocketA");
    a->addComponent<SphereCollider>();
    player->mainObject = a;
    auto* rbA = a->addComponent<Rigidbody>();
    EXPECT_EQ(ev->findPlayerRB(), rbA);
    e.destroy(a);
    // Lets the destruction of the first rocket complete before the second takes its place.
    frames(1);
    GameObject* b = e.createGameObject("RocketB");
    b->addComponent<SphereCollider>();
    auto* rbB = b->addComponent<Rigidbody>();
    player->mainObject = b;
    // The event is an asset and outlives the rocket, so it must not hand out the body it found
    // earlier.
    EXPECT_EQ(ev->findPlayerRB(), rbB);
}

TEST(VibrationEventAction, PlaysItsPatternOnceNeverRepeating) {
    Engine e;
    test::RecordingVibrator vib;
    e.setService<Vibrator>(&vib);
    auto* ev = e.assets().create<VibrationEvent>("VibrationEvent");
    ev->pattern = Vibration::impact1;
    ev->executeAction(Vec3(0), nullptr, 0.3f);
    ASSERT_EQ(vib.calls.size(), 1u);
    EXPECT_EQ(vib.calls[0].pattern, (std::vector<std::int64_t>{0, 50, 0, 100, 0, 50}));
    // A repeat of -1 is the play-once value.
    EXPECT_EQ(vib.calls[0].repeat, -1);
}

} // namespace
} // namespace booster
