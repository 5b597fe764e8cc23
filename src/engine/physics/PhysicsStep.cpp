// One step: code changes carried over to Bullet, forces and drag, the simulation, the fast-motion
// cut-back and the poses written back; then the contact reports.
#include "engine/physics/PhysicsInternal.h"

#include <functional>

namespace booster {

namespace {

// The earliest point along a fast body's path where one of its colliders meets a solid that does
// not move with the simulation. Surfaces the path only grazes or leaves are ignored.
struct SolidSweep final : btCollisionWorld::ConvexResultCallback {
    const PhysicsBody* self = nullptr;
    btVector3 motion{0, 0, 0};
    btVector3 normal{0, 0, 0}; // of the earliest hit, toward the body
    SweepBounds bounds;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & (kGroupKinematic | kGroupStatic))) return false;
        if (!bounds.touches(proxy)) return false;
        return static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer() != self;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        // Only hits the contact solver could not take up by itself: a path that goes deeper than the
        // allowed penetration into the surface (sliding along a floor does not).
        const btScalar into = -r.m_hitNormalLocal.dot(motion) * (1 - r.m_hitFraction);
        if (into <= kAllowedPenetration) return m_closestHitFraction;
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            normal = r.m_hitNormalLocal;
        }
        return m_closestHitFraction;
    }
};

} // namespace

// The shapes and bodies on the objects whose transforms changed are marked for the sync, and the
// objects listened to again.
void PhysicsWorld::Impl::takeMoves() {
    for (const Ref<GameObject>& ref : touched) {
        GameObject* g = ref.get();
        if (!g) continue;
        bool simulated = false;
        for (const auto& comp : g->components()) {
            Component* p = comp.get();
            if (p->kind().isA(Collider::staticKind())) {
                if (PhysicsShape* s = PhysicsAccess::shape(*static_cast<Collider*>(p))) {
                    s->moved = true;
                    if (s->child < 0 && s->owner) s->owner->moved = true; // its own object
                    simulated = true;
                }
            } else if (p->kind().isA(Rigidbody::staticKind())) {
                if (PhysicsBody* b = PhysicsAccess::body(*static_cast<Rigidbody*>(p))) {
                    b->moved = true;
                    simulated = true;
                }
            }
        }
        if (simulated) listen(g->transform());
    }
    touched.clear();
}

namespace {
// Asks for the cache lines the sync compares: the collider's fields (its own and its subclass's,
// which follow them) and what was applied.
inline void ahead(const PhysicsShape& s) {
    const char* c = reinterpret_cast<const char*>(&s.collider->center);
    __builtin_prefetch(c);
    __builtin_prefetch(c + 48);
    __builtin_prefetch(&s.applied);
}
} // namespace

// Without steps (a paused world) the list would only grow as objects come, move and go: before it
// outgrows its room, the objects gone and those listed twice leave it. Their order is of no
// consequence (the sync follows the world's lists).
void PhysicsWorld::Impl::compactTouched() {
    auto gone = [](const Ref<GameObject>& r) { return r.get() == nullptr; };
    touched.erase(std::remove_if(touched.begin(), touched.end(), gone), touched.end());
    auto byObject = [](const Ref<GameObject>& a, const Ref<GameObject>& b) {
        return std::less<GameObject*>()(a.get(), b.get());
    };
    std::sort(touched.begin(), touched.end(), byObject);
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
}

// Whether the collider still describes the shape built for it.
bool PhysicsWorld::Impl::sameShape(const PhysicsShape& s) {
    const ColliderShape& a = s.applied;
    auto same = [](const Vec3& x, const Vec3& y) { return x.x == y.x && x.y == y.y && x.z == y.z; };
    switch (s.form) {
    case PhysicsShape::Box: {
        const auto& c = static_cast<const BoxCollider&>(*s.collider);
        return same(c.center, a.center) && same(c.size, a.size);
    }
    case PhysicsShape::Sphere: {
        const auto& c = static_cast<const SphereCollider&>(*s.collider);
        return same(c.center, a.center) && c.radius == a.radius;
    }
    case PhysicsShape::Capsule: {
        const auto& c = static_cast<const CapsuleCollider&>(*s.collider);
        return same(c.center, a.center) && c.radius == a.radius && c.height == a.height &&
               c.direction == a.direction;
    }
    case PhysicsShape::Other:
        break;
    }
    return s.collider->shape() == a;
}

