#include "engine/physics/PhysicsInternal.h"

namespace booster {

namespace {

// Bullet's allocations go through operator new so that the allocation counter sees them.
void* bulletAlloc(size_t n) { return ::operator new(n); }
void bulletFree(void* p) { ::operator delete(p); }

// Two touching colliders bounce and rub with the mean of their values.
btScalar meanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}
btScalar meanFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

} // namespace

PhysicsWorld::Impl::Impl() {
    sim = std::make_unique<Sim>(&stepIndex);
    entered.reserve(1024);
    reports.reserve(1024);
    sweepHits.reserve(256);
    recipients.reserve(64);
    gather.reserve(64);
    moving.reserve(64);
    jumps.reserve(1024);
}

PhysicsWorld::Impl::~Impl() {
    while (!shapes.empty()) {
        PhysicsShape* s = shapes.back();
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

PhysicsWorld* PhysicsWorld::find(Engine& engine) { return engine.service<PhysicsWorld>(); }

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    if (PhysicsWorld* w = find(engine)) return *w;
    static const bool once = [] {
        btAlignedAllocSetCustom(bulletAlloc, bulletFree);
        gCalculateCombinedRestitutionCallback = meanRestitution;
        gCalculateCombinedFrictionCallback = meanFriction;
        return true;
    }();
    (void)once;
    // The engine owns its world; its shutdown disables every component before the world goes.
    PhysicsWorld& w = engine.addSystem(std::unique_ptr<PhysicsWorld>(new PhysicsWorld(engine)));
    engine.setService<PhysicsWorld>(&w);
    return w;
}

PhysicsWorld::PhysicsWorld(Engine& engine) : m_impl(std::make_unique<Impl>()) { m_impl->engine = &engine; }
PhysicsWorld::~PhysicsWorld() {
    if (m_impl->engine->service<PhysicsWorld>() == this) m_impl->engine->setService<PhysicsWorld>(nullptr);
}

Vec3 PhysicsWorld::gravity() const { return m_impl->gravity; }
void PhysicsWorld::setGravity(const Vec3& g) {
    m_impl->gravity = g;
    for (PhysicsBody* b : m_impl->bodies)
        if (b->type == PhysicsBody::Dynamic) m_impl->applyGravity(*b);
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s = m_impl->stats;
    s.bodies = s.staticColliders = s.triggers = 0;
    for (const PhysicsBody* b : m_impl->bodies) {
        if (b->type == PhysicsBody::Trigger) ++s.triggers;
        else if (b->type == PhysicsBody::Static) ++s.staticColliders;
        else ++s.bodies;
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

void PhysicsWorld::remove(Rigidbody& body) { m_impl->removeBody(body); }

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
