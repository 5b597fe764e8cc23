// The world's objects: shapes built from colliders, bodies with their compounds, and how colliders
// move between bodies, their own objects and the kept list as things turn on and off.
#include "engine/physics/PhysicsInternal.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

#include <string>

namespace booster {

namespace {

// The collider's shape scaled by its object's scale: boxes per axis, spheres by the largest axis,
// capsules' radius by the largest cross axis and length by their own axis.
std::unique_ptr<btConvexShape> makeShape(ColliderShape s, const Vec3& scale) {
    const Vec3 a = glm::min(absVec(finiteOr(scale, 1.0f)), Vec3(kMaxSize));
    s.size = glm::clamp(finiteOr(s.size, 1.0f), Vec3(-kMaxSize), Vec3(kMaxSize));
    s.radius = std::clamp(finiteOr(s.radius, 0.5f), -kMaxSize, kMaxSize);
    s.height = std::clamp(finiteOr(s.height, 2.0f), -kMaxSize, kMaxSize);
    switch (s.type) {
    case ColliderShape::Sphere: {
        const float r = std::clamp(std::fabs(s.radius) * std::max({a.x, a.y, a.z}), 1e-4f, kMaxSize);
        return std::make_unique<btSphereShape>(r);
    }
    case ColliderShape::Capsule: {
        const int axis = std::clamp(s.direction, 0, 2);
        const float along = a[axis];
        const float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
        const float r = std::clamp(std::fabs(s.radius) * across, 1e-4f, kMaxSize);
        const float cylinder = std::clamp(std::fabs(s.height) * along - 2 * r, 0.0f, kMaxSize);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    case ColliderShape::Box:
    default: {
        const Vec3 h = glm::clamp(absVec(s.size) * a * 0.5f, Vec3(1e-4f), Vec3(kMaxSize));
        auto box = std::make_unique<btBoxShape>(bt(h));
        // Thin boxes keep a margin below their half thickness.
        box->setMargin(std::min(btScalar(0.04), std::min({h.x, h.y, h.z}) * btScalar(0.5)));
        return box;
    }
    }
}

// Half the smallest extent of a collider (its radius for round ones).
float thinnestHalf(const btConvexShape& shape) {
    switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
        return static_cast<const btSphereShape&>(shape).getRadius();
    case CAPSULE_SHAPE_PROXYTYPE:
        return static_cast<const btCapsuleShape&>(shape).getRadius();
    default: {
        const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        return std::min({h.x(), h.y(), h.z()});
    }
    }
}

float shapeVolume(const btCollisionShape& shape) {
    btVector3 mn, mx;
    btTransform id;
    id.setIdentity();
    shape.getAabb(id, mn, mx);
    const btVector3 e = mx - mn;
    float v = e.x() * e.y() * e.z();
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) v *= 0.5236f; // pi / 6
    return std::max(v, 1e-9f);
}

} // namespace

// The simulated body nearest above the collider (its own object first).
PhysicsBody* PhysicsWorld::Impl::nearestBody(Collider& c) {
    for (GameObject* g = &c.gameObject(); g; g = g->parent())
        for (const auto& comp : g->components()) {
            auto* r = dynamic_cast<Rigidbody*>(comp.get());
            if (r && !r->destroyed() && PhysicsAccess::body(*r)) return PhysicsAccess::body(*r);
        }
    return nullptr;
}

bool PhysicsWorld::Impl::belongsTo(Collider& c, Rigidbody& r) {
    for (GameObject* g = &c.gameObject(); g; g = g->parent())
        for (const auto& comp : g->components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (!rb || rb->destroyed()) continue;
            if (rb == &r) return true;
            if (PhysicsAccess::body(*rb)) return false;
        }
    return false;
}

