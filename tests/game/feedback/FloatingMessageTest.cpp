/*
 * Follows floating messages from pool set-up through showing to their return. A MessageManager
 * creates the idle objects for its kinds when it starts; a show moves one to the live list, where
 * it steps until its duration is over and then goes back hidden. The tests watch this through the
 * sizes of the two lists and through the label, position and colour of the object last shown. Most
 * of them call startManager() first, since a show depends on pools made in the manager's first
 * frame.
 */
#include "engine/render/Camera.h"
#include "engine/render/TextLabel.h"
#include "game/feedback/FeedbackFixture.h"
#include "game/feedback/LiveMessage.h"
#include "game/feedback/MessageBase.h"
#include "game/feedback/MessageManager.h"

#include <limits>
#include <set>

namespace booster {
namespace {

// Offers two kinds: `flicker` blinks in place, `flying` rises and fades.
class FloatingMessages : public test::FeedbackGame {
  protected:
    FloatingMessages() {
        e.assets().addTemplate(
            "MessageObject",
            {{"name", "MessageObject"},
             {"components",
              {{{"kind", "LiveMessage"}},
               {{"kind", "TextLabel"}, {"text", "template text"}, {"color", {0.2, 0.4, 0.6, 1}}}}}},
            "test");
        flicker = makeKind<MessageCamFollow>("FlickerMessage");
        flying = makeKind<MessageCameraFly>("FlyingMessage");
        flying->parentType = MessageBase::none;
        flying->position = Vec3(0, 0, 0);
    }
    // The name serves as asset name and pool name alike. A duration of 1 at speed 10 means a step
    // about every tenth of a second.
    template <class K> K* makeKind(const std::string& name) {
        K* k = e.assets().create<K>(name);
        k->MessagePrefab = e.findTemplate("MessageObject");
        k->TextMessage = "init text";
        k->duration = 1;
        k->speed = 10;
        k->parentType = MessageBase::none;
        return k;
    }
    // A manager that has started (and so set up its pools) in a frame.
    MessageManager* startManager(std::vector<std::pair<MessageBase*, int>> kinds) {
        auto* mm = e.createGameObject("Messages")->addComponent<MessageManager>();
        // The list must be complete before the frame below, in which the manager starts and reads
        // it.
        for (auto& [kind, amount] : kinds)
            mm->Messages.push_back({kind, amount});
        frames(1);
        return mm;
    }
    // A missing pool and an empty one both count as 0.
    std::size_t freeCount(const std::string& pool) {
        return pm->getPool(pool) ? pm->getPool(pool)->size() : 0;
    }
    std::size_t liveCount(const std::string& pool) {
        return pm->getLivePool(pool) ? pm->getLivePool(pool)->size() : 0;
    }
    // Call this only while the pool has a live message; neither a missing pool nor an empty list
    // is checked for.
    LiveMessage* lastShown(const std::string& pool) {
        return dynamic_cast<LiveMessage*>(pm->getLivePool(pool)->back().get());
    }

