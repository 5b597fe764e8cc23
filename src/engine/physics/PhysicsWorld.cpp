#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace booster {

struct PhysicsWorld::Impl {
    Engine* engine = nullptr;
    Vec3 gravity{0, -9.81f, 0};
    Stats stats;
};

namespace {
// The world outlives its engine until the next engine asks for one (or the process ends): the
// engine's shutdown disables every component first, so nothing is left in it by then.
std::unique_ptr<PhysicsWorld>& current() {
    static std::unique_ptr<PhysicsWorld> w;
    return w;
}
} // namespace

PhysicsWorld* PhysicsWorld::find(Engine& engine) { return engine.service<PhysicsWorld>(); }

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    if (PhysicsWorld* w = find(engine)) return *w;
    current().reset();
    current().reset(new PhysicsWorld(engine));
    engine.setService<PhysicsWorld>(current().get());
    engine.addSystem(current().get());
    return *current();
}

PhysicsWorld::PhysicsWorld(Engine& engine) : m_impl(std::make_unique<Impl>()) { m_impl->engine = &engine; }
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return m_impl->gravity; }
void PhysicsWorld::setGravity(const Vec3& g) { m_impl->gravity = g; }
PhysicsWorld::Stats PhysicsWorld::stats() const { return m_impl->stats; }

void PhysicsWorld::fixedStep(float) { ++m_impl->stats.steps; }
void PhysicsWorld::add(Rigidbody&) {}
void PhysicsWorld::remove(Rigidbody&) {}
void PhysicsWorld::add(Collider&) {}
void PhysicsWorld::remove(Collider&) {}

Vec3 Rigidbody::velocity() const { return m_velocity; }
void Rigidbody::setVelocity(const Vec3& v) { m_velocity = v; }
Vec3 Rigidbody::angularVelocity() const { return m_angularVelocity; }
void Rigidbody::setAngularVelocity(const Vec3& w) { m_angularVelocity = w; }
Rigidbody* Collider::attachedRigidbody() const { return nullptr; }

} // namespace booster
