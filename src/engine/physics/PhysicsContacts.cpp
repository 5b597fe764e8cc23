// The pairs that began touching in a step, and their reports to the components of both sides.
#include "engine/physics/PhysicsInternal.h"

#include "engine/core/Log.h"
#include "engine/physics/Collision.h"

#include <string>

namespace booster {

namespace {

// Finds every trigger a fast body's collider passes through during one step.
struct TriggerSweep final : btCollisionWorld::ConvexResultCallback {
    // The swept body itself, whose own triggers must not be reported to it.
    const PhysicsBody* self = nullptr;
    // Collects the triggers crossed; it is shared by the sweeps of all the body's colliders, so it
    // has to be emptied before each new body.
    std::vector<PhysicsBody*>* hits = nullptr;
    SweepBounds bounds;
    // Decides from the proxy alone, before any shape is tested: only trigger groups pass, then
    // only proxies that the current path's bounds touch.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & (kGroupBodyTrigger | kGroupStaticTrigger))) return false;
        if (!bounds.touches(proxy)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* p = static_cast<const PhysicsBody*>(o->getUserPointer());
        // Triggers carried by the swept body share its rigidbody and are skipped; a static trigger
        // has a null one and passes.
        return p && p != self && p->rigidbody != self->rigidbody;
    }
    // Two colliders of one body may cross the same trigger, so a hit already in the list is not
    // added again.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        auto* p = static_cast<PhysicsBody*>(r.m_hitCollisionObject->getUserPointer());
        if (p && std::find(hits->begin(), hits->end(), p) == hits->end()) hits->push_back(p);
        return m_closestHitFraction; // keep the fraction at 1: every hit along the path counts
    }
};

} // namespace

// Records a pair only in the step it starts touching. The key enters the touching set even when
// the pair touched before, so that the next step still sees the contact as an old one.
void PhysicsWorld::Impl::addContact(PhysicsBody* a, PhysicsBody* b, int childA, int childB, bool trigger,
                                    const btVector3& point, const btVector3& normalOnA) {
    const std::uint64_t key = pairKey(a, b);
    // The first manifold of a pair speaks for it.
    if (!touching.insert(key) || touchedBefore.contains(key)) return;
    Contact c;
    // The side with the lower id becomes a, and the child indices and normal turn with it. With
    // ids 7 and 3 and a normal of (0, 1, 0), body 3 becomes a and the normal is stored as (0, -1,
    // 0).
    if (a->id > b->id) {
        std::swap(a, b);
        std::swap(childA, childB);
        c.normalOnA = -normalOnA;
    } else {
        c.normalOnA = normalOnA;
    }
    c.key = pairKey(a, b);
    c.a = a;
    c.b = b;
    c.childA = childA;
    c.childB = childB;
    c.trigger = trigger;
    c.point = point;
    entered.push_back(c);
}

void PhysicsWorld::Impl::collectContacts() {
    // The last step's set becomes the one to compare with. This has to run once per step: a second
    // run would take the same step's pairs for old ones.
    std::swap(touching, touchedBefore);
    touching.clear();
    entered.clear();
    const int n = sim->dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = sim->dispatcher.getManifoldByIndexInternal(i);
        // Bullet keeps a manifold while two bounds overlap, so one without points is a near miss
        // and not a touch.
        if (m->getNumContacts() == 0) continue;
        auto* a = static_cast<PhysicsBody*>(m->getBody0()->getUserPointer());
        auto* b = static_cast<PhysicsBody*>(m->getBody1()->getUserPointer());
        if (!a || !b || a == b || !reportable(a, b)) continue;
        const btManifoldPoint& p = m->getContactPoint(0);
        const bool trigger = a->type == PhysicsBody::Trigger || b->type == PhysicsBody::Trigger;
        // Bullet's normal on B points from B toward A, which is the direction addContact expects
        // for its first body.
        addContact(a, b, p.m_index0, p.m_index1, trigger, p.getPositionWorldOnB(), p.m_normalWorldOnB);
    }
    // A fast body may cross a thin trigger between two steps: sweep its colliders along the path.
    if (triggerCount > 0)
        for (PhysicsBody* pb : dynamics) {
            if (pb->children.empty()) continue;
            const btTransform& after = pb->object->getWorldTransform();
            // Squared lengths avoid a root. A lone sphere of radius 0.5 has a threshold of 0.25: a
            // move of 0.2 is skipped (0.04 against 0.0625), one of 0.3 is swept (0.09).
            if ((after.getOrigin() - pb->before.getOrigin()).length2() <=
                pb->sweepThreshold * pb->sweepThreshold)
                continue;
            sweepHits.clear();
            TriggerSweep cb;
            cb.self = pb;
            cb.hits = &sweepHits;
            cb.m_collisionFilterGroup = kGroupDynamic;
            cb.m_collisionFilterMask = kGroupBodyTrigger | kGroupStaticTrigger;
            for (PhysicsShape* s : pb->children) {
                // The object's transform serves as the body's pose here, because a dynamic body
                // uses a collider's shape directly only when its local pose is identity.
                const btTransform a = pb->before * s->local, b = after * s->local;
                // The bounds must cover this collider's path before the sweep, since
                // needsCollision filters by them.
                cb.bounds.cover(*s->shape, a, b);
                sweep(*s->shape, a, b, cb.bounds, cb);
            }
            for (PhysicsBody* t : sweepHits) {
                const btVector3 at = t->object->getWorldTransform().getOrigin();
                // A trigger the manifolds already reported is dropped by its key. The point and
                // normal are placeholders: trigger handlers receive only the other collider.
                addContact(pb, t, -1, -1, true, at, btVector3(0, 1, 0));
            }
        }
    // Reports go out in the order of the objects' creation.
    std::sort(entered.begin(), entered.end(),
              [](const Contact& x, const Contact& y) { return x.key < y.key; });
}