void PhysicsWorld::Impl::addObject(PhysicsBody& b) {
    if (stepIndex == 0) topUpBulletBlocks();
    int group = kGroupStatic;
    switch (b.type) {
    case PhysicsBody::Dynamic:
        group = kGroupDynamic;
        break;
    case PhysicsBody::Kinematic:
        group = kGroupKinematic;
        break;
    case PhysicsBody::Static:
        group = kGroupStatic;
        break;
    case PhysicsBody::Trigger:
        group = b.rigidbody ? kGroupBodyTrigger : kGroupStaticTrigger;
        break;
    }
    if (simUsed && sim->world.getNumCollisionObjects() == 0 && *keptShapes == 0) {
        sim->restart();
        simUsed = false;
    }
    if (sim->world.getNumCollisionObjects() >= int(kMaxObjects) - 2) {
        if (!refusedLogged)
            Log::error("physics: more than " + std::to_string(kMaxObjects - 2) +
                       " colliders; further ones are ignored");
        refusedLogged = true;
        return;
    }
    if (b.type == PhysicsBody::Dynamic) {
        sim->world.addRigidBody(b.rigid(), group, maskOf(group));
        b.object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        sim->world.addCollisionObject(b.object.get(), group, maskOf(group));
        b.object->forceActivationState(ISLAND_SLEEPING);
    }
    simUsed = true;
    // The sweep-and-prune broadphase keeps a proxy's bounds (read by the sweeps) only from
    // its first update on.
    refreshBounds(*b.object);
}

PhysicsBody* PhysicsWorld::Impl::newBody(PhysicsBody::Type type) {
    auto* b = new PhysicsBody();
    b->type = type;
    linkBody(*b);
    return b;
}

// A body (new or kept) joins the lists under a new id: a kept one re-enters exactly where a
// new one would, so pairs and reports keep their order whichever it is.
void PhysicsWorld::Impl::linkBody(PhysicsBody& b) {
    b.id = nextId++;
    b.index = bodies.size();
    b.movedAt = stepIndex;
    bodies.push_back(&b);
    if (b.type == PhysicsBody::Dynamic) dynamics.push_back(&b);
    if (b.type == PhysicsBody::Trigger) ++triggerCount;
}

// Out of Bullet's world and the lists; the object keeps its shape and settings.
void PhysicsWorld::Impl::unlinkBody(PhysicsBody* b) {
    BOOSTER_ASSERT(b->index < bodies.size() && bodies[b->index] == b, "a body leaves the slot it holds");
    sim->world.removeCollisionObject(b->object.get());
    if (b->type == PhysicsBody::Dynamic) {
        const auto at = std::find(dynamics.begin(), dynamics.end(), b);
        BOOSTER_ASSERT(at != dynamics.end(), "a dynamic body is in the list of dynamic bodies");
        dynamics.erase(at);
    }
    if (b->type == PhysicsBody::Trigger) --triggerCount;
    BOOSTER_ASSERT(triggerCount >= 0, "no more triggers leave than joined");
    PhysicsBody* last = bodies.back();
    bodies[b->index] = last;
    last->index = b->index;
    bodies.pop_back();
}

void PhysicsWorld::Impl::deleteBody(PhysicsBody* b) {
    unlinkBody(b);
    delete b;
}

PhysicsShape* PhysicsWorld::Impl::newShape(Collider& c) {
    auto* s = new PhysicsShape();
    s->collider = &c;
    const Kind& k = c.kind();
    s->form = &k == &BoxCollider::staticKind()       ? PhysicsShape::Box
              : &k == &SphereCollider::staticKind()  ? PhysicsShape::Sphere
              : &k == &CapsuleCollider::staticKind() ? PhysicsShape::Capsule
                                                     : PhysicsShape::Other;
    linkShape(*s);
    return s;
}

void PhysicsWorld::Impl::linkShape(PhysicsShape& s) {
    s.index = shapes.size();
    shapes.push_back(&s);
    PhysicsAccess::shape(*s.collider) = &s;
    listen(s.collider->transform());
}

void PhysicsWorld::Impl::unlinkShape(PhysicsShape* s) {
    BOOSTER_ASSERT(s->index < shapes.size() && shapes[s->index] == s, "a shape leaves the slot it holds");
    PhysicsShape* last = shapes.back();
    shapes[s->index] = last;
    last->index = s->index;
    shapes.pop_back();
    if (s->collider) PhysicsAccess::shape(*s->collider) = nullptr;
}

