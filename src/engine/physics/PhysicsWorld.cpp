#include "engine/physics/PhysicsInternal.h"

#include "engine/core/RecycledBlocks.h"

#include <mutex>

namespace booster {

namespace {

// Bullet's allocations go through operator new, so that the allocation counter sees them, by way
// of recycled blocks: the pairs, manifolds and arrays made and dropped as bodies meet and part
// reuse each other's storage, and a world fills the lists ahead of play (reserveBulletBlocks,
// topUpBulletBlocks), so a flight allocates nothing in its steps. Each block carries its size in a
// header in front of what Bullet sees (Bullet aligns within what it is given). Locked: worlds may
// step on other threads.
constexpr std::size_t kBulletHeader = 16;
// Both outlive every world (never destroyed): a world may go at static destruction.
std::mutex& bulletLock() {
    static auto* m = new std::mutex;
    return *m;
}
RecycledBlocks& bulletBlocks() {
    // Doublings from 64 bytes to 1 MiB: an array that doubles finds its next size already waiting.
    static auto* blocks = new RecycledBlocks(64, 15, 256, RecycledBlocks::Spacing::Doublings);
    return *blocks;
}
void* bulletAlloc(size_t n) {
    std::lock_guard<std::mutex> lock(bulletLock());
    auto* p = static_cast<unsigned char*>(bulletBlocks().allocate(n + kBulletHeader));
    *reinterpret_cast<std::size_t*>(p) = n + kBulletHeader;
    return p + kBulletHeader;
}
void bulletFree(void* q) {
    if (!q) return;
    std::lock_guard<std::mutex> lock(bulletLock());
    unsigned char* p = static_cast<unsigned char*>(q) - kBulletHeader;
    bulletBlocks().release(p, *reinterpret_cast<std::size_t*>(p));
}
// Room set aside when a world starts: a block or two of each size from 8 to 256 KiB, for the
// solver's arrays when a later contact outnumbers all before it.
void reserveBulletBlocks() {
    std::lock_guard<std::mutex> lock(bulletLock());
    for (std::size_t bytes = 8 * 1024; bytes <= 256 * 1024; bytes *= 2)
        bulletBlocks().reserve(bytes, bytes <= 64 * 1024 ? 2 : 1);
}

// Two touching colliders bounce and rub with the mean of their values.
btScalar meanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}
btScalar meanFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

} // namespace

// As bodies join before the first step (a level's load adds hundreds, each holding small blocks
// for good), the small sizes are topped up to a stock, for the pairs and manifolds of the contacts
// to come. Bodies joining in play take from the stock like everything else.
void physics::topUpBulletBlocks() {
    std::lock_guard<std::mutex> lock(bulletLock());
    for (std::size_t bytes = 64; bytes <= 4096; bytes *= 2)
        bulletBlocks().reserve(bytes, bytes <= 1024 ? 32 : 8);
}

PhysicsWorld::Impl::Impl() {
    sim = std::make_unique<Sim>(&stepIndex);
    entered.reserve(1024);
    reports.reserve(1024);
    sweepHits.reserve(256);
    recipients.reserve(64);
    gather.reserve(64);
    moving.reserve(64);
    touched.reserve(1024);
    nearby.reserve(2048);
    jumps.reserve(1024);
}

PhysicsWorld::Impl::~Impl() {
    // No transform may call a world that is gone.
    auto forget = [this](Transform& t) {
        if (t.listener() == this) t.setListener(nullptr);
    };
    for (PhysicsBody* b : bodies)
        if (b->rigidbody && b->type != PhysicsBody::Trigger) forget(b->rigidbody->transform());
    while (!shapes.empty()) {
        PhysicsShape* s = shapes.back();
        if (s->collider) forget(s->collider->transform());
        if (s->collider) PhysicsAccess::shape(*s->collider) = nullptr;
        shapes.pop_back();
        discard(s);
    }
    for (PhysicsBody* b : bodies) {
        sim->world.removeCollisionObject(b->object.get());
        if (b->rigidbody && b->type != PhysicsBody::Trigger) PhysicsAccess::body(*b->rigidbody) = nullptr;
        delete b;
    }
}

PhysicsWorld* PhysicsWorld::find(Engine& engine) {
    return engine.service<PhysicsWorld>();
}

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    if (PhysicsWorld* w = find(engine)) return *w;
    static const bool once = [] {
        btAlignedAllocSetCustom(bulletAlloc, bulletFree);
        gCalculateCombinedRestitutionCallback = meanRestitution;
        gCalculateCombinedFrictionCallback = meanFriction;
        return true;
    }();
    (void)once;
    reserveBulletBlocks();
    // The engine owns its world; its shutdown disables every component before the world goes.
    PhysicsWorld& w = engine.addSystem(std::unique_ptr<PhysicsWorld>(new PhysicsWorld(engine)));
    engine.setService<PhysicsWorld>(&w);
    return w;
}

PhysicsWorld::PhysicsWorld(Engine& engine) : m_impl(std::make_unique<Impl>()) {
    m_impl->engine = &engine;
}
PhysicsWorld::~PhysicsWorld() {
    if (m_impl->engine->service<PhysicsWorld>() == this) m_impl->engine->setService<PhysicsWorld>(nullptr);
}

Vec3 PhysicsWorld::gravity() const {
    return m_impl->gravity;
}
void PhysicsWorld::setGravity(const Vec3& g) {
    m_impl->gravity = g;
    for (PhysicsBody* b : m_impl->bodies)
        if (b->type == PhysicsBody::Dynamic) m_impl->applyGravity(*b);
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s = m_impl->stats;
    s.bodies = s.staticColliders = s.triggers = 0;
    for (const PhysicsBody* b : m_impl->bodies) {
        if (b->type == PhysicsBody::Trigger)
            ++s.triggers;
        else if (b->type == PhysicsBody::Static)
            ++s.staticColliders;
        else
            ++s.bodies;
    }
    return s;
}

void PhysicsWorld::fixedStep(float dt) {
    m_impl->step(dt);
}

void PhysicsWorld::add(Rigidbody& body) {
    if (PhysicsAccess::body(body) || body.destroyed()) return;
    m_impl->addBody(body);
}

void PhysicsWorld::remove(Rigidbody& body) {
    m_impl->removeBody(body);
}

void PhysicsWorld::add(Collider& collider) {
    if (PhysicsAccess::shape(collider) || collider.destroyed()) return;
    if (PhysicsShape* kept = PhysicsAccess::kept(collider)) {
        m_impl->reviveShape(*kept);
        return;
    }
    PhysicsShape* s = m_impl->newShape(collider);
    m_impl->buildShape(*s);
    m_impl->place(*s);
}

void PhysicsWorld::remove(Collider& collider) {
    PhysicsShape* s = PhysicsAccess::shape(collider);
    if (!s) return;
    m_impl->keepShape(*s);
}

} // namespace booster