// Pairs that touch now and did not in the previous step become reports.
void PhysicsWorld::Impl::diffContacts() {
    reports.clear();
    // Bodies and child indices are resolved to colliders here, so that delivery no longer depends
    // on the bodies; a pair with a side that has no collider is dropped.
    for (const Contact& c : entered) {
        Collider* ca = colliderOf(*c.a, c.childA);
        Collider* cb = colliderOf(*c.b, c.childB);
        if (!ca || !cb) continue;
        Report r;
        r.trigger = c.trigger;
        r.colliderA = ca;
        r.colliderB = cb;
        if (c.a->type != PhysicsBody::Static) r.bodyA = c.a->rigidbody;
        if (c.b->type != PhysicsBody::Static) r.bodyB = c.b->rigidbody;
        // Only dynamic bodies supply a velocity, the one saved before the solver changed it.
        if (c.a->type == PhysicsBody::Dynamic) r.velocityA = toVec(c.a->velocityBefore);
        if (c.b->type == PhysicsBody::Dynamic) r.velocityB = toVec(c.b->velocityBefore);
        r.point = toVec(c.point);
        r.normalOnA = toVec(c.normalOnA);
        reports.push_back(r);
    }
}

// Gathers all recipients before calling any, as a handler may change the components or parents
// being walked. The list is a shared member, so one delivery must finish before the next begins.
template <class F> void PhysicsWorld::Impl::deliver(Collider& self, F&& call) {
    // Every object from the collider's up to its container: the body's object, else the root.
    Rigidbody* body = self.attachedRigidbody();
    GameObject* stop = body ? &body->gameObject() : nullptr;
    recipients.clear();
    for (GameObject* g = &self.gameObject(); g; g = g->parent()) {
        for (const auto& comp : g->components())
            recipients.emplace_back(comp.get());
        // The stop object's own components are already in the list at this point; without a body,
        // stop is null and the walk ends after the root.
        if (g == stop) break;
    }
    for (std::size_t i = 0; i < recipients.size(); ++i) {
        Component* c = recipients[i].get();
        // Checked just before each call, because an earlier handler may have destroyed or disabled
        // this component.
        if (!c || !c->isActiveAndEnabled()) continue;
        // A handler that throws is logged and the remaining recipients still get their call.
        try {
            call(*c);
        } catch (const std::exception& e) {
            Log::error(std::string(c->kind().name) + " contact handler on \"" + c->gameObject().name() +
                       "\": " + e.what());
        } catch (...) {
            Log::error(std::string(c->kind().name) + " contact handler on \"" + c->gameObject().name() +
                       "\": unknown error");
        }
    }
}

void PhysicsWorld::Impl::sendReports() {
    // Handlers may turn colliders off or destroy objects: each side is checked before its call.
    for (std::size_t i = 0; i < reports.size(); ++i) {
        // A copy, so the report stays intact whatever the handlers do to the list.
        const Report r = reports[i];
        if (!live(r.colliderA) || !live(r.colliderB)) continue;
        if (r.trigger) {
            ++stats.triggerReports;
            deliver(*r.colliderA, [&](Component& c) { c.onTriggerEnter(*r.colliderB.get()); });
            // A's handlers have run by now; if they turned off either collider, B's side gets no
            // call.
            if (!live(r.colliderA) || !live(r.colliderB)) continue;
            deliver(*r.colliderB, [&](Component& c) { c.onTriggerEnter(*r.colliderA.get()); });
        } else {
            ++stats.collisionReports;
            Collision toA;
            toA.collider = r.colliderB.get();
            toA.rigidbody = r.bodyB.get();
            toA.gameObject = toA.rigidbody ? &toA.rigidbody->gameObject() : &toA.collider->gameObject();
            // If A falls at (0, -5, 0) onto a B at rest, A is told (0, 5, 0) and B is told (0, -5,
            // 0); the normals are opposite in the same way.
            toA.relativeVelocity = r.velocityB - r.velocityA;
            toA.point = r.point;
            toA.normal = r.normalOnA;
            deliver(*r.colliderA, [&](Component& c) { c.onCollisionEnter(toA); });
            if (!live(r.colliderA) || !live(r.colliderB)) continue;
            Collision toB;
            toB.collider = r.colliderA.get();
            toB.rigidbody = r.bodyA.get();
            toB.gameObject = toB.rigidbody ? &toB.rigidbody->gameObject() : &toB.collider->gameObject();
            toB.relativeVelocity = r.velocityA - r.velocityB;
            toB.point = r.point;
            toB.normal = -r.normalOnA;
            deliver(*r.colliderB, [&](Component& c) { c.onCollisionEnter(toB); });
        }
    }
    reports.clear();
}

} // namespace booster
