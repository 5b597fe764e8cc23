#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/core/RecycledBlocks.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <string>
#include <vector>

// How the engine's physics maps onto Bullet:
// - A dynamic Rigidbody is a btRigidBody with a compound shape holding its solid colliders.
// - A kinematic Rigidbody is a plain collision object with such a compound: it is only ever
//   teleported by code, so for the solver it is as fixed as a static collider.
// - A solid collider without a body is a static collision object of its own.
// - Every trigger collider is a collision object of its own without contact response. A trigger on
//   a body follows the body's transform.
// Dynamic bodies and triggers are kept active; kinematic and static objects sleep so that Bullet
// never recomputes their bounds: the sync below does it when code moves them.

namespace booster {

namespace {

constexpr int kGroupDynamic = 1 << 6;
constexpr int kGroupKinematic = 1 << 7;
constexpr int kGroupStatic = 1 << 8;
constexpr int kGroupBodyTrigger = 1 << 9;
constexpr int kGroupStaticTrigger = 1 << 10;
// How deep a body may move into a solid within one step before the motion is cut back to the
// first touch.
constexpr float kAllowedPenetration = 0.02f;
// Moves by code longer than this are handed to the broadphase in a sorted batch.
constexpr float kJump = 50.0f;
// How deep a cut-back motion ends inside the surface it met.
constexpr float kTouchDepth = 0.002f;
constexpr float kStartTouchFraction = 1e-3f; // a sweep hit this early: the body touched before it moved

// The broadphase's fixed bounds and capacity. Objects beyond the bounds still work, only less
// efficiently; objects beyond the capacity are refused with an error.
constexpr float kWorldExtent = 20000.0f;
constexpr unsigned kMaxObjects = 16384;

constexpr int kAllGroups = kGroupDynamic | kGroupKinematic | kGroupStatic | kGroupBodyTrigger | kGroupStaticTrigger;

// Which pairs the broadphase considers: kinematic and static solids never meet each other, and a
// static trigger only meets something that has a body.
int maskOf(int group) {
    switch (group) {
    case kGroupDynamic: return kAllGroups;
    case kGroupKinematic: return kGroupDynamic | kGroupBodyTrigger | kGroupStaticTrigger;
    case kGroupStatic: return kGroupDynamic | kGroupBodyTrigger;
    case kGroupBodyTrigger: return kAllGroups;
    default: return kGroupDynamic | kGroupKinematic | kGroupBodyTrigger;
    }
}

btVector3 bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
btQuaternion bt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Vec3 toVec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// Authored data may hold anything; what reaches Bullet is finite.
using math::finiteOr;
Vec3 finiteOr(const Vec3& v, float fallback) { return Vec3(finiteOr(v.x, fallback), finiteOr(v.y, fallback), finiteOr(v.z, fallback)); }
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
float massOf(const Rigidbody& r) { return std::clamp(finiteOr(r.mass, 1.0f), 1e-4f, 1e9f); }
// Bounds that keep Bullet's arithmetic finite whatever code or data ask for.
constexpr float kMaxSize = 1e4f;
constexpr float kMaxCoordinate = 1e6f;
constexpr float kMaxSpeed = 1e5f;
constexpr float kMaxSpin = 1e4f;
Vec3 clampCoordinates(const Vec3& p) { return glm::clamp(p, Vec3(-kMaxCoordinate), Vec3(kMaxCoordinate)); }
float dragOf(float d) { return std::max(finiteOr(d, 0.0f), 0.0f); }

Vec3 absVec(const Vec3& v) { return Vec3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }

// Bullet's allocations go through operator new, so that the allocation counter sees them, by way
// of recycled blocks: the pairs, manifolds and arrays made and dropped as bodies meet and part
// reuse each other's storage, and a world fills the lists at its start (see reserveBulletBlocks), so
// a flight allocates nothing in its steps. Each block carries its size in a header in front of
// what Bullet sees (Bullet aligns within what it is given). Locked: worlds may step on other threads.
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
    for (std::size_t bytes = 8 * 1024; bytes <= 256 * 1024; bytes *= 2) bulletBlocks().reserve(bytes, bytes <= 64 * 1024 ? 2 : 1);
}
// And as bodies join before the first step (a level's load adds hundreds, each holding small
// blocks for good): the small sizes are topped up to a stock, for the pairs and manifolds of the
// contacts to come. Bodies joining in play take from the stock like everything else.
void topUpBulletBlocks() {
    std::lock_guard<std::mutex> lock(bulletLock());
    for (std::size_t bytes = 64; bytes <= 4096; bytes *= 2) bulletBlocks().reserve(bytes, bytes <= 1024 ? 32 : 8);
}

// Two touching colliders bounce and rub with the mean of their values.
btScalar meanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}
btScalar meanFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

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
    case SPHERE_SHAPE_PROXYTYPE: return static_cast<const btSphereShape&>(shape).getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: return static_cast<const btCapsuleShape&>(shape).getRadius();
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