// A collider turned off: its shape and, if it has an object of its own, that object leave the
// world but stay built, so that turning it on again unchanged allocates nothing.
void PhysicsWorld::Impl::keepShape(PhysicsShape& s) {
    PhysicsBody* o = s.owner;
    PhysicsBody* body =
        o && o->type == PhysicsBody::Trigger && o->rigidbody ? PhysicsAccess::body(*o->rigidbody) : nullptr;
    if (o && s.child < 0 && (body || !o->rigidbody)) {
        s.owner = nullptr;
        if (body) {
            auto& t = body->triggers;
            t.erase(std::remove(t.begin(), t.end(), &s), t.end());
        }
        unlinkBody(o);
        // The body may be gone by the time the collider returns: only its id is compared.
        o->rigidbody = nullptr;
        s.kept = o;
        s.keptOwner = body ? body->id : 0;
    } else {
        detachShape(s);
    }
    unlinkShape(&s);
    stopListening(s.collider->gameObject());
    PhysicsAccess::kept(*s.collider) = &s;
    s.keptIn = keptShapes;
    ++*keptShapes;
}

// A kept collider turned on again: unchanged, it goes back with what it kept; otherwise it is
// rebuilt as a new one would be.
void PhysicsWorld::Impl::reviveShape(PhysicsShape& s) {
    Collider& c = *s.collider;
    PhysicsAccess::kept(c) = nullptr;
    linkShape(s);
    const bool same = c.isTrigger == s.appliedTrigger && c.transform().lossyScale() == s.appliedScale &&
                      c.shape() == s.applied;
    if (same) {
        s.appliedBounciness = c.bounciness;
        s.appliedFriction = c.friction;
        s.syncedChange = c.transform().changeCount();
    } else {
        dropKept(s);
        buildShape(s);
    }
    place(s);
    dropKept(s); // it went into a body's compound instead
    --*s.keptIn;
    s.keptIn.reset();
}

void PhysicsWorld::Impl::buildShape(PhysicsShape& s) {
    Collider& c = *s.collider;
    s.applied = c.shape();
    s.appliedScale = c.transform().lossyScale();
    s.appliedTrigger = c.isTrigger;
    s.appliedBounciness = c.bounciness;
    s.appliedFriction = c.friction;
    s.shape = makeShape(s.applied, s.appliedScale);
    s.shape->setUserPointer(&s);
    s.syncedChange = c.transform().changeCount();
}

// A static or trigger collider with an object of its own.
void PhysicsWorld::Impl::attachSingle(PhysicsShape& s, Rigidbody* triggerOf) {
    const bool trigger = s.collider->isTrigger;
    const PhysicsBody::Type type = trigger ? PhysicsBody::Trigger : PhysicsBody::Static;
    Rigidbody* rigidbody = trigger ? triggerOf : nullptr;
    const PhysicsBody* ownerBody = rigidbody ? PhysicsAccess::body(*rigidbody) : nullptr;
    const std::uint64_t ownerId = ownerBody ? ownerBody->id : 0;
    PhysicsBody* b = s.kept;
    s.kept = nullptr;
    if (b && b->type == type && s.keptOwner == ownerId && b->object->getCollisionShape() == s.shape.get()) {
        linkBody(*b);
        b->rigidbody = rigidbody;
    } else {
        delete b;
        b = newBody(type);
        b->single = &s;
        b->rigidbody = rigidbody;
        b->object = std::make_unique<btCollisionObject>();
        b->object->setCollisionShape(s.shape.get());
        b->object->setUserPointer(b);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        b->object->setCollisionFlags(flags);
    }
    s.keptOwner = 0;
    b->object->setWorldTransform(colliderPose(*s.collider));
    b->object->setInterpolationWorldTransform(b->object->getWorldTransform());
    applyMaterial(*b->object, *s.collider);
    b->syncedChange = s.collider->transform().changeCount();
    s.owner = b;
    s.child = -1;
    addObject(*b);
    if (triggerOf)
        if (PhysicsBody* body = PhysicsAccess::body(*triggerOf)) body->triggers.push_back(&s);
}

void PhysicsWorld::Impl::detachShape(PhysicsShape& s) {
    PhysicsBody* o = s.owner;
    if (!o) return;
    s.owner = nullptr;
    if (s.child < 0) {
        if (o->rigidbody && o->type == PhysicsBody::Trigger)
            if (PhysicsBody* body = PhysicsAccess::body(*o->rigidbody)) {
                auto& t = body->triggers;
                t.erase(std::remove(t.begin(), t.end(), &s), t.end());
            }
        deleteBody(o);
    } else {
        auto& ch = o->children;
        BOOSTER_ASSERT(static_cast<std::size_t>(s.child) < ch.size() && ch[s.child] == &s,
                       "a compound's shape sits at its child index");
        ch.erase(std::remove(ch.begin(), ch.end(), &s), ch.end());
        s.child = -1;
        rebuildCompound(*o);
    }
}