// Carries code changes (fields, transforms) over to Bullet before the step, in the order of the
// world's lists whatever the order of the changes: that order reaches Bullet's broadphase.
void PhysicsWorld::Impl::syncIn() {
    takeMoves();
    // The colliders are read a few ahead: each lives on its own in the heap, and the walk would
    // otherwise wait for every one of them.
    constexpr std::size_t kAhead = 4;
    for (std::size_t i = 0; i < std::min(kAhead, shapes.size()); ++i)
        ahead(*shapes[i]);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        if (i + kAhead < shapes.size()) ahead(*shapes[i + kAhead]);
        PhysicsShape& s = *shapes[i];
        Collider& c = *s.collider;
        std::uint32_t change = s.syncedChange;
        bool rebuild = c.isTrigger != s.appliedTrigger || !sameShape(s);
        if (s.moved) {
            s.moved = false;
            change = c.transform().changeCount();
            if (!rebuild && change != s.syncedChange && c.transform().lossyScale() != s.appliedScale)
                rebuild = true;
        }
        if (rebuild) {
            detachShape(s);
            buildShape(s);
            place(s);
            continue;
        }
        if (c.bounciness != s.appliedBounciness || c.friction != s.appliedFriction) {
            s.appliedBounciness = c.bounciness;
            s.appliedFriction = c.friction;
            if (s.child < 0 || s.owner->children.front() == &s) applyMaterial(*s.owner->object, c);
        }
        if (change == s.syncedChange) continue;
        s.syncedChange = change;
        if (s.child >= 0) {
            const btTransform local = localPose(c, s.owner->rigidbody->gameObject());
            if (!(local == s.local)) {
                s.local = local;
                if (s.owner->direct) {
                    rebuildCompound(*s.owner);
                } else {
                    s.owner->compound->updateChildTransform(s.child, local, true);
                    s.owner->shapeDirty = true;
                }
            }
        }
    }
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        PhysicsBody& b = *bodies[i];
        btCollisionObject& o = *b.object;
        if (b.type == PhysicsBody::Dynamic || b.type == PhysicsBody::Kinematic) {
            Rigidbody& r = *b.rigidbody;
            if (r.isKinematic != (b.type == PhysicsBody::Kinematic)) {
                // Rebuilt as the other kind; the list position changes, so look at i again.
                removeBody(r);
                addBody(r);
                --i;
                continue;
            }
            if (b.type == PhysicsBody::Dynamic) {
                if (r.mass != b.appliedMass) updateMass(b);
                if (r.useGravity != b.appliedGravity) applyGravity(b);
                if (r.constraints != b.appliedConstraints) applyConstraints(b);
            }
            if (!b.moved && !b.shapeDirty) continue;
            b.moved = false;
            const std::uint32_t change = r.transform().changeCount();
            if (change != b.syncedChange || b.shapeDirty) {
                if (b.shapeDirty && b.type == PhysicsBody::Dynamic) updateMass(b);
                b.syncedChange = change;
                b.shapeDirty = false;
                b.movedAt = stepIndex;
                moveTo(o, poseOf(r.transform()) * b.offset);
            }
        } else if (b.moved) {
            b.moved = false;
            const Collider& c = *b.single->collider;
            const std::uint32_t change = c.transform().changeCount();
            if (change != b.syncedChange) {
                b.syncedChange = change;
                b.movedAt = stepIndex;
                moveTo(o, colliderPose(c));
            }
        }
    }
    finishJumps();
}

// Long jumps (the world shifted back, objects parked or handed out) reach the sweep-and-prune
// broadphase after all short moves, the one furthest along the common direction first: a whole
// world shifted at once then slides past almost nothing.
void PhysicsWorld::Impl::moveTo(btCollisionObject& o, const btTransform& t) {
    const btVector3 from = o.getWorldTransform().getOrigin();
    o.setWorldTransform(t);
    o.setInterpolationWorldTransform(t);
    const btVector3 delta = t.getOrigin() - from;
    if (delta.length2() > kJump * kJump) {
        jumps.push_back({&o, from, delta});
        jumpSum += delta;
    } else {
        refreshBounds(o);
    }
}

void PhysicsWorld::Impl::finishJumps() {
    if (jumps.empty()) return;
    const btVector3 d = jumpSum;
    std::sort(jumps.begin(), jumps.end(), [&](const Jump& x, const Jump& y) {
        const btScalar a = x.from.dot(d), b = y.from.dot(d);
        return a != b ? a > b : idOf(*x.object) < idOf(*y.object);
    });
    for (const Jump& j : jumps)
        refreshBounds(*j.object);
    jumps.clear();
    jumpSum.setZero();
}