// One collider in the world: its shape and where it sits.
struct PhysicsShape {
    Collider* collider = nullptr;
    std::unique_ptr<btConvexShape> shape;
    PhysicsBody* owner = nullptr; // the compound body it is part of, or its own object
    int child = -1;               // index in the owner's compound, -1 when it has its own object
    ColliderShape applied;
    Vec3 appliedScale{1, 1, 1};
    bool appliedTrigger = false;
    float appliedBounciness = 0, appliedFriction = 0;
    std::uint32_t syncedChange = 0;
    btTransform local; // pose in the owner's frame (compound children)
    std::size_t index = 0; // in the world's shape list
    // While the collider is off: its own object (static or trigger), out of the world, and the id of
    // the body a trigger belonged to (0: none). Reused only if it comes back as the same kind.
    PhysicsBody* kept = nullptr;
    std::uint64_t keptOwner = 0;
};

// One collision object in the world.
struct PhysicsBody {
    enum Type { Dynamic, Kinematic, Static, Trigger };
    Type type = Static;
    std::uint64_t id = 0; // creation order, for a stable order of pairs and reports
    std::unique_ptr<btCompoundShape> compound; // Dynamic and Kinematic (outlives the object using it)
    std::unique_ptr<btCollisionObject> object; // a btRigidBody when Dynamic
    Rigidbody* rigidbody = nullptr; // the body; for a trigger the body it belongs to, if any
    PhysicsShape* single = nullptr; // Static and Trigger: the collider
    std::vector<PhysicsShape*> children; // Dynamic and Kinematic: the solid colliders, compound order
    std::vector<PhysicsShape*> triggers; // Dynamic and Kinematic: its trigger colliders
    std::uint32_t syncedChange = 0;
    bool shapeDirty = false;
    bool direct = false; // Dynamic and Kinematic: one collider used directly instead of the compound
    btTransform offset = btTransform::getIdentity(); // the collider's pose in the body when direct
    // Applied settings of the Rigidbody.
    float appliedMass = -1;
    bool appliedGravity = false;
    int appliedConstraints = -1;
    // State at the start of the step.
    btTransform before;
    btVector3 velocityBefore{0, 0, 0};
    float sweepThreshold = 0; // motion per step beyond which triggers are found by a sweep
    std::size_t index = 0;    // in the world's body list
    long movedAt = 0;         // the last step in which it appeared, moved or changed shape
    btRigidBody* rigid() const { return static_cast<btRigidBody*>(object.get()); }
    GameObject& owner() const { return rigidbody && type != Trigger ? rigidbody->gameObject() : single->collider->gameObject(); }
};

struct PhysicsAccess {
    static PhysicsBody*& body(Rigidbody& r) { return r.m_body; }
    static PhysicsShape*& shape(Collider& c) { return c.m_shape; }
    static PhysicsShape*& kept(Collider& c) { return c.m_kept; }
};

namespace {

// A contact or overlap found in a step, with what each side needs for its report.
struct Contact {
    std::uint64_t key = 0;   // lower id << 32 | higher id
    PhysicsBody* a = nullptr; // the lower id
    PhysicsBody* b = nullptr;
    int childA = -1, childB = -1;
    bool trigger = false;
    btVector3 point{0, 0, 0};
    btVector3 normalOnA{0, 1, 0}; // pointing from b toward a
};

// The pairs touching in one step: an open-addressing set whose slots count as empty unless
// stamped with the current step, so clearing it costs nothing. Grows (and allocates) only when a
// step has more pairs than ever before.
class PairSet {
public:
    explicit PairSet(std::size_t capacity = 4096) : m_slots(capacity) {}
    void clear() {
        ++m_stamp;
        m_count = 0;
    }
    // True when the key was not in the set yet.
    bool insert(std::uint64_t key) {
        if ((m_count + 1) * 2 > m_slots.size()) grow();
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash(key) & mask;; i = (i + 1) & mask) {
            Slot& s = m_slots[i];
            if (s.stamp != m_stamp) {
                s.stamp = m_stamp;
                s.key = key;
                ++m_count;
                return true;
            }
            if (s.key == key) return false;
        }
    }
    bool contains(std::uint64_t key) const {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash(key) & mask;; i = (i + 1) & mask) {
            const Slot& s = m_slots[i];
            if (s.stamp != m_stamp) return false;
            if (s.key == key) return true;
        }
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t stamp = 0;
    };
    static std::size_t hash(std::uint64_t k) {
        // Both ids reach the low bits.
        k ^= k >> 31;
        k *= 0x9E3779B97F4A7C15ull;
        k ^= k >> 29;
        return static_cast<std::size_t>(k);
    }
    void grow() {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(old.size() * 2, Slot{});
        const std::uint32_t stamp = m_stamp;
        m_stamp = 1;
        m_count = 0;
        for (const Slot& s : old)
            if (s.stamp == stamp) insert(s.key);
    }
    std::vector<Slot> m_slots; // size a power of two
    std::uint32_t m_stamp = 1;
    std::size_t m_count = 0;
};