// Places a collider according to its current settings: in its body, or on its own.
void PhysicsWorld::Impl::place(PhysicsShape& s) {
    Collider& c = *s.collider;
    PhysicsBody* body = nearestBody(c);
    if (c.isTrigger) {
        attachSingle(s, body ? body->rigidbody : nullptr);
    } else if (body) {
        s.owner = body;
        s.local = localPose(c, body->rigidbody->gameObject());
        body->children.push_back(&s);
        rebuildCompound(*body);
    } else {
        attachSingle(s, nullptr);
    }
}

void PhysicsWorld::Impl::rebuildCompound(PhysicsBody& b) {
    btCompoundShape& cs = *b.compound;
    while (cs.getNumChildShapes() > 0)
        cs.removeChildShapeByIndex(cs.getNumChildShapes() - 1);
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        PhysicsShape* s = b.children[i];
        s->child = static_cast<int>(i);
        cs.addChildShape(s->local, s->shape.get());
    }
    // Removing children leaves the compound's bounds as they were; adding only grows them.
    cs.recalculateLocalAabb();
    // A body of one collider uses that shape itself: pairs with compounds allocate per pair in
    // Bullet, and its own sweeps skip compounds. A dynamic body's centre of mass is its
    // origin, so it does so only when the collider sits there.
    b.direct =
        b.children.size() == 1 && (b.type == PhysicsBody::Kinematic || isIdentity(b.children.front()->local));
    b.offset = b.direct ? b.children.front()->local : btTransform::getIdentity();
    btCollisionShape* shape =
        b.direct ? static_cast<btCollisionShape*>(b.children.front()->shape.get()) : &cs;
    if (b.object->getCollisionShape() != shape) {
        b.object->setCollisionShape(shape);
        // Pairs keep the algorithm chosen for the old shape.
        if (btBroadphaseProxy* proxy = b.object->getBroadphaseHandle())
            sim->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &sim->dispatcher);
    }
    if (!b.children.empty()) applyMaterial(*b.object, *b.children.front()->collider);
    b.shapeDirty = false;
    b.movedAt = stepIndex;
    if (b.type == PhysicsBody::Dynamic) updateMass(b);
    b.object->setWorldTransform(poseOf(b.rigidbody->transform()) * b.offset);
    b.object->setInterpolationWorldTransform(b.object->getWorldTransform());
    refreshBounds(*b.object);
}

// Mass spread over the colliders by volume; inertia from each shape about the body's origin.
void PhysicsWorld::Impl::updateMass(PhysicsBody& b) {
    Rigidbody& r = *b.rigidbody;
    const float mass = massOf(r);
    btVector3 inertia(0, 0, 0);
    float total = 0;
    for (PhysicsShape* s : b.children)
        total += shapeVolume(*s->shape);
    for (PhysicsShape* s : b.children) {
        const float m = mass * shapeVolume(*s->shape) / total;
        btVector3 li;
        s->shape->calculateLocalInertia(m, li);
        const btMatrix3x3 R = s->local.getBasis();
        btMatrix3x3 I = R.scaled(li) * R.transpose();
        const btVector3 p = s->local.getOrigin();
        inertia += btVector3(I[0][0] + m * (p.y() * p.y() + p.z() * p.z()),
                             I[1][1] + m * (p.x() * p.x() + p.z() * p.z()),
                             I[2][2] + m * (p.x() * p.x() + p.y() * p.y()));
    }
    if (b.children.empty()) inertia = btVector3(1, 1, 1) * (mass / 6);
    b.rigid()->setMassProps(mass, inertia);
    b.rigid()->updateInertiaTensor();
    b.appliedMass = r.mass;
    // Steps longer than half the thinnest collider could skip a thin trigger: those are swept.
    float thinnest = 1e9f;
    for (PhysicsShape* s : b.children)
        thinnest = std::min(thinnest, thinnestHalf(*s->shape));
    b.sweepThreshold = b.children.empty() ? 0 : std::max(0.005f, thinnest * 0.5f);
}