void Broadphase::near(const btVector3& min, const btVector3& max,
                      std::vector<std::pair<unsigned, btBroadphaseProxy*>>& out) const {
    out.clear();
    unsigned lo[3], hi[3];
    quantize(lo, min, 0);
    quantize(hi, max, 1);
    // Real ends are 1..n; 0 and n + 1 are sentinels.
    const unsigned n = m_numHandles * 2u;
    auto byPos = [](const Edge& e, unsigned v) { return e.m_pos < v; };
    auto abovePos = [](unsigned v, const Edge& e) { return v < e.m_pos; };
    int axis = 0;
    bool upward = true;
    unsigned first = 1, last = n + 1, best = n + 1;
    for (int a = 0; a < 3; ++a) {
        const Edge* e = m_pEdges[a];
        // From the first end at or above the low bound up: the upper ends there are the proxies
        // that reach the bounds from below or inside.
        const auto from = static_cast<unsigned>(std::lower_bound(e + 1, e + n + 1, lo[a], byPos) - e);
        // Below the first end above the high bound: the lower ends there start below the top.
        const auto to = static_cast<unsigned>(std::upper_bound(e + 1, e + n + 1, hi[a], abovePos) - e);
        if (n + 1 - from < best) axis = a, upward = true, first = from, last = n + 1, best = n + 1 - from;
        if (to - 1 < best) axis = a, upward = false, first = 1, last = to, best = to - 1;
    }
    const Edge* e = m_pEdges[axis];
    for (unsigned i = first; i < last; ++i) {
        if (e[i].IsMax() != upward) continue;
        Handle* h = getHandle(e[i].m_handle);
        bool touches = true;
        for (int a = 0; a < 3 && touches; ++a)
            touches =
                m_pEdges[a][h->m_minEdges[a]].m_pos <= hi[a] && m_pEdges[a][h->m_maxEdges[a]].m_pos >= lo[a];
        if (touches) out.emplace_back(h->m_maxEdges[0], h);
    }
    std::sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
}

void PhysicsWorld::Impl::sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                               const SweepBounds& bounds, btCollisionWorld::ConvexResultCallback& cb) {
    if (!finite(toVec(bounds.min)) || !finite(toVec(bounds.max))) {
        sim->world.convexSweepTest(&shape, from, to, cb);
        return;
    }
    sim->broadphase.near(bounds.min, bounds.max, nearby);
    for (const auto& [end, proxy] : nearby) {
        (void)end;
        // As Bullet's sweep: no further tests once a hit at the very start is found.
        if (cb.m_closestHitFraction == btScalar(0)) break;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (cb.needsCollision(o->getBroadphaseHandle()))
            btCollisionWorld::objectQuerySingle(&shape, from, to, o, o->getCollisionShape(),
                                                o->getWorldTransform(), cb, 0);
    }
}

// Drag, queued forces and the pre-step state of every dynamic body.
void PhysicsWorld::Impl::prepareBodies(float dt) {
    for (PhysicsBody* pb : dynamics) {
        Rigidbody& r = *pb->rigidbody;
        btRigidBody& b = *pb->rigid();
        btVector3 v = b.getLinearVelocity();
        btVector3 w = b.getAngularVelocity();
        v *= btScalar(1) / (btScalar(1) + btScalar(dt) * dragOf(r.drag));
        w *= btScalar(1) / (btScalar(1) + btScalar(dt) * dragOf(r.angularDrag));
        v += (bt(r.m_impulse) * b.getInvMass() + bt(r.m_velocityChange)) * b.getLinearFactor();
        b.setLinearVelocity(v);
        b.setAngularVelocity(w);
        if (r.m_angularImpulse != Vec3(0)) b.applyTorqueImpulse(bt(r.m_angularImpulse));
        if (r.m_angularVelocityChange != Vec3(0))
            b.setAngularVelocity(b.getAngularVelocity() +
                                 bt(r.m_angularVelocityChange) * b.getAngularFactor());
        if (r.m_force != Vec3(0)) b.applyCentralForce(bt(r.m_force));
        if (r.m_torque != Vec3(0)) b.applyTorque(bt(r.m_torque));
        r.m_force = r.m_torque = r.m_impulse = r.m_angularImpulse = r.m_velocityChange =
            r.m_angularVelocityChange = Vec3(0);
        pb->before = b.getWorldTransform();
        pb->velocityBefore = b.getLinearVelocity();
    }
}