struct Report {
    bool trigger = false;
    Ref<Collider> colliderA, colliderB;
    Ref<Rigidbody> bodyA, bodyB;
    Vec3 velocityA{0, 0, 0}, velocityB{0, 0, 0};
    Vec3 point{0, 0, 0};
    Vec3 normalOnA{0, 1, 0};
};

std::uint64_t pairKey(const PhysicsBody* a, const PhysicsBody* b) {
    const std::uint64_t lo = std::min(a->id, b->id) & 0xffffffffu;
    const std::uint64_t hi = std::max(a->id, b->id) & 0xffffffffu;
    return lo << 32 | hi;
}

bool hasBody(const PhysicsBody* p) { return p->type == PhysicsBody::Dynamic || p->type == PhysicsBody::Kinematic || (p->type == PhysicsBody::Trigger && p->rigidbody); }

// Whether a touching pair is reported at all.
bool reportable(const PhysicsBody* a, const PhysicsBody* b) {
    if (a->rigidbody && a->rigidbody == b->rigidbody) return false; // a body and its own trigger
    if (a->type == PhysicsBody::Trigger || b->type == PhysicsBody::Trigger) return hasBody(a) || hasBody(b);
    return a->type == PhysicsBody::Dynamic || b->type == PhysicsBody::Dynamic;
}

// Finds every trigger a fast body's collider passes through during one step.
// Bounds of a sweep, so that a sweep looks only at objects near its path whatever the broadphase.
struct SweepBounds {
    btVector3 min{0, 0, 0}, max{0, 0, 0};
    void cover(const btCollisionShape& shape, const btTransform& from, const btTransform& to) {
        btVector3 a0, a1, b0, b1;
        shape.getAabb(from, a0, a1);
        shape.getAabb(to, b0, b1);
        a0.setMin(b0);
        a1.setMax(b1);
        min = a0;
        max = a1;
    }
    bool touches(const btBroadphaseProxy* p) const { return TestAabbAgainstAabb2(min, max, p->m_aabbMin, p->m_aabbMax); }
};

struct TriggerSweep final : btCollisionWorld::ConvexResultCallback {
    const PhysicsBody* self = nullptr;
    std::vector<PhysicsBody*>* hits = nullptr;
    SweepBounds bounds;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & (kGroupBodyTrigger | kGroupStaticTrigger))) return false;
        if (!bounds.touches(proxy)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* p = static_cast<const PhysicsBody*>(o->getUserPointer());
        return p && p != self && p->rigidbody != self->rigidbody;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        auto* p = static_cast<PhysicsBody*>(r.m_hitCollisionObject->getUserPointer());
        if (p && std::find(hits->begin(), hits->end(), p) == hits->end()) hits->push_back(p);
        return m_closestHitFraction; // keep the fraction at 1: every hit along the path counts
    }
};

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

// Which pairs reach the narrow phase. Bullet would skip every pair of two resting objects, which
// would lose a kinematic body entering a static trigger. Here a pair without a dynamic body is
// tested in the steps in which code moved one of the two; otherwise its contact (or its absence)
// is as it was, and the manifold keeps it. So objects that only move by code all rest, Bullet never
// recomputes their bounds, and pooled objects parked on one spot cost nothing while they wait.
class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    const long* step = nullptr;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        auto* pa = static_cast<const PhysicsBody*>(a->getUserPointer());
        auto* pb = static_cast<const PhysicsBody*>(b->getUserPointer());
        if (!pa || !pb) return true;
        if (pa->rigidbody && pa->rigidbody == pb->rigidbody) return false;
        if (pa->type == PhysicsBody::Dynamic || pb->type == PhysicsBody::Dynamic) return true;
        return pa->movedAt == *step || pb->movedAt == *step;
    }
};

} // namespace

namespace {
// Colliders turned off whose shapes wait, out of the world, to come back: while there are any, an
// empty world is only between two toggles, not emptied.
std::size_t g_keptShapes = 0;
} // namespace

struct PhysicsWorld::Impl {
    Engine* engine = nullptr;
    Vec3 gravity{0, -9.81f, 0};
    Stats stats;
    std::uint64_t nextId = 1;

    // Bullet's side of the world. Bullet remembers the order in which objects came and went (the
    // broadphase hands out freed handles last-in first-out, pairs keep their insertion order), and
    // that order decides the contact order and so the last bits of every pose. A world that has
    // emptied (every object of a scene gone at a scene change) starts again from a new one, so a
    // run flies the same whatever the scenes before it held.
    struct Sim {
        btDefaultCollisionConfiguration config;
        Dispatcher dispatcher{&config};
        // Sweep and prune: objects moved by code cost only the neighbours they pass, and it keeps
        // no per-move allocations (the tree broadphase reallocates nodes whenever a resting object
        // moves).
        bt32BitAxisSweep3 broadphase{btVector3(-kWorldExtent, -kWorldExtent, -kWorldExtent),
                                     btVector3(kWorldExtent, kWorldExtent, kWorldExtent), kMaxObjects, nullptr, true};
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
        explicit Sim(long* step) {
            world.setGravity(btVector3(0, 0, 0));
            dispatcher.step = step;
            world.setForceUpdateAllAabbs(false);
            world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
        }
    };
    std::unique_ptr<Sim> sim;
    bool simUsed = false; // an object has been in sim