    MessageCamFollow* flicker;
    MessageCameraFly* flying;
};

TEST_F(FloatingMessages, SetUpMakesPoolAmountObjectsReadyAndHidden) {
    startManager({{flicker, 2}, {flying, 1}});
    ASSERT_EQ(freeCount("FlickerMessage"), 2u);
    ASSERT_EQ(freeCount("FlyingMessage"), 1u);
    auto* lm = dynamic_cast<LiveMessage*>(pm->getPool("FlickerMessage")->front().get());
    ASSERT_NE(lm, nullptr);
    EXPECT_EQ(lm->MessageScriptable.get(), flicker);
    EXPECT_EQ(lm->myPoolName, "FlickerMessage");
    EXPECT_EQ(lm->label()->text, "init text");
    // An idle message is hidden by switching off its label.
    EXPECT_FALSE(lm->label()->enabled());
    // The template's colour is kept aside, so a later coloured show can be undone.
    EXPECT_EQ(lm->ColorBackup, Color(0.2f, 0.4f, 0.6f, 1));
}

TEST_F(FloatingMessages, ThreeShowsInOneFrameUseThreeObjectsAndAllComeBack) {
    // One idle object for three shows: each pull empties the idle list and adds a clone. That
    // gives three live and one idle, and four idle once they have come back.
    startManager({{flicker, 1}});
    LogCapture log;
    std::set<LiveMessage*> shown;
    for (int i = 0; i < 3; ++i) {
        MessageManager::show(e, "FlickerMessage", "hello");
        shown.insert(lastShown("FlickerMessage"));
    }
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(liveCount("FlickerMessage"), 3u);
    EXPECT_EQ(freeCount("FlickerMessage"), 1u); // each pull that emptied the idle list cloned one
    // 1.5 seconds, comfortably more than the duration of one second.
    frames(90);
    EXPECT_EQ(liveCount("FlickerMessage"), 0u);
    EXPECT_EQ(freeCount("FlickerMessage"), 4u);
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(FloatingMessages, AShowingStepsAboutDurationTimesSpeedPlusOneAndBlinkingEndsHidden) {
    startManager({{flicker, 1}});
    MessageManager::show(e, "FlickerMessage", "blink");
    LiveMessage* lm = lastShown("FlickerMessage");
    EXPECT_EQ(lm->steps(), 1); // the first step runs in the frame of the show
    EXPECT_TRUE(lm->label()->enabled());
    bool sawHidden = false;
    // Ends as soon as the message is back in its pool; the limit of 90 frames stops a message that
    // never returns from hanging the test.
    for (int i = 0; i < 90 && liveCount("FlickerMessage"); ++i) {
        frames(1);
        sawHidden = sawHidden || !lm->label()->enabled();
    }
    EXPECT_TRUE(sawHidden);
    // 1 second * 10 steps + 1 = 11. The tolerance of one allows for the wait between steps being
    // rounded to whole frames.
    EXPECT_NEAR(lm->steps(), 11, 1);
    EXPECT_EQ(liveCount("FlickerMessage"), 0u);
    EXPECT_FALSE(lm->label()->enabled());
    EXPECT_EQ(lm->Duration, 0);
}

TEST_F(FloatingMessages, RisingMessageClimbsFromItsPositionAndFadesInTheSecondHalfOnly) {
    startManager({{flying, 1}});
    MessageManager::show(e, "FlyingMessage", "+15", Vec3(3, 4, 5), Color(1, 0, 0, 1));
    LiveMessage* lm = lastShown("FlyingMessage");
    EXPECT_EQ(lm->label()->text, "+15");
    EXPECT_EQ(lm->label()->color, Color(1, 0, 0, 1));
    // The first step has already run inside the show, so the height is 4 + 0.1 and not 4.
    EXPECT_NEAR(lm->transform().position().y, 4.1f, 1e-4f);
    EXPECT_NEAR(lm->transform().position().x, 3.0f, 1e-4f);
    frames(24); // 0.4 s: still in the first half
    EXPECT_GT(lm->transform().position().y, 4.3f);
    EXPECT_FLOAT_EQ(lm->label()->color.a, 1.0f);
    // 24 + 30 frames make 0.9 seconds, inside the second half where the fade runs; the 30 after
    // that pass the end.
    frames(30); // 0.9 s
    EXPECT_LT(lm->label()->color.a, 1.0f);
    frames(30);
    EXPECT_EQ(liveCount("FlyingMessage"), 0u);
    EXPECT_FALSE(lm->label()->enabled());
    // Back in the pool, the object is at its kind's position and opaque again, ready for the next
    // show. Only the opacity is restored here; the red stays until a later show sets the colour.
    EXPECT_EQ(lm->transform().localPosition(), flying->position);
    EXPECT_FLOAT_EQ(lm->label()->color.a, 1.0f);
    EXPECT_FLOAT_EQ(lm->label()->color.r, 1.0f); // RGB kept
}

TEST_F(FloatingMessages, PlainShowRestoresTheInitialColourAfterAColouredOne) {
    startManager({{flying, 1}});
    MessageManager::show(e, "FlyingMessage", "a", Vec3(0), Color(1, 0, 0, 1));
    LiveMessage* coloured = lastShown("FlyingMessage");
    frames(90);
    // Idle list now: the clone made by the first pull, then the coloured object.
    MessageManager::show(e, "FlyingMessage", "c");
    MessageManager::show(e, "FlyingMessage", "b");
    // The show of "c" took the clone, so "b" gets the object that was red before. Without this
    // check the colour test could pass on an object that was never coloured.
    ASSERT_EQ(lastShown("FlyingMessage"), coloured);
    EXPECT_EQ(coloured->label()->color, Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(coloured->label()->text, "b");
}

TEST_F(FloatingMessages, UnknownKindIsAbandonedWithTheDuplicateNameErrorAndPoolsStay) {
    startManager({{flicker, 1}, {flying, 2}});
    LogCapture log;
    // A name without a pool is logged, and with the other pools still in place the call ends in
    // this exception. The counts below show that the failure neither adds nor uses up an object.
    EXPECT_THROW(MessageManager::show(e, "NoSuchKind", "x"), DuplicatePoolError);
    EXPECT_EQ(log.count("Pool Not FOUND!:NoSuchKind"), 1);
    EXPECT_EQ(freeCount("FlickerMessage"), 1u);
    EXPECT_EQ(freeCount("FlyingMessage"), 2u);
    EXPECT_EQ(liveCount("FlickerMessage") + liveCount("FlyingMessage"), 0u);
}

TEST_F(FloatingMessages, PoolsComeBackAfterThePoolManagerWasReset) {
    startManager({{flicker, 1}});
    pm->clear(); // a new level forgets every pool
    frames(1);
    LogCapture log;
    MessageManager::show(e, "FlickerMessage", "again");
    // The same miss as for an unknown name, but the pools were cleared, so they can be made again
    // under their names and the show goes through.
    EXPECT_EQ(log.count("Pool Not FOUND!:FlickerMessage"), 1);
    EXPECT_EQ(liveCount("FlickerMessage"), 1u);
    EXPECT_EQ(lastShown("FlickerMessage")->label()->text, "again");
}

TEST_F(FloatingMessages, CameraKindsGoUnderTheMainCameraScaledAndPlaced) {
    // The tagged camera and the kind's fields must be in place before the manager starts, as the
    // idle object is already parented, placed and scaled at set-up.
    GameObject* camObj = e.createGameObject("Main Camera");
    camObj->setTag("MainCamera");
    camObj->addComponent<Camera>();
    camObj->transform().setPosition(Vec3(0, 10, -5));
    flicker->parentType = MessageBase::Camera;
    flicker->size = 2;
    flicker->position = Vec3(0, 1, 3);
    startManager({{flicker, 1}});
    auto* lm = dynamic_cast<LiveMessage*>(pm->getPool("FlickerMessage")->front().get());
    EXPECT_EQ(lm->transform().parent(), &camObj->transform());
    // Relative to the camera, which itself stands at (0, 10, -5).
    EXPECT_EQ(lm->transform().localPosition(), Vec3(0, 1, 3));
    EXPECT_EQ(lm->transform().localScale(), Vec3(2, 2, 2));
}

// Two texts blinking at one place would print over each other: a camera message shown while
// another still shows takes the next line below, and the place is free again once they are gone.
TEST_F(FloatingMessages, CameraMessagesShowingTogetherTakeLinesBelowEachOther) {
    GameObject* camObj = e.createGameObject("Main Camera");
    camObj->setTag("MainCamera");
    camObj->addComponent<Camera>();
    flicker->parentType = MessageBase::Camera;
    flicker->size = 2;
    flicker->position = Vec3(0, 1, 3);
    startManager({{flicker, 3}});
    MessageManager::show(e, "FlickerMessage", "OBJECTIVE COMPLETE");
    LiveMessage* first = lastShown("FlickerMessage");
    MessageManager::show(e, "FlickerMessage", "NEW SPEED RECORD!!");
    LiveMessage* second = lastShown("FlickerMessage");
    // The kind's size of 2 scales the label, so the distance between lines grows with it.
    const float line = first->label()->fontSize * 1.35f * 2; // a line and a third, at size 2
    EXPECT_EQ(first->transform().localPosition(), Vec3(0, 1, 3));
    EXPECT_EQ(second->transform().localPosition(), Vec3(0, 1 - line, 3));
    frames(90); // both shown out (a second each)
    ASSERT_EQ(liveCount("FlickerMessage"), 0u);
    MessageManager::show(e, "FlickerMessage", "TANK EMPTY");
    EXPECT_EQ(lastShown("FlickerMessage")->transform().localPosition(), Vec3(0, 1, 3))
        << "alone again: its kind's place";
}

TEST_F(FloatingMessages, LaterManagerRemovesItselfButTheFirstKeepsServing) {
    MessageManager* first = startManager({{flicker, 1}});
    // Removes the first manager's pools, so the second can create one with the same name without a
    // clash.
    pm->clear();
    auto* second = e.createGameObject("Messages2")->addComponent<MessageManager>();
    second->Messages.push_back({flicker, 2});
    Ref<MessageManager> secondRef(second);
    // The second manager needs a frame to start and set its pools up; by the end of the second
    // frame it is gone.
    frames(2);
    EXPECT_EQ(MessageManager::getInstance(e), first);
    EXPECT_FALSE(secondRef);
    // The amount tells who made the pool: the first manager asked for 1, the second for 2.
    EXPECT_EQ(freeCount("FlickerMessage"), 2u); // the later manager still set its scene's pools up
}

TEST_F(FloatingMessages, BadlyAuthoredKindsNeitherCrashNorHang) {
    auto* still = makeKind<MessageCameraFly>("NoSpeed");
    still->speed = 0; // would wait forever between steps
    still->duration = 0.1f;
    auto* noPrefab = makeKind<MessageCamFollow>("NoPrefab");
    noPrefab->MessagePrefab.reset();
    auto* negative = makeKind<MessageCamFollow>("Negative");
    auto* nan = makeKind<MessageCamFollow>("NaNDuration");
    nan->duration = std::numeric_limits<float>::quiet_NaN();
    LogCapture log;
    // A missing prefab and a negative amount each give an empty pool, while set-up carries on with
    // the kinds listed after them.
    startManager({{still, 1}, {noPrefab, 2}, {negative, -3}, {nan, 1}});
    EXPECT_EQ(freeCount("NoPrefab"), 0u);
    EXPECT_EQ(freeCount("Negative"), 0u);
    MessageManager::show(e, "NoSpeed", "x");
    MessageManager::show(e, "NoPrefab", "x"); // an empty pool: nothing to hand out
    MessageManager::show(e, "NaNDuration", "x");
    // Half a second is enough for both odd kinds to leave the live list, even the one whose
    // duration is NaN, for which each ordered comparison is false.
    frames(30);
    EXPECT_EQ(liveCount("NoSpeed"), 0u);
    EXPECT_EQ(liveCount("NaNDuration"), 0u);
    EXPECT_TRUE(log.contains("NoPrefab"));
}

TEST_F(FloatingMessages, NothingIsShownBeforeAnyManagerStarted) {
    LogCapture log;
    // No manager has started here, so the show returns quietly: it neither throws nor logs a
    // missing pool.
    MessageManager::show(e, "FlickerMessage", "x");
    EXPECT_EQ(log.lines().size(), 0u);
}

} // namespace
} // namespace booster
