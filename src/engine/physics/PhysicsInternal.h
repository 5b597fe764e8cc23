#pragma once
// Private to the physics files: the world's own records and the layout of its implementation.
// Only src/engine/physics includes this header.
//
// How the engine's physics maps onto Bullet:
// - A dynamic Rigidbody is a btRigidBody with a compound shape holding its solid colliders.
// - A kinematic Rigidbody is a plain collision object with such a compound: it is only ever
//   teleported by code, so for the solver it is as fixed as a static collider.
// - A solid collider without a body is a static collision object of its own.
// - Every trigger collider is a collision object of its own without contact response. A trigger on
//   a body follows the body's transform.
// Dynamic bodies and triggers are kept active; kinematic and static objects sleep so that Bullet
// never recomputes their bounds: the step's sync does it when code moves them.
//
// The world listens to the transforms of the objects it simulates (TransformListener): a moved
// transform puts its object on the world's list, and the step's sync reads poses and scales only
// for the shapes and bodies on the listed objects. The public fields of colliders and bodies have
// no setter to tell anyone, so the sync compares them with what it applied, kind by kind, without
// reading a transform.
#include "engine/physics/Collider.h"
#include "engine/physics/PairCache.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace booster {

namespace physics {

inline constexpr int kGroupDynamic = 1 << 6;
inline constexpr int kGroupKinematic = 1 << 7;
inline constexpr int kGroupStatic = 1 << 8;
inline constexpr int kGroupBodyTrigger = 1 << 9;
inline constexpr int kGroupStaticTrigger = 1 << 10;
// How deep a body may move into a solid within one step before the motion is cut back to the
// first touch.
inline constexpr float kAllowedPenetration = 0.02f;
// Moves by code longer than this are handed to the broadphase in a sorted batch.
inline constexpr float kJump = 50.0f;
// How deep a cut-back motion ends inside the surface it met.
inline constexpr float kTouchDepth = 0.002f;
inline constexpr float kStartTouchFraction =
    1e-3f; // a sweep hit this early: the body touched before it moved

// The broadphase's fixed bounds and capacity. Objects beyond the bounds still work, only less
// efficiently; objects beyond the capacity are refused with an error.
inline constexpr float kWorldExtent = 20000.0f;
inline constexpr unsigned kMaxObjects = 16384;

inline constexpr int kAllGroups =
    kGroupDynamic | kGroupKinematic | kGroupStatic | kGroupBodyTrigger | kGroupStaticTrigger;

// Fills Bullet's recycled small blocks up to their stock (PhysicsWorld.cpp); called as bodies join
// before a world's first step.
void topUpBulletBlocks();

// Which pairs the broadphase considers: kinematic and static solids never meet each other, and a
// static trigger only meets something that has a body.
inline int maskOf(int group) {
    switch (group) {
    case kGroupDynamic:
        return kAllGroups;
    case kGroupKinematic:
        return kGroupDynamic | kGroupBodyTrigger | kGroupStaticTrigger;
    case kGroupStatic:
        return kGroupDynamic | kGroupBodyTrigger;
    case kGroupBodyTrigger:
        return kAllGroups;
    default:
        return kGroupDynamic | kGroupKinematic | kGroupBodyTrigger;
    }
}

inline btVector3 bt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion bt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Vec3 toVec(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

// Authored data may hold anything; what reaches Bullet is finite.
using math::finiteOr;
inline Vec3 finiteOr(const Vec3& v, float fallback) {
    return Vec3(finiteOr(v.x, fallback), finiteOr(v.y, fallback), finiteOr(v.z, fallback));
}
inline bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline float massOf(const Rigidbody& r) {
    return std::clamp(finiteOr(r.mass, 1.0f), 1e-4f, 1e9f);
}
// Bounds that keep Bullet's arithmetic finite whatever code or data ask for.
inline constexpr float kMaxSize = 1e4f;
inline constexpr float kMaxCoordinate = 1e6f;
inline constexpr float kMaxSpeed = 1e5f;
inline constexpr float kMaxSpin = 1e4f;
inline Vec3 clampCoordinates(const Vec3& p) {
    return glm::clamp(p, Vec3(-kMaxCoordinate), Vec3(kMaxCoordinate));
}
inline float dragOf(float d) {
    return std::max(finiteOr(d, 0.0f), 0.0f);
}

inline Vec3 absVec(const Vec3& v) {
    return Vec3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

} // namespace physics

// The physics files speak in these helpers unqualified.
using namespace physics;

// One collider in the world: its shape and where it sits.
struct PhysicsShape {
    Collider* collider = nullptr;
    std::unique_ptr<btConvexShape> shape;
    PhysicsBody* owner = nullptr; // the compound body it is part of, or its own object
    int child = -1;               // index in the owner's compound, -1 when it has its own object
    ColliderShape applied;
    // The collider's class when it is one of the built-in ones, whose fields the sync compares
    // directly; Other asks shape().
    enum Form : unsigned char { Box, Sphere, Capsule, Other };
    Form form = Other;
    bool moved = false; // its object's transform changed since the last sync
    Vec3 appliedScale{1, 1, 1};
    bool appliedTrigger = false;
    float appliedBounciness = 0, appliedFriction = 0;
    std::uint32_t syncedChange = 0;
    btTransform local;     // pose in the owner's frame (compound children)
    std::size_t index = 0; // in the world's shape list
    // While the collider is off: its own object (static or trigger), out of the world, and the id of
    // the body a trigger belonged to (0: none). Reused only if it comes back as the same kind.
    PhysicsBody* kept = nullptr;
    std::uint64_t keptOwner = 0;
    std::shared_ptr<std::size_t> keptIn; // while kept: the count of kept shapes of its world
};

// One collision object in the world.
struct PhysicsBody {
    enum Type { Dynamic, Kinematic, Static, Trigger };
    Type type = Static;
    std::uint64_t id = 0;                      // creation order, for a stable order of pairs and reports
    std::unique_ptr<btCompoundShape> compound; // Dynamic and Kinematic (outlives the object using it)
    std::unique_ptr<btCollisionObject> object; // a btRigidBody when Dynamic
    Rigidbody* rigidbody = nullptr;            // the body; for a trigger the body it belongs to, if any
    PhysicsShape* single = nullptr;            // Static and Trigger: the collider
    std::vector<PhysicsShape*> children;       // Dynamic and Kinematic: the solid colliders, compound order
    std::vector<PhysicsShape*> triggers;       // Dynamic and Kinematic: its trigger colliders
    std::uint32_t syncedChange = 0;
    bool shapeDirty = false;
    bool moved = false;  // its object's transform changed since the last sync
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
    GameObject& owner() const {
        return rigidbody && type != Trigger ? rigidbody->gameObject() : single->collider->gameObject();
    }
};

struct PhysicsAccess {
    static PhysicsBody*& body(Rigidbody& r) { return r.m_body; }
    static PhysicsShape*& shape(Collider& c) { return c.m_shape; }
    static PhysicsShape*& kept(Collider& c) { return c.m_kept; }
};

namespace physics {

// A contact or overlap found in a step, with what each side needs for its report.
struct Contact {
    std::uint64_t key = 0;    // lower id << 32 | higher id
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

inline std::uint64_t pairKey(const PhysicsBody* a, const PhysicsBody* b) {
    const std::uint64_t lo = std::min(a->id, b->id) & 0xffffffffu;
    const std::uint64_t hi = std::max(a->id, b->id) & 0xffffffffu;
    return lo << 32 | hi;
}

inline bool hasBody(const PhysicsBody* p) {
    return p->type == PhysicsBody::Dynamic || p->type == PhysicsBody::Kinematic ||
           (p->type == PhysicsBody::Trigger && p->rigidbody);
}

// Whether a touching pair is reported at all.
inline bool reportable(const PhysicsBody* a, const PhysicsBody* b) {
    if (a->rigidbody && a->rigidbody == b->rigidbody) return false; // a body and its own trigger
    if (a->type == PhysicsBody::Trigger || b->type == PhysicsBody::Trigger) return hasBody(a) || hasBody(b);
    return a->type == PhysicsBody::Dynamic || b->type == PhysicsBody::Dynamic;
}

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
    bool touches(const btBroadphaseProxy* p) const {
        return TestAabbAgainstAabb2(min, max, p->m_aabbMin, p->m_aabbMax);
    }
};

// The sweep-and-prune broadphase, which also finds the objects near a sweep from its sorted ends.
// Bullet's own sweeps (convexSweepTest) visit every object in the world; near() reads the
// proxies from the shortest run of sorted ends that can hold the bounds, so a sweep costs what is
// near it, and lists them in the order Bullet's sweep would visit them (by their upper end on the
// first axis), so that ties between equal hits resolve as they would.
class Broadphase final : public bt32BitAxisSweep3 {
  public:
    using bt32BitAxisSweep3::bt32BitAxisSweep3;
    // Every proxy whose bounds may touch [min, max] (quantized, so a few more than touch).
    void near(const btVector3& min, const btVector3& max,
              std::vector<std::pair<unsigned, btBroadphaseProxy*>>& out) const;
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

// The solver with room for its per-step lists made ahead: they grow (and allocate) only when a
// step has more contacts than any before, which in a flight came seconds into the first run.
class Solver final : public btSequentialImpulseConstraintSolver {
  public:
    Solver() {
        m_tmpSolverBodyPool.reserve(256);
        m_tmpSolverContactConstraintPool.reserve(1024);
        m_tmpSolverContactFrictionConstraintPool.reserve(2048);
        m_tmpSolverContactRollingFrictionConstraintPool.reserve(256);
        m_orderTmpConstraintPool.reserve(1024);
        m_orderFrictionConstraintPool.reserve(2048);
    }
};

} // namespace physics

struct PhysicsWorld::Impl final : TransformListener {
    Engine* engine = nullptr;
    Vec3 gravity{0, -9.81f, 0};
    Stats stats;
    std::uint64_t nextId = 1;

    // Bullet's side of the world. Bullet remembers the order in which objects came and went (the
    // broadphase hands out freed handles last-in first-out, pairs keep their insertion order), and
    // that order decides the contact order and so the last bits of every pose. A world that has
    // emptied (every object of a scene gone at a scene change) starts again as a new one, so a
    // run flies the same whatever the scenes before it held: what an empty world still remembers
    // is the broadphase's list of free handles, which restart() puts back in its first order.
    // (Making a new one instead costs a scene load about a millisecond of fresh memory: the
    // broadphase's and the collision pools' few megabytes.)
    struct Sim {
        btDefaultCollisionConfiguration config;
        Dispatcher dispatcher{&config};
        PairCache pairs{int(kMaxObjects)};
        // Sweep and prune: objects moved by code cost only the neighbours they pass, and it keeps
        // no per-move allocations (the tree broadphase reallocates nodes whenever a resting object
        // moves).
        Broadphase broadphase{btVector3(-kWorldExtent, -kWorldExtent, -kWorldExtent),
                              btVector3(kWorldExtent, kWorldExtent, kWorldExtent), kMaxObjects, &pairs, true};
        Solver solver;
        btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
        explicit Sim(long* step) {
            world.setGravity(btVector3(0, 0, 0));
            dispatcher.step = step;
            world.setForceUpdateAllAabbs(false);
            world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
        }
        // Only while empty.
        void restart() { broadphase.resetPool(&dispatcher); }
    };
    std::unique_ptr<Sim> sim;
    bool simUsed = false; // an object has been in sim
    // Colliders turned off whose shapes wait, out of the world, to come back: while there are any,
    // an empty world is only between two toggles, not emptied. Shared with the shapes it counts,
    // which may outlive the world.
    std::shared_ptr<std::size_t> keptShapes = std::make_shared<std::size_t>(0);

    std::vector<PhysicsBody*> bodies;   // owned
    std::vector<PhysicsBody*> dynamics; // the Dynamic ones among them, in creation order
    int triggerCount = 0;
    bool refusedLogged = false;
    long stepIndex = 0;                // of the step running or, between steps, of the next one
    std::vector<PhysicsShape*> shapes; // owned
    PairSet touching, touchedBefore;   // this step's pairs and the previous step's
    std::vector<Contact> entered;      // pairs touching now and not in the previous step
    std::vector<Report> reports;
    std::vector<PhysicsBody*> sweepHits;
    std::vector<Ref<Component>> recipients;
    std::vector<Collider*> gather;
    std::vector<PhysicsShape*> moving;
    // Objects whose transforms changed since the last sync (weak: one may be destroyed meanwhile;
    // listed more than once if listened to again before the sync).
    std::vector<Ref<GameObject>> touched;
    std::vector<std::pair<unsigned, btBroadphaseProxy*>> nearby; // near() of the current sweep
    struct Jump {
        btCollisionObject* object;
        btVector3 from, delta;
    };
    std::vector<Jump> jumps;
    btVector3 jumpSum{0, 0, 0};

    Impl();
    ~Impl();

    // --- poses ----------------------------------------------------------------------------------

    static btTransform pose(const Quat& q, const Vec3& p) {
        const bool ok = std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
                        std::isfinite(q.w) && glm::dot(q, q) > 0.5f;
        return btTransform(ok ? bt(q) : btQuaternion::getIdentity(),
                           bt(finite(p) ? clampCoordinates(p) : Vec3(0)));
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

    static PhysicsBody* nearestBody(Collider& c);
    static bool belongsTo(Collider& c, Rigidbody& r);

    // --- objects --------------------------------------------------------------------------------

    void addObject(PhysicsBody& b);

    // Objects the full broadphase refused have no proxy.
    void refreshBounds(btCollisionObject& o) {
        if (o.getBroadphaseHandle()) sim->world.updateSingleAabb(&o);
    }

    PhysicsBody* newBody(PhysicsBody::Type type);
    void linkBody(PhysicsBody& b);
    void unlinkBody(PhysicsBody* b);
    void deleteBody(PhysicsBody* b);
    PhysicsShape* newShape(Collider& c);
    void linkShape(PhysicsShape& s);
    void unlinkShape(PhysicsShape* s);

    // Frees a shape that is in no world, with the object it kept.
    static void discard(PhysicsShape* s) {
        delete s->kept;
        delete s;
    }

    void keepShape(PhysicsShape& s);
    void reviveShape(PhysicsShape& s);

    static void dropKept(PhysicsShape& s) {
        delete s.kept;
        s.kept = nullptr;
        s.keptOwner = 0;
    }

    void buildShape(PhysicsShape& s);

    static void applyMaterial(btCollisionObject& o, const Collider& c) {
        o.setRestitution(std::clamp(finiteOr(c.bounciness, 0.0f), 0.0f, 1.0f));
        o.setFriction(std::max(0.0f, finiteOr(c.friction, 0.6f)));
    }

    void attachSingle(PhysicsShape& s, Rigidbody* triggerOf);
    void detachShape(PhysicsShape& s);
    void place(PhysicsShape& s);
    void rebuildCompound(PhysicsBody& b);

    static bool isIdentity(const btTransform& t) {
        return t.getOrigin() == btVector3(0, 0, 0) && t.getRotation() == btQuaternion::getIdentity();
    }

    void updateMass(PhysicsBody& b);
    void applyGravity(PhysicsBody& b);
    void applyConstraints(PhysicsBody& b);
    void addBody(Rigidbody& r);
    void removeBody(Rigidbody& r);

    // --- following transforms --------------------------------------------------------------------

    void transformChanged(Transform& t) override {
        if (touched.size() == touched.capacity()) compactTouched();
        touched.emplace_back(&t.gameObject());
    }
    void compactTouched();
    void listen(Transform& t) { t.setListener(this); }
    void stopListening(GameObject& g);
    void takeMoves();
    static bool sameShape(const PhysicsShape& s);

    // --- the step -------------------------------------------------------------------------------

    void syncIn();
    // Bullet's convexSweepTest over the objects near the bounds only, which the callback's
    // needsCollision must require.
    void sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
               const SweepBounds& bounds, btCollisionWorld::ConvexResultCallback& cb);
    void moveTo(btCollisionObject& o, const btTransform& t);

    static std::uint64_t idOf(const btCollisionObject& o) {
        return static_cast<const PhysicsBody*>(o.getUserPointer())->id;
    }

    void finishJumps();
    void prepareBodies(float dt);
    void clampFastMotion();
    static void keepFinite(PhysicsBody& pb);
    void syncOut();

    void addContact(PhysicsBody* a, PhysicsBody* b, int childA, int childB, bool trigger,
                    const btVector3& point, const btVector3& normalOnA);

    void collectContacts();

    static Collider* colliderOf(const PhysicsBody& p, int child) {
        if (p.single) return p.single->collider;
        if (child >= 0 && static_cast<std::size_t>(child) < p.children.size())
            return p.children[static_cast<std::size_t>(child)]->collider;
        return p.children.empty() ? nullptr : p.children.front()->collider;
    }

    void diffContacts();

    template <class F> void deliver(Collider& self, F&& call);

    static bool live(const Ref<Collider>& c) {
        Collider* p = c.get();
        return p && p->isActiveAndEnabled() && p->simulated();
    }

    void sendReports();
    void step(float dt);
};

} // namespace booster