void PhysicsWorld::Impl::applyGravity(PhysicsBody& b) {
    b.appliedGravity = b.rigidbody->useGravity;
    b.rigid()->setGravity(b.appliedGravity ? bt(gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::applyConstraints(PhysicsBody& b) {
    const int c = b.rigidbody->constraints;
    b.appliedConstraints = c;
    b.rigid()->setLinearFactor(
        btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
    b.rigid()->setAngularFactor(
        btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
}

void PhysicsWorld::Impl::addBody(Rigidbody& r) {
    const bool kinematic = r.isKinematic;
    PhysicsBody* b = newBody(kinematic ? PhysicsBody::Kinematic : PhysicsBody::Dynamic);
    b->rigidbody = &r;
    b->compound = std::make_unique<btCompoundShape>(false);
    if (kinematic) {
        b->object = std::make_unique<btCollisionObject>();
        b->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    } else {
        btRigidBody::btRigidBodyConstructionInfo info(massOf(r), nullptr, b->compound.get());
        info.m_linearDamping = 0;
        info.m_angularDamping = 0;
        b->object = std::make_unique<btRigidBody>(info);
    }
    b->object->setCollisionShape(b->compound.get());
    b->object->setUserPointer(b);
    b->object->setWorldTransform(poseOf(r.transform()));
    b->object->setInterpolationWorldTransform(b->object->getWorldTransform());
    b->syncedChange = r.transform().changeCount();
    PhysicsAccess::body(r) = b;
    listen(r.transform());
    addObject(*b);
    if (!kinematic) {
        // Gravity is set after joining the world, which overwrites it.
        applyGravity(*b);
        applyConstraints(*b);
        b->rigid()->setLinearVelocity(bt(r.m_velocity));
        b->rigid()->setAngularVelocity(bt(r.m_angularVelocity));
    }
    // Take over the colliders that now belong to this body.
    gather.clear();
    r.gameObject().getComponentsInChildren<Collider>(gather);
    moving.clear();
    for (Collider* c : gather)
        if (PhysicsShape* s = PhysicsAccess::shape(*c); s && belongsTo(*c, r)) moving.push_back(s);
    for (PhysicsShape* s : moving) {
        detachShape(*s);
        const bool trigger = s->collider->isTrigger;
        if (trigger) {
            attachSingle(*s, &r);
        } else {
            s->owner = b;
            s->local = localPose(*s->collider, r.gameObject());
            b->children.push_back(s);
        }
    }
    rebuildCompound(*b);
}

void PhysicsWorld::Impl::removeBody(Rigidbody& r) {
    PhysicsBody* b = PhysicsAccess::body(r);
    if (!b) return;
    if (b->type == PhysicsBody::Dynamic) {
        r.m_velocity = toVec(b->rigid()->getLinearVelocity());
        r.m_angularVelocity = toVec(b->rigid()->getAngularVelocity());
    }
    moving.clear();
    for (PhysicsShape* s : b->children)
        moving.push_back(s);
    for (PhysicsShape* s : b->triggers)
        moving.push_back(s);
    for (PhysicsShape* s : moving) {
        if (s->child >= 0)
            s->owner = nullptr, s->child = -1;
        else
            detachShape(*s);
    }
    b->children.clear();
    b->triggers.clear();
    PhysicsAccess::body(r) = nullptr;
    deleteBody(b);
    // Colliders that stay live fall to an outer body or become static.
    for (PhysicsShape* s : moving) {
        if (s->collider->isActiveAndEnabled())
            place(*s);
        else
            keepShape(*s);
    }
    stopListening(r.gameObject());
}

// Once nothing on the object is in this world, its moves are none of the world's business.
void PhysicsWorld::Impl::stopListening(GameObject& g) {
    if (g.transform().listener() != this) return;
    for (const auto& comp : g.components()) {
        Component* p = comp.get();
        if (p->kind().isA(Collider::staticKind())) {
            if (PhysicsAccess::shape(*static_cast<Collider*>(p))) return;
        } else if (p->kind().isA(Rigidbody::staticKind())) {
            if (PhysicsAccess::body(*static_cast<Rigidbody*>(p))) return;
        }
    }
    g.transform().setListener(nullptr);
}

} // namespace booster