// Continuous collision: a body that moved far in the step is put back where its colliders first
// met a static or kinematic solid on the way, velocity kept; the next step's contact then
// reacts to the full closing speed. (Bullet's own sweep skips compound bodies.)
void PhysicsWorld::Impl::clampFastMotion() {
    for (PhysicsBody* pb : dynamics) {
        if (pb->children.empty()) continue;
        btRigidBody& body = *pb->rigid();
        const btTransform after = body.getWorldTransform();
        const btVector3 motion = after.getOrigin() - pb->before.getOrigin();
        if (motion.length2() <= kAllowedPenetration * kAllowedPenetration) continue;
        SolidSweep cb;
        cb.self = pb;
        cb.motion = motion;
        cb.m_collisionFilterGroup = kGroupDynamic;
        cb.m_collisionFilterMask = kGroupKinematic | kGroupStatic;
        const btTransform to(pb->before.getBasis(), after.getOrigin());
        for (PhysicsShape* s : pb->children) {
            const btTransform a = pb->before * s->local, b = to * s->local;
            cb.bounds.cover(*s->shape, a, b);
            sweep(*s->shape, a, b, cb.bounds, cb);
        }
        if (cb.m_closestHitFraction >= 1) continue;
        // Touching from the start of the step and turning: the contact solver has already had
        // its say, and the turn can lift the touching point while the centre moves toward the
        // surface. A sweep without the turn would hold the body there step after step.
        if (cb.m_closestHitFraction <= kStartTouchFraction && !(after.getBasis() == pb->before.getBasis()))
            continue;
        // Just past the first touch, so that the next step's narrow phase (which only looks at
        // overlapping bounds inside a compound) sees the contact.
        const btScalar length = motion.length();
        const btScalar into = std::max(btScalar(1e-3), -cb.normal.dot(motion) / length);
        const btScalar fraction =
            std::min(btScalar(1), cb.m_closestHitFraction + kTouchDepth / into / length);
        btTransform clamped = pb->before;
        clamped.setOrigin(pb->before.getOrigin() + motion * fraction);
        body.setWorldTransform(clamped);
        body.setInterpolationWorldTransform(clamped);
        refreshBounds(body);
    }
}

// Extreme pushes end in a capped speed, never in an infinite one.
void PhysicsWorld::Impl::keepFinite(PhysicsBody& pb) {
    btRigidBody& b = *pb.rigid();
    auto cap = [](btVector3 v, btScalar max) {
        if (!std::isfinite(v.x()) || !std::isfinite(v.y()) || !std::isfinite(v.z()))
            return btVector3(0, 0, 0);
        const btScalar l = v.length();
        return l > max ? v * (max / l) : v;
    };
    b.setLinearVelocity(cap(b.getLinearVelocity(), kMaxSpeed));
    b.setAngularVelocity(cap(b.getAngularVelocity(), kMaxSpin));
    const btTransform& t = b.getWorldTransform();
    const btVector3 o = t.getOrigin();
    const btQuaternion q = t.getRotation();
    if (!std::isfinite(o.x() + o.y() + o.z()) || !std::isfinite(q.x() + q.y() + q.z() + q.w()) ||
        std::max({std::fabs(o.x()), std::fabs(o.y()), std::fabs(o.z())}) > kMaxCoordinate * 2) {
        b.setWorldTransform(pb.before);
        b.setInterpolationWorldTransform(pb.before);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
    }
}

// Writes the simulated poses of dynamic bodies back to their transforms.
void PhysicsWorld::Impl::syncOut() {
    for (PhysicsBody* pb : dynamics) {
        Rigidbody& r = *pb->rigidbody;
        keepFinite(*pb);
        const btTransform& t = pb->object->getWorldTransform();
        Transform& tr = r.transform();
        tr.setPosition(toVec(t.getOrigin()));
        tr.setRotation(toQuat(t.getRotation()));
        pb->syncedChange = tr.changeCount();
        // The children moved with the body, not by code.
        for (PhysicsShape* s : pb->children)
            s->syncedChange = s->collider->transform().changeCount();
    }
}

void PhysicsWorld::Impl::step(float dt) {
    syncIn();
    prepareBodies(dt);
    if (dt > 0) sim->world.stepSimulation(dt, 0, dt);
    clampFastMotion();
    syncOut();
    collectContacts();
    diffContacts();
    ++stats.steps;
    ++stepIndex;
    sendReports();
}

} // namespace booster
