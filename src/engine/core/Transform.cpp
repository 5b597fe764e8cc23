/*
 * Keeps local poses, derives world poses from them on demand, and edits the object tree. A setter
 * stores a local value and calls invalidate(), which marks the whole subtree dirty and notifies
 * listeners and watch slots; the next world read runs updateWorld(), which pulls fresh values from
 * the ancestors. World setters convert into the parent's space and go through the local ones.
 * Children are owned by their parent's list and roots by the scene's, so reparenting and
 * reordering move that ownership, and both advance the hierarchy version.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace booster {

// Both tables live as long as the process: a transform of an object still alive at exit frees
// its slot into them after every static destructor has run.
namespace detail {
std::vector<std::uint32_t>& g_watchedChanges = *new std::vector<std::uint32_t>();
std::uint64_t g_watchedMoves = 0;
} // namespace detail

namespace {
std::vector<std::uint32_t>& g_freeWatchSlots = *new std::vector<std::uint32_t>();
} // namespace

void Transform::takeWatchSlot() const {
    auto& counts = detail::g_watchedChanges;
    if (counts.empty()) {
        // Room for a park's worth of watched transforms, so that watching allocates nothing in play.
        counts.reserve(4096);
        g_freeWatchSlots.reserve(4096);
        // Occupies slot 0, because a m_watchSlot of 0 means not watched.
        counts.push_back(0);
    }
    if (!g_freeWatchSlots.empty()) {
        m_watchSlot = g_freeWatchSlots.back();
        g_freeWatchSlots.pop_back();
        // A reused slot still holds the count of its former transform, so it is overwritten at
        // once.
        counts[m_watchSlot] = m_changeCount;
    } else {
        m_watchSlot = static_cast<std::uint32_t>(counts.size());
        counts.push_back(m_changeCount);
    }
}

Transform::~Transform() {
    if (m_watchSlot) g_freeWatchSlots.push_back(m_watchSlot);
}

// Recurses even where a child is already dirty, since change counts and listeners must hear of
// each change, not just of the first since the last world read.
void Transform::invalidate() {
    m_dirty = true;
    ++m_changeCount;
    if (TransformListener* l = m_listener) {
        // Cleared before the call, so that a listener which registers itself again from inside
        // transformChanged() is not wiped out afterwards.
        m_listener = nullptr;
        l->transformChanged(*this);
    }
    if (m_watchSlot) {
        detail::g_watchedChanges[m_watchSlot] = m_changeCount;
        ++detail::g_watchedMoves;
    }
    for (const auto& c : m_owner.m_children)
        c->m_transform.invalidate();
}

void Transform::setLocalPosition(const Vec3& p) {
    m_localPosition = p;
    invalidate();
}
void Transform::setLocalRotation(const Quat& q) {
    // World rotations are products of these, and the matrix is built from them, so the quaternion
    // is kept at unit length.
    m_localRotation = glm::normalize(q);
    invalidate();
}
void Transform::setLocalScale(const Vec3& s) {
    m_localScale = s;
    invalidate();
}

void Transform::updateWorld() const {
    // Read from right to left: scale, then rotate, then translate. A point at x = 1 with scale 2
    // and position 5 lands at 7.
    Mat4 local = glm::translate(Mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                 glm::scale(Mat4(1.0f), m_localScale);
    if (Transform* p = parent()) {
        m_world = p->localToWorld() * local;
        // Composed from quaternions rather than extracted from the matrix, whose axes carry scale
        // and, under uneven parent scales, shear.
        m_worldRotation = p->rotation() * m_localRotation;
    } else {
        m_world = local;
        m_worldRotation = m_localRotation;
    }
    m_dirty = false;
}

Vec3 Transform::position() const {
    return Vec3(localToWorld()[3]);
}
Quat Transform::rotation() const {
    // Called for its side effect: it refreshes m_worldRotation if the pose is dirty.
    localToWorld();
    return m_worldRotation;
}
// Multiplies scales per axis up the chain and ignores rotations between them, so a local scale of
// 2 under a parent of 3 gives 6.
Vec3 Transform::lossyScale() const {
    Vec3 s = m_localScale;
    for (Transform* p = parent(); p; p = p->parent())
        s *= p->m_localScale;
    return s;
}

// Solves parent matrix * local = p. With an unrotated parent at x = 10 and scale 2, world x = 14
// becomes local x = 2.
void Transform::setPosition(const Vec3& p) {
    if (Transform* par = parent())
        setLocalPosition(Vec3(glm::inverse(par->localToWorld()) * Vec4(p, 1)));
    else
        setLocalPosition(p);
}
void Transform::setRotation(const Quat& q) {
    if (Transform* par = parent())
        setLocalRotation(glm::inverse(par->rotation()) * q);
    else
        setLocalRotation(q);
}

// Builds a rotation whose local z axis points at the target and whose y axis leans towards
// worldUp. A target closer than 1e-6 gives no direction, and the rotation stays as it is.
void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    const Vec3 f = glm::normalize(dir);
    Vec3 r = glm::cross(worldUp, f);
    // Looking straight along worldUp leaves the cross product near zero, which cannot be
    // normalised. With the default up, x then serves as the right axis.
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    setRotation(glm::quat_cast(m));
}

Transform* Transform::parent() const {
    return m_owner.m_parent ? &m_owner.m_parent->m_transform : nullptr;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    GameObject* np = newParent ? &newParent->m_owner : nullptr;
    if (np == m_owner.m_parent) return;
    for (GameObject* x = np; x; x = x->m_parent)
        if (x == &m_owner) return; // would make a cycle
    // The world pose is read while the old parent is still linked; after the move these calls
    // would answer for the new one.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();

    // Holds ownership between the two lists, so that erasing the old entry does not destroy the
    // object.
    std::unique_ptr<GameObject> self;
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& v) {
        auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == &m_owner; });
        if (it != v.end()) {
            self = std::move(*it);
            v.erase(it);
        }
    };
    if (m_owner.m_parent)
        take(m_owner.m_parent->m_children);
    else if (m_owner.m_scene)
        take(m_owner.m_scene->m_roots);
    // The object was in neither list, so nothing has been changed yet.
    if (!self) return;

    ++s_hierarchyVersion;
    m_owner.m_parent = np;
    if (np) {
        m_owner.setSceneRecursive(np->m_scene);
        np->m_children.push_back(std::move(self));
    } else {
        m_owner.m_scene->m_roots.push_back(std::move(self));
    }
    if (worldPositionStays) {
        Vec3 ps(1, 1, 1);
        if (newParent) ps = newParent->lossyScale();
        // Divides out the parent's scale: a world scale of 6 under 3 becomes 2. An axis where the
        // parent's scale is 0 keeps the world value instead of dividing by zero.
        m_localScale = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                            ps.z != 0 ? ws.z / ps.z : ws.z);
        invalidate();
        setRotation(wr);
        setPosition(wp);
    } else {
        invalidate();
    }
    // A root has no parent to switch it off, so it counts as under an active one.
    m_owner.propagateActive(np ? np->activeInHierarchy() : true);
}

int Transform::childCount() const {
    return static_cast<int>(m_owner.m_children.size());
}
Transform* Transform::child(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return &m_owner.m_children[static_cast<std::size_t>(i)]->m_transform;
}

// Matches one name per level: "a/b" looks for "b" below a child called "a". If siblings share a
// name and the rest of the path fails under one, the next is tried.
Transform* Transform::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& c : m_owner.m_children) {
        if (c->name() != first) continue;
        if (slash == std::string_view::npos) return &c->m_transform;
        if (Transform* t = c->m_transform.find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent())
        t = t->parent();
    return const_cast<Transform*>(t);
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::isChildOf(const Transform& t) const {
    for (const Transform* x = this; x; x = x->parent())
        if (x == &t) return true;
    return false;
}

int Transform::siblingIndex() const {
    const auto& v = m_owner.m_parent ? m_owner.m_parent->m_children : m_owner.m_scene->m_roots;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == &m_owner) return static_cast<int>(i);
    return -1;
}

void Transform::setSiblingIndex(int index) {
    auto& v = m_owner.m_parent ? m_owner.m_parent->m_children : m_owner.m_scene->m_roots;
    const int cur = siblingIndex();
    if (cur < 0) return;
    // The index is the final place, counted after removal. In A B C D, moving A to 2 leaves B C D
    // and inserts before D, giving B C A D.
    index = std::clamp(index, 0, static_cast<int>(v.size()) - 1);
    if (index != cur) ++s_hierarchyVersion;
    // Moved out first, so that erase() drops an empty pointer and not the object.
    auto p = std::move(v[static_cast<std::size_t>(cur)]);
    v.erase(v.begin() + cur);
    v.insert(v.begin() + index, std::move(p));
}

} // namespace booster
