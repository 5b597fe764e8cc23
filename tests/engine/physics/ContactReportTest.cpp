/*
 * Runs small scenes through a real engine and checks which collision and trigger reports reach an
 * object, how often, and with what data. Probes put on objects before stepping gather the reports
 * in lists, and the tests then read the sizes and first entries. Positions, speeds and step counts
 * are worked out from the scene's 0.02 s fixed step, so a change to one of them usually means
 * reworking the others. The later tests also move objects by code between steps, and the last
 * compares two whole runs.
 */
#include "PhysicsFixture.h"

namespace booster {
namespace {

// The probe goes on the component's game object, so a collider or a body will do as the handle. It
// has to be added before the steps whose reports matter.
PhysicsTestProbe* probe(Component* c) {
    return c->gameObject().addComponent<PhysicsTestProbe>();
}

TEST(ContactReports, CollisionReportsClosingSpeedBeforeSolver) {
    for (const float speed : {5.0f, 20.0f, 100.0f}) {
        PhysicsScene s;
        BoxCollider* block = s.box({0, 0, 10}, {1, 1, 1});
        Rigidbody* rb = s.ball({0, 0, 0}, 0.25f);
        rb->setVelocity({0, 0, speed});
        PhysicsTestProbe* onBlock = probe(block);
        PhysicsTestProbe* onBall = probe(rb);
        // Enough steps to travel 30 units if nothing were in the way: 300 at speed 5, 75 at 20, 15
        // at 100. The block's near face is at z = 9.5, so the hit comes well before the end and
        // the remaining steps would show a second report.
        s.step(int(30 / speed * 50));
        // ASSERT, not EXPECT: the lines below index the first entry, so an empty list must end the
        // test here.
        ASSERT_EQ(onBlock->collisions.size(), 1u) << speed;
        ASSERT_EQ(onBall->collisions.size(), 1u);
        // A report describes the other party: the block's names the ball, and relativeVelocity is
        // the other's velocity minus the receiver's, here speed - 0 along z.
        const Collision& toBlock = onBlock->collisions[0];
        EXPECT_NEAR(glm::length(toBlock.relativeVelocity), speed, 0.01f * speed);
        EXPECT_NEAR(toBlock.relativeVelocity.z, speed, 0.01f * speed) << "the ball closes in along +z";
        EXPECT_EQ(toBlock.rigidbody, rb);
        EXPECT_EQ(toBlock.gameObject, &rb->gameObject());
        EXPECT_EQ(toBlock.collider, rb->getComponent<SphereCollider>());
        EXPECT_NEAR(toBlock.point.z, 9.5f, 0.05f);
        EXPECT_NEAR(toBlock.normal.z, 1, 1e-3f) << "from the ball toward the block";
        // The same contact from the ball's side: the block has no body, so rigidbody is null, and
        // both the velocity (0 - speed) and the normal change sign.
        const Collision& toBall = onBall->collisions[0];
        EXPECT_EQ(toBall.rigidbody, nullptr);
        EXPECT_EQ(toBall.collider, block);
        EXPECT_NEAR(toBall.relativeVelocity.z, -speed, 0.01f * speed);
        EXPECT_NEAR(toBall.normal.z, -1, 1e-3f);
    }
}

TEST(ContactReports, BouncyContactReflects) {
    struct Case {
        float bounciness;
        float minBack, maxBack; // speed away from the wall after the hit
    };
    // A hit at 10 should send the ball back at about 10, 5 and 0. Both colliders get the same
    // value, and the middle range rules out multiplying the two, which would give 0.5 * 0.5 * 10 =
    // 2.5.
    const Case cases[] = {{1.0f, 9.0f, 10.5f}, {0.5f, 4.0f, 6.0f}, {0.0f, -0.01f, 0.5f}};
    for (const Case& c : cases) {
        PhysicsScene s;
        BoxCollider* wall = s.box({0, 0, 5}, {4, 4, 1});
        wall->bounciness = c.bounciness;
        Rigidbody* rb = s.ball({0, 0, 0}, 0.5f);
        rb->getComponent<SphereCollider>()->bounciness = c.bounciness;
        rb->setVelocity({0, 0, 10});
        // The ball touches with its centre at z = 4 (face at 4.5, radius 0.5), after 20 steps of
        // 0.2, which leaves about 20 steps for the return.
        s.step(40);
        EXPECT_GE(-rb->velocity().z, c.minBack) << c.bounciness;
        EXPECT_LE(-rb->velocity().z, c.maxBack) << c.bounciness;
    }
}

TEST(ContactReports, RestingContactReportsOnce) {
    PhysicsScene s;
    BoxCollider* floor = s.box({0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* rb = s.ball({0, 1, 0}, 0.5f);
    rb->useGravity = true;
    PhysicsTestProbe* p = probe(floor);
    // The floor's top is at y = 0, so the ball falls 0.5 in about 16 steps and lies there for the
    // rest of the 4 s without a new report.
    s.step(200);
    EXPECT_EQ(p->collisions.size(), 1u);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.05f);
}

TEST(ContactReports, StaticAndKinematicDoNotReportEachOther) {
    PhysicsScene s;
    // Spans y from -0.5 to 0.5 and so overlaps both the static b (0 to 1) and the kinematic c (-1
    // to 0).
    BoxCollider* a = s.box({0, 0, 0}, {1, 1, 1}, true);
    BoxCollider* b = s.box({0, 0.5f, 0}, {1, 1, 1});
    BoxCollider* c = s.box({0, -0.5f, 0}, {1, 1, 1}, true);
    PhysicsTestProbe* pa = probe(a);
    PhysicsTestProbe* pb = probe(b);
    probe(c);
    s.step(3);
    EXPECT_TRUE(pa->collisions.empty());
    EXPECT_TRUE(pb->collisions.empty());
}

TEST(ContactReports, FastBodyCrossingThinTriggerEntersOnce) {
    for (const bool triggerHasBody : {false, true}) {
        PhysicsScene s;
        // The ball moves 2 units a step, so its centre ends steps at z = 10 and 12. At 10 it
        // reaches 10.25, just short of the trigger's face at 10.275, and at 12 it is past. No step
        // ends in an overlap, so the entry has to be found along the path between.
        BoxCollider* trigger = s.box({0, 0, 10.3f}, {4, 4, 0.05f}, triggerHasBody, true);
        Rigidbody* rb = s.ball({0, 0, 0}, 0.25f);
        rb->setVelocity({0, 0, 100});
        PhysicsTestProbe* onTrigger = probe(trigger);
        PhysicsTestProbe* onBall = probe(rb);
        s.step(15);
        ASSERT_EQ(onTrigger->triggers.size(), 1u);
        EXPECT_EQ(onTrigger->triggers[0], rb->getComponent<SphereCollider>());
        ASSERT_EQ(onBall->triggers.size(), 1u);
        EXPECT_EQ(onBall->triggers[0], trigger);
        EXPECT_GT(rb->position().z, 20) << "a trigger does not stop the body";
        EXPECT_TRUE(onTrigger->collisions.empty());
    }
}

TEST(ContactReports, SlowBodyThroughTriggerEntersOnce) {
    PhysicsScene s;
    BoxCollider* trigger = s.box({0, 0, 2}, {2, 2, 2}, false, true);
    Rigidbody* rb = s.ball({0, 0, 0}, 0.25f);
    rb->setVelocity({0, 0, 3});
    PhysicsTestProbe* p = probe(trigger);
    // At 0.06 a step the ball overlaps the trigger while its centre goes from z = 0.75 to 3.25,
    // some 40 steps in a row that count as one entry.
    s.step(100);
    EXPECT_EQ(p->triggers.size(), 1u);
}

TEST(ContactReports, StaticTriggerIgnoresStaticColliders) {
    PhysicsScene s;
    BoxCollider* trigger = s.box({0, 0, 0}, {2, 2, 2}, false, true);
    s.box({0, 0, 0}, {1, 1, 1});
    PhysicsTestProbe* p = probe(trigger);
    s.step(3);
    EXPECT_TRUE(p->triggers.empty());
    // A kinematic body counts.
    s.box({0, 0, 0.5f}, {1, 1, 1}, true);
    s.step();
    EXPECT_EQ(p->triggers.size(), 1u);
}

// Objects moved only by code are tested against each other in the steps they move.
TEST(ContactReports, KinematicMovedIntoStaticTriggerByCode) {
    PhysicsScene s;
    BoxCollider* trigger = s.box({0, 0, 0}, {2, 2, 2}, false, true);
    BoxCollider* block = s.box({10, 0, 0}, {1, 1, 1}, true);
    PhysicsTestProbe* p = probe(trigger);
    s.step(3);
    EXPECT_TRUE(p->triggers.empty());
    // The trigger spans x from -1 to 1. The block covers 0 to 1 here and 0.1 to 1.1 after the next
    // move, so the overlap never breaks and no second entry is due.
    block->transform().setPosition({0.5f, 0, 0});
    s.step(5);
    EXPECT_EQ(p->triggers.size(), 1u);
    block->transform().setPosition({0.6f, 0, 0}); // still inside
    s.step(2);
    EXPECT_EQ(p->triggers.size(), 1u);
    block->transform().setPosition({10, 0, 0});
    // Lets the world see the two apart. Without this step the overlap at x = 10 could pass for the
    // old one going on.
    s.step();
    trigger->transform().setPosition({10, 0, 0.5f}); // the trigger comes to the block
    s.step(3);
    EXPECT_EQ(p->triggers.size(), 2u);
}

// A crate turns its collider off when entered: two colliders entering in the same step collect it once.
TEST(ContactReports, TriggerTurnedOffByFirstEntryIsNotEnteredAgain) {
    PhysicsScene s;
    BoxCollider* crate = s.box({0, 0, 1}, {1, 1, 1}, false, true);
    PhysicsTestProbe* p = probe(crate);
    // The probe turns the collider off from within the first report. The balls start level at the
    // same speed and both reach the crate's face at z = 0.5 in the first step, so the second entry
    // is still pending then.
    p->disableColliderOnTrigger = true;
    for (float x : {-0.3f, 0.3f})
        s.ball({x, 0, 0}, 0.2f)->setVelocity({0, 0, 25});
    // The balls end at z = 2.5, beyond the crate's far face at 1.5, so they take no part in the
    // second entry below.
    s.step(5);
    EXPECT_EQ(p->triggers.size(), 1u);
    EXPECT_FALSE(crate->simulated());
    // Turned on again while a body is inside: a new entry.
    s.ball({0, 0, 1}, 0.2f);
    crate->setEnabled(true);
    s.step();
    EXPECT_EQ(p->triggers.size(), 2u);
}

// A block: a container with its parts as children; the level adds a kinematic body to the
// container after the parts exist. Reports reach the container whether or not it has a body.
TEST(ContactReports, CompoundReportsReachContainer) {
    for (const bool withBody : {true, false}) {
        PhysicsScene s;
        GameObject* container = s.object("block", {0, 0, 10});
        GameObject* part = s.object("part", {0, 0, 0}, &container->transform());
        // object() places in world space, so the offset from the container is set here, putting
        // the part at (1, 0, 10).
        part->transform().setLocalPosition({1, 0, 0});
        auto* box = part->addComponent<BoxCollider>();
        box->size = {1, 1, 1};
        PhysicsTestProbe* onContainer = container->addComponent<PhysicsTestProbe>();
        PhysicsTestProbe* onPart = part->addComponent<PhysicsTestProbe>();
        Rigidbody* body = nullptr;
        if (withBody) {
            // The collider already exists as a static one, so the new body has to take it over,
            // which brings the static count to 0.
            body = container->addComponent<Rigidbody>();
            body->isKinematic = true;
            body->useGravity = false;
            EXPECT_EQ(box->attachedRigidbody(), body);
            EXPECT_EQ(s.world().stats().staticColliders, 0);
        }
        Rigidbody* rb = s.ball({1, 0, 0}, 0.25f);
        rb->setVelocity({0, 0, 50});
        s.step(20);
        // Without a body the container has no physics component of its own, and the report still
        // has to climb to it from the part.
        ASSERT_EQ(onContainer->collisions.size(), 1u) << withBody;
        EXPECT_EQ(onPart->collisions.size(), 1u);
        EXPECT_NEAR(glm::length(onContainer->collisions[0].relativeVelocity), 50, 0.5f);
        EXPECT_LT(rb->position().z, 10) << "the part at x = 1 stopped the ball";
    }
}

// Colliders on children of a dynamic body move with it.
TEST(ContactReports, DynamicCompoundCarriesChildColliders) {
    PhysicsScene s;
    GameObject* root = s.object("rocket", {0, 0, 0});
    auto* rb = root->addComponent<Rigidbody>();
    rb->useGravity = false;
    GameObject* nose = s.object("nose", {0, 0, 0}, &root->transform());
    nose->transform().setLocalPosition({0, 0, 1});
    nose->addComponent<SphereCollider>()->radius = 0.3f;
    BoxCollider* wall = s.box({0, 0, 5}, {4, 4, 1});
    PhysicsTestProbe* p = probe(wall);
    // The body has no collider of its own. The nose, 1 ahead with radius 0.3, stops at z = 4.2
    // against the face at 4.5, and the report names the child's collider.
    rb->setVelocity({0, 0, 10});
    s.step(50);
    ASSERT_EQ(p->collisions.size(), 1u);
    EXPECT_EQ(p->collisions[0].collider, nose->getComponent<SphereCollider>());
    EXPECT_NEAR(p->collisions[0].point.z, 4.5f, 0.05f);
    EXPECT_NEAR(nose->transform().position().z, 4.2f, 0.1f);
}

// A body's own trigger (a pick-up radius on the rocket) finds others, never the body itself.
TEST(ContactReports, BodyTriggerIgnoresOwnBody) {
    PhysicsScene s;
    Rigidbody* rb = s.ball({0, 0, 0}, 0.25f);
    GameObject* sensor = s.object("sensor", {0, 0, 0}, &rb->transform());
    auto* zone = sensor->addComponent<SphereCollider>();
    zone->radius = 1;
    zone->isTrigger = true;
    EXPECT_EQ(zone->attachedRigidbody(), rb);
    PhysicsTestProbe* onRocket = probe(rb);
    BoxCollider* crate = s.box({0, 0, 5}, {0.5f, 0.5f, 0.5f}, false, true);
    // The sensor reaches the crate's face at 4.75 with the body at z = 3.75, the ball itself at
    // 4.5: two entries in different steps, both delivered to the body's probe.
    rb->setVelocity({0, 0, 10});
    s.step(40);
    // The sensor and the ball each enter the crate once; the sensor never reports the ball.
    ASSERT_EQ(onRocket->triggers.size(), 2u);
    EXPECT_EQ(onRocket->triggers[0], crate);
    EXPECT_EQ(onRocket->triggers[1], crate);
}

TEST(ContactReports, KinematicMovedByCodeMeetsBody) {
    PhysicsScene s;
    BoxCollider* block = s.box({10, 0, 0}, {1, 1, 1}, true);
    Rigidbody* rb = s.ball({0, 0, 0}, 0.25f);
    rb->setVelocity({0, 0, 10});
    PhysicsTestProbe* p = probe(block);
    s.step(5);
    block->transform().setPosition({0, 0, 3}); // into the path
    s.step(30);
    ASSERT_EQ(p->collisions.size(), 1u);
    EXPECT_NEAR(p->collisions[0].point.z, 2.5f, 0.05f);
}

TEST(ContactReports, TeleportAcrossTriggerReportsNothing) {
    PhysicsScene s;
    BoxCollider* trigger = s.box({0, 0, 10}, {4, 4, 0.1f}, false, true);
    Rigidbody* rb = s.ball({0, 0, 0}, 0.25f);
    rb->setVelocity({0, 0, 1});
    PhysicsTestProbe* p = probe(trigger);
    s.step();
    // A jump from z = 0.02 to 20 passes over the trigger at 10, but a position set by code is not
    // motion and must not be swept.
    rb->transform().setPosition({0, 0, 20});
    s.step(3);
    EXPECT_TRUE(p->triggers.empty());
}

// The first collision after the run passes z = 1000, with and without the world shifted back by
// the rocket's z at that moment (as the level does): same step, same speed, same place relative
// to the rocket.
struct PullBackRun {
    long step = -1;
    float speed = 0;
    float pointZ = 0; // in the unshifted frame
};

PullBackRun pullBackRun(bool shift) {
    PhysicsScene s;
    std::vector<BoxCollider*> blocks;
    for (int i = 0; i < 300; ++i) {
        const float z = 990 + float(i / 3) * 4;
        // Three columns; the centre column rises to block the path at the 6th row.
        const bool wall = i / 3 == 5 && i % 3 == 1;
        // blocks[16], probed below, is the raised one: row 5, so z = 990 + 5 * 4 = 1010, and
        // column 1, so x = 0. The others top out at y = -1, below the ball's lowest point at -0.4.
        blocks.push_back(s.box({float(i % 3 - 1) * 2, wall ? 0.0f : -1.5f, z}, {1.5f, 1, 1}, i % 2 == 0));
    }
    for (int i = 0; i < 20; ++i)
        s.box({0, 0, 992.0f + float(i) * 3}, {1, 1, 0.1f}, false, true);
    Rigidbody* rb = s.ball({0, 0, 985}, 0.4f);
    rb->setVelocity({0, 0, 30});
    PhysicsTestProbe* p = probe(blocks[16]);
    float shifted = 0;
    for (int i = 0; i < 200 && p->collisions.empty(); ++i) {
        // `shifted` doubles as the once-only flag, since it is above 1000 once set. Blocks and
        // ball move by the same amount between two steps, so no step sees them out of line.
        if (shift && shifted == 0 && rb->position().z > 1000) {
            shifted = rb->position().z;
            for (BoxCollider* b : blocks) {
                Vec3 q = b->transform().position();
                b->transform().setPosition({q.x, q.y, q.z - shifted});
            }
            rb->transform().setPosition({0, rb->position().y, 0});
        }
        s.step();
    }
    PullBackRun r;
    if (!p->collisions.empty()) {
        r.step = p->collisionSteps[0];
        r.speed = glm::length(p->collisions[0].relativeVelocity);
        r.pointZ = p->collisions[0].point.z + shifted;
    }
    return r;
}

TEST(ContactReports, PullBackKeepsNextCollisionExact) {
    const PullBackRun plain = pullBackRun(false);
    const PullBackRun shifted = pullBackRun(true);
    // Two runs that both missed would agree at step -1, so a hit is required first.
    ASSERT_GE(plain.step, 0);
    ASSERT_GE(shifted.step, 0);
    EXPECT_EQ(shifted.step, plain.step);
    EXPECT_NEAR(shifted.speed, 30, 0.01f);
    EXPECT_NEAR(shifted.speed, plain.speed, 1e-3f);
    // Floats near 1000 lie about 6e-5 apart, so the two frames round differently and the points
    // can't be compared for equality.
    EXPECT_NEAR(shifted.pointZ, plain.pointZ, 1e-3f);
}

} // namespace
} // namespace booster