    std::vector<PhysicsBody*> bodies; // owned
    std::vector<PhysicsBody*> dynamics; // the Dynamic ones among them, in creation order
    int triggerCount = 0;
    bool refusedLogged = false;
    long stepIndex = 0; // of the step running or, between steps, of the next one
    std::vector<PhysicsShape*> shapes; // owned
    PairSet touching, touchedBefore; // this step's pairs and the previous step's
    std::vector<Contact> entered;    // pairs touching now and not in the previous step
    std::vector<Report> reports;
    std::vector<PhysicsBody*> sweepHits;
    std::vector<Ref<Component>> recipients;
    std::vector<Collider*> gather;
    std::vector<PhysicsShape*> moving;
    struct Jump {
        btCollisionObject* object;
        btVector3 from, delta;
    };
    std::vector<Jump> jumps;
    btVector3 jumpSum{0, 0, 0};

    Impl() {
        sim = std::make_unique<Sim>(&stepIndex);
        entered.reserve(1024);
        reports.reserve(1024);
        sweepHits.reserve(256);
        recipients.reserve(64);
        gather.reserve(64);
        moving.reserve(64);
        jumps.reserve(1024);
    }
    ~Impl() {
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

    // --- poses ----------------------------------------------------------------------------------

    static btTransform pose(const Quat& q, const Vec3& p) {
        const bool ok = std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
                        glm::dot(q, q) > 0.5f;
        return btTransform(ok ? bt(q) : btQuaternion::getIdentity(), bt(finite(p) ? clampCoordinates(p) : Vec3(0)));
    }
    static btTransform poseOf(const Transform& t) { return pose(t.rotation(), t.position()); }
    // A collider's own object: its transform plus the scaled centre.
    static btTransform colliderPose(const Collider& c) {
        const Transform& t = c.transform();
        return pose(t.rotation(), t.transformPoint(finiteOr(c.center, 0.0f)));
    }
    // A collider's pose in its body's frame, composed from local values so that it does not drift
    // when the body moves far.
    static btTransform localPose(const Collider& c, const GameObject& bodyObject) {
        Vec3 p = finiteOr(c.center, 0.0f);
        Quat rot = math::identity();
        for (const GameObject* g = &c.gameObject(); g && g != &bodyObject; g = g->parent()) {
            const Transform& t = g->transform();
            p = t.localPosition() + t.localRotation() * (t.localScale() * p);
            rot = t.localRotation() * rot;
        }
        p *= bodyObject.transform().lossyScale();
        return pose(rot, p);
    }

    // The simulated body nearest above the collider (its own object first).
    static PhysicsBody* nearestBody(Collider& c) {
        for (GameObject* g = &c.gameObject(); g; g = g->parent())
            for (const auto& comp : g->components()) {
                auto* r = dynamic_cast<Rigidbody*>(comp.get());
                if (r && !r->destroyed() && PhysicsAccess::body(*r)) return PhysicsAccess::body(*r);
            }
        return nullptr;
    }
    static bool belongsTo(Collider& c, Rigidbody& r) {
        for (GameObject* g = &c.gameObject(); g; g = g->parent())
            for (const auto& comp : g->components()) {
                auto* rb = dynamic_cast<Rigidbody*>(comp.get());
                if (!rb || rb->destroyed()) continue;
                if (rb == &r) return true;
                if (PhysicsAccess::body(*rb)) return false;
            }
        return false;
    }

    // --- objects --------------------------------------------------------------------------------

    void addObject(PhysicsBody& b) {
        if (stepIndex == 0) topUpBulletBlocks();
        int group = kGroupStatic;
        switch (b.type) {
        case PhysicsBody::Dynamic: group = kGroupDynamic; break;
        case PhysicsBody::Kinematic: group = kGroupKinematic; break;
        case PhysicsBody::Static: group = kGroupStatic; break;
        case PhysicsBody::Trigger: group = b.rigidbody ? kGroupBodyTrigger : kGroupStaticTrigger; break;
        }
        if (simUsed && sim->world.getNumCollisionObjects() == 0 && g_keptShapes == 0) {
            sim = std::make_unique<Sim>(&stepIndex);
            simUsed = false;
        }
        if (sim->world.getNumCollisionObjects() >= int(kMaxObjects) - 2) {
            if (!refusedLogged) Log::error("physics: more than " + std::to_string(kMaxObjects - 2) + " colliders; further ones are ignored");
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

    // Objects the full broadphase refused have no proxy.
    void refreshBounds(btCollisionObject& o) {
        if (o.getBroadphaseHandle()) sim->world.updateSingleAabb(&o);
    }

    PhysicsBody* newBody(PhysicsBody::Type type) {
        auto* b = new PhysicsBody();
        b->type = type;
        linkBody(*b);
        return b;
    }

    // A body (new or kept) joins the lists under a new id: a kept one re-enters exactly where a
    // new one would, so pairs and reports keep their order whichever it is.
    void linkBody(PhysicsBody& b) {
        b.id = nextId++;
        b.index = bodies.size();
        b.movedAt = stepIndex;
        bodies.push_back(&b);
        if (b.type == PhysicsBody::Dynamic) dynamics.push_back(&b);
        if (b.type == PhysicsBody::Trigger) ++triggerCount;
    }

    // Out of Bullet's world and the lists; the object keeps its shape and settings.
    void unlinkBody(PhysicsBody* b) {
        sim->world.removeCollisionObject(b->object.get());
        if (b->type == PhysicsBody::Dynamic) dynamics.erase(std::find(dynamics.begin(), dynamics.end(), b));
        if (b->type == PhysicsBody::Trigger) --triggerCount;
        PhysicsBody* last = bodies.back();
        bodies[b->index] = last;
        last->index = b->index;
        bodies.pop_back();
    }

    void deleteBody(PhysicsBody* b) {
        unlinkBody(b);
        delete b;
    }

    PhysicsShape* newShape(Collider& c) {
        auto* s = new PhysicsShape();
        s->collider = &c;
        linkShape(*s);
        return s;
    }

    void linkShape(PhysicsShape& s) {
        s.index = shapes.size();
        shapes.push_back(&s);
        PhysicsAccess::shape(*s.collider) = &s;
    }

    void unlinkShape(PhysicsShape* s) {
        PhysicsShape* last = shapes.back();
        shapes[s->index] = last;
        last->index = s->index;
        shapes.pop_back();
        if (s->collider) PhysicsAccess::shape(*s->collider) = nullptr;
    }

    // Frees a shape that is in no world, with the object it kept.
    static void discard(PhysicsShape* s) {
        delete s->kept;
        delete s;
    }

    // A collider turned off: its shape and, if it has an object of its own, that object leave the
    // world but stay built, so that turning it on again unchanged allocates nothing.
    void keepShape(PhysicsShape& s) {
        PhysicsBody* o = s.owner;
        PhysicsBody* body = o && o->type == PhysicsBody::Trigger && o->rigidbody ? PhysicsAccess::body(*o->rigidbody) : nullptr;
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
        PhysicsAccess::kept(*s.collider) = &s;
        ++g_keptShapes;
    }

    // A kept collider turned on again: unchanged, it goes back with what it kept; otherwise it is
    // rebuilt as a new one would be.
    void reviveShape(PhysicsShape& s) {
        Collider& c = *s.collider;
        PhysicsAccess::kept(c) = nullptr;
        linkShape(s);
        const bool same = c.isTrigger == s.appliedTrigger && c.transform().lossyScale() == s.appliedScale && c.shape() == s.applied;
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
        --g_keptShapes;
    }

    static void dropKept(PhysicsShape& s) {
        delete s.kept;
        s.kept = nullptr;
        s.keptOwner = 0;
    }

    void buildShape(PhysicsShape& s) {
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

    static void applyMaterial(btCollisionObject& o, const Collider& c) {
        o.setRestitution(std::clamp(finiteOr(c.bounciness, 0.0f), 0.0f, 1.0f));
        o.setFriction(std::max(0.0f, finiteOr(c.friction, 0.6f)));
    }

    // A static or trigger collider with an object of its own.
    void attachSingle(PhysicsShape& s, Rigidbody* triggerOf) {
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

    void detachShape(PhysicsShape& s) {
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
            ch.erase(std::remove(ch.begin(), ch.end(), &s), ch.end());
            s.child = -1;
            rebuildCompound(*o);
        }
    }

    // Places a collider according to its current settings: in its body, or on its own.
    void place(PhysicsShape& s) {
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

    void rebuildCompound(PhysicsBody& b) {
        btCompoundShape& cs = *b.compound;
        while (cs.getNumChildShapes() > 0) cs.removeChildShapeByIndex(cs.getNumChildShapes() - 1);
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
        b.direct = b.children.size() == 1 && (b.type == PhysicsBody::Kinematic || isIdentity(b.children.front()->local));
        b.offset = b.direct ? b.children.front()->local : btTransform::getIdentity();
        btCollisionShape* shape = b.direct ? static_cast<btCollisionShape*>(b.children.front()->shape.get()) : &cs;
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

    static bool isIdentity(const btTransform& t) {
        return t.getOrigin() == btVector3(0, 0, 0) && t.getRotation() == btQuaternion::getIdentity();
    }

    // Mass spread over the colliders by volume; inertia from each shape about the body's origin.
    void updateMass(PhysicsBody& b) {
        Rigidbody& r = *b.rigidbody;
        const float mass = massOf(r);
        btVector3 inertia(0, 0, 0);
        float total = 0;
        for (PhysicsShape* s : b.children) total += shapeVolume(*s->shape);
        for (PhysicsShape* s : b.children) {
            const float m = mass * shapeVolume(*s->shape) / total;
            btVector3 li;
            s->shape->calculateLocalInertia(m, li);
            const btMatrix3x3 R = s->local.getBasis();
            btMatrix3x3 I = R.scaled(li) * R.transpose();
            const btVector3 p = s->local.getOrigin();
            inertia += btVector3(I[0][0] + m * (p.y() * p.y() + p.z() * p.z()), I[1][1] + m * (p.x() * p.x() + p.z() * p.z()),
                                 I[2][2] + m * (p.x() * p.x() + p.y() * p.y()));
        }
        if (b.children.empty()) inertia = btVector3(1, 1, 1) * (mass / 6);
        b.rigid()->setMassProps(mass, inertia);
        b.rigid()->updateInertiaTensor();
        b.appliedMass = r.mass;
        // Steps longer than half the thinnest collider could skip a thin trigger: those are swept.
        float thinnest = 1e9f;
        for (PhysicsShape* s : b.children) thinnest = std::min(thinnest, thinnestHalf(*s->shape));
        b.sweepThreshold = b.children.empty() ? 0 : std::max(0.005f, thinnest * 0.5f);
    }

    void applyGravity(PhysicsBody& b) {
        b.appliedGravity = b.rigidbody->useGravity;
        b.rigid()->setGravity(b.appliedGravity ? bt(gravity) : btVector3(0, 0, 0));
    }

    void applyConstraints(PhysicsBody& b) {
        const int c = b.rigidbody->constraints;
        b.appliedConstraints = c;
        b.rigid()->setLinearFactor(btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
        b.rigid()->setAngularFactor(btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
    }

    void addBody(Rigidbody& r) {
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

    void removeBody(Rigidbody& r) {
        PhysicsBody* b = PhysicsAccess::body(r);
        if (!b) return;
        if (b->type == PhysicsBody::Dynamic) {
            r.m_velocity = toVec(b->rigid()->getLinearVelocity());
            r.m_angularVelocity = toVec(b->rigid()->getAngularVelocity());
        }
        moving.clear();
        for (PhysicsShape* s : b->children) moving.push_back(s);
        for (PhysicsShape* s : b->triggers) moving.push_back(s);
        for (PhysicsShape* s : moving) {
            if (s->child >= 0) s->owner = nullptr, s->child = -1;
            else detachShape(*s);
        }
        b->children.clear();
        b->triggers.clear();
        PhysicsAccess::body(r) = nullptr;
        deleteBody(b);
        // Colliders that stay live fall to an outer body or become static.
        for (PhysicsShape* s : moving) {
            if (s->collider->isActiveAndEnabled()) place(*s);
            else keepShape(*s);
        }
    }

    // --- the step -------------------------------------------------------------------------------

    // Carries code changes (fields, transforms) over to Bullet before the step.
    void syncIn() {
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            PhysicsShape& s = *shapes[i];
            Collider& c = *s.collider;
            const std::uint32_t change = c.transform().changeCount();
            bool rebuild = c.isTrigger != s.appliedTrigger;
            Vec3 scale = s.appliedScale;
            if (change != s.syncedChange) scale = c.transform().lossyScale();
            if (!rebuild && (scale != s.appliedScale || !(c.shape() == s.applied))) rebuild = true;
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
                const std::uint32_t change = r.transform().changeCount();
                if (change != b.syncedChange || b.shapeDirty) {
                    if (b.shapeDirty && b.type == PhysicsBody::Dynamic) updateMass(b);
                    b.syncedChange = change;
                    b.shapeDirty = false;
                    b.movedAt = stepIndex;
                    moveTo(o, poseOf(r.transform()) * b.offset);
                }
            } else {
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
    void moveTo(btCollisionObject& o, const btTransform& t) {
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

    static std::uint64_t idOf(const btCollisionObject& o) { return static_cast<const PhysicsBody*>(o.getUserPointer())->id; }

    void finishJumps() {
        if (jumps.empty()) return;
        const btVector3 d = jumpSum;
        std::sort(jumps.begin(), jumps.end(), [&](const Jump& x, const Jump& y) {
            const btScalar a = x.from.dot(d), b = y.from.dot(d);
            return a != b ? a > b : idOf(*x.object) < idOf(*y.object);
        });
        for (const Jump& j : jumps) refreshBounds(*j.object);
        jumps.clear();
        jumpSum.setZero();
    }

    // Drag, queued forces and the pre-step state of every dynamic body.
    void prepareBodies(float dt) {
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
                b.setAngularVelocity(b.getAngularVelocity() + bt(r.m_angularVelocityChange) * b.getAngularFactor());
            if (r.m_force != Vec3(0)) b.applyCentralForce(bt(r.m_force));
            if (r.m_torque != Vec3(0)) b.applyTorque(bt(r.m_torque));
            r.m_force = r.m_torque = r.m_impulse = r.m_angularImpulse = r.m_velocityChange = r.m_angularVelocityChange = Vec3(0);
            pb->before = b.getWorldTransform();
            pb->velocityBefore = b.getLinearVelocity();
        }
    }

    // Continuous collision: a body that moved far in the step is put back where its colliders first
    // met a static or kinematic solid on the way, velocity kept; the next step's contact then
    // reacts to the full closing speed. (Bullet's own sweep skips compound bodies.)
    void clampFastMotion() {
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
                sim->world.convexSweepTest(s->shape.get(), a, b, cb);
            }
            if (cb.m_closestHitFraction >= 1) continue;
            // Touching from the start of the step and turning: the contact solver has already had
            // its say, and the turn can lift the touching point while the centre moves toward the
            // surface. A sweep without the turn would hold the body there step after step.
            if (cb.m_closestHitFraction <= kStartTouchFraction && !(after.getBasis() == pb->before.getBasis())) continue;
            // Just past the first touch, so that the next step's narrow phase (which only looks at
            // overlapping bounds inside a compound) sees the contact.
            const btScalar length = motion.length();
            const btScalar into = std::max(btScalar(1e-3), -cb.normal.dot(motion) / length);
            const btScalar fraction = std::min(btScalar(1), cb.m_closestHitFraction + kTouchDepth / into / length);
            btTransform clamped = pb->before;
            clamped.setOrigin(pb->before.getOrigin() + motion * fraction);
            body.setWorldTransform(clamped);
            body.setInterpolationWorldTransform(clamped);
            refreshBounds(body);
        }
    }

    // Extreme pushes end in a capped speed, never in an infinite one.
    static void keepFinite(PhysicsBody& pb) {
        btRigidBody& b = *pb.rigid();
        auto cap = [](btVector3 v, btScalar max) {
            if (!std::isfinite(v.x()) || !std::isfinite(v.y()) || !std::isfinite(v.z())) return btVector3(0, 0, 0);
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
    void syncOut() {
        for (PhysicsBody* pb : dynamics) {
            Rigidbody& r = *pb->rigidbody;
            keepFinite(*pb);
            const btTransform& t = pb->object->getWorldTransform();
            Transform& tr = r.transform();
            tr.setPosition(toVec(t.getOrigin()));
            tr.setRotation(toQuat(t.getRotation()));
            pb->syncedChange = tr.changeCount();
            // The children moved with the body, not by code.
            for (PhysicsShape* s : pb->children) s->syncedChange = s->collider->transform().changeCount();
        }
    }

    void addContact(PhysicsBody* a, PhysicsBody* b, int childA, int childB, bool trigger, const btVector3& point,
                    const btVector3& normalOnA) {
        const std::uint64_t key = pairKey(a, b);
        // The first manifold of a pair speaks for it.
        if (!touching.insert(key) || touchedBefore.contains(key)) return;
        Contact c;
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

    void collectContacts() {
        std::swap(touching, touchedBefore);
        touching.clear();
        entered.clear();
        const int n = sim->dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = sim->dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            auto* a = static_cast<PhysicsBody*>(m->getBody0()->getUserPointer());
            auto* b = static_cast<PhysicsBody*>(m->getBody1()->getUserPointer());
            if (!a || !b || a == b || !reportable(a, b)) continue;
            const btManifoldPoint& p = m->getContactPoint(0);
            const bool trigger = a->type == PhysicsBody::Trigger || b->type == PhysicsBody::Trigger;
            addContact(a, b, p.m_index0, p.m_index1, trigger, p.getPositionWorldOnB(), p.m_normalWorldOnB);
        }
        // A fast body may cross a thin trigger between two steps: sweep its colliders along the path.
        if (triggerCount > 0)
            for (PhysicsBody* pb : dynamics) {
                if (pb->children.empty()) continue;
                const btTransform& after = pb->object->getWorldTransform();
                if ((after.getOrigin() - pb->before.getOrigin()).length2() <= pb->sweepThreshold * pb->sweepThreshold) continue;
                sweepHits.clear();
                TriggerSweep cb;
                cb.self = pb;
                cb.hits = &sweepHits;
                cb.m_collisionFilterGroup = kGroupDynamic;
                cb.m_collisionFilterMask = kGroupBodyTrigger | kGroupStaticTrigger;
                for (PhysicsShape* s : pb->children) {
                    const btTransform a = pb->before * s->local, b = after * s->local;
                    cb.bounds.cover(*s->shape, a, b);
                    sim->world.convexSweepTest(s->shape.get(), a, b, cb);
                }
                for (PhysicsBody* t : sweepHits) {
                    const btVector3 at = t->object->getWorldTransform().getOrigin();
                    addContact(pb, t, -1, -1, true, at, btVector3(0, 1, 0));
                }
            }
        // Reports go out in the order of the objects' creation.
        std::sort(entered.begin(), entered.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
    }

    static Collider* colliderOf(const PhysicsBody& p, int child) {
        if (p.single) return p.single->collider;
        if (child >= 0 && static_cast<std::size_t>(child) < p.children.size()) return p.children[static_cast<std::size_t>(child)]->collider;
        return p.children.empty() ? nullptr : p.children.front()->collider;
    }

    // Pairs that touch now and did not in the previous step become reports.
    void diffContacts() {
        reports.clear();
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
            if (c.a->type == PhysicsBody::Dynamic) r.velocityA = toVec(c.a->velocityBefore);
            if (c.b->type == PhysicsBody::Dynamic) r.velocityB = toVec(c.b->velocityBefore);
            r.point = toVec(c.point);
            r.normalOnA = toVec(c.normalOnA);
            reports.push_back(r);
        }
    }

    template <class F>
    void deliver(Collider& self, F&& call) {
        // Every object from the collider's up to its container: the body's object, else the root.
        Rigidbody* body = self.attachedRigidbody();
        GameObject* stop = body ? &body->gameObject() : nullptr;
        recipients.clear();
        for (GameObject* g = &self.gameObject(); g; g = g->parent()) {
            for (const auto& comp : g->components())
                recipients.emplace_back(comp.get());
            if (g == stop) break;
        }
        for (std::size_t i = 0; i < recipients.size(); ++i) {
            Component* c = recipients[i].get();
            if (!c || !c->isActiveAndEnabled()) continue;
            try {
                call(*c);
            } catch (const std::exception& e) {
                Log::error(std::string(c->kind().name) + " contact handler on \"" + c->gameObject().name() + "\": " + e.what());
            } catch (...) {
                Log::error(std::string(c->kind().name) + " contact handler on \"" + c->gameObject().name() + "\": unknown error");
            }
        }
    }

    static bool live(const Ref<Collider>& c) {
        Collider* p = c.get();
        return p && p->isActiveAndEnabled() && p->simulated();
    }

    void sendReports() {
        // Handlers may turn colliders off or destroy objects: each side is checked before its call.
        for (std::size_t i = 0; i < reports.size(); ++i) {
            const Report r = reports[i];
            if (!live(r.colliderA) || !live(r.colliderB)) continue;
            if (r.trigger) {
                ++stats.triggerReports;
                deliver(*r.colliderA, [&](Component& c) { c.onTriggerEnter(*r.colliderB.get()); });
                if (!live(r.colliderA) || !live(r.colliderB)) continue;
                deliver(*r.colliderB, [&](Component& c) { c.onTriggerEnter(*r.colliderA.get()); });
            } else {
                ++stats.collisionReports;
                Collision toA;
                toA.collider = r.colliderB.get();
                toA.rigidbody = r.bodyB.get();
                toA.gameObject = toA.rigidbody ? &toA.rigidbody->gameObject() : &toA.collider->gameObject();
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

    void step(float dt) {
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
    static const bool once = [] {
        btAlignedAllocSetCustom(bulletAlloc, bulletFree);
        gCalculateCombinedRestitutionCallback = meanRestitution;
        gCalculateCombinedFrictionCallback = meanFriction;
        return true;
    }();
    (void)once;
    current().reset();
    reserveBulletBlocks();
    current().reset(new PhysicsWorld(engine));
    engine.setService<PhysicsWorld>(current().get());
    engine.addSystem(current().get());
    return *current();
}

PhysicsWorld::PhysicsWorld(Engine& engine) : m_impl(std::make_unique<Impl>()) { m_impl->engine = &engine; }
PhysicsWorld::~PhysicsWorld() = default;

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

// --- Rigidbody and Collider parts that read Bullet ----------------------------------------------

Vec3 Rigidbody::velocity() const {
    if (m_body && m_body->type == PhysicsBody::Dynamic) return toVec(m_body->rigid()->getLinearVelocity());
    return m_velocity;
}

void Rigidbody::setVelocity(const Vec3& v) {
    if (!finite(v)) return;
    m_velocity = v;
    if (m_body && m_body->type == PhysicsBody::Dynamic) m_body->rigid()->setLinearVelocity(bt(v));
}

Vec3 Rigidbody::angularVelocity() const {
    if (m_body && m_body->type == PhysicsBody::Dynamic) return toVec(m_body->rigid()->getAngularVelocity());
    return m_angularVelocity;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (!finite(w)) return;
    m_angularVelocity = w;
    if (m_body && m_body->type == PhysicsBody::Dynamic) m_body->rigid()->setAngularVelocity(bt(w));
}

Collider::~Collider() {
    if (m_kept) {
        --g_keptShapes;
        PhysicsWorld::Impl::discard(m_kept);
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!m_shape || !m_shape->owner) return nullptr;
    const PhysicsBody& o = *m_shape->owner;
    return o.type == PhysicsBody::Static ? nullptr : o.rigidbody;
}

} // namespace booster
