#pragma once
#include "engine/core/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace booster {

class GameObject;
class Transform;

// Told that a transform's world pose may have changed (its own values or an ancestor's), so that a
// system mirroring transforms elsewhere (the physics world) follows what moved instead of asking
// every transform. Told once: the call clears the transform's listener, and the system sets it
// again when it has caught up.
class TransformListener {
  public:
    virtual void transformChanged(Transform& t) = 0;

  protected:
    ~TransformListener() = default;
};

namespace detail {
// The change counts of watched transforms (see Transform::watch), slot 0 unused.
extern std::vector<std::uint32_t>& g_watchedChanges;
// Moves on whenever any watched transform changes.
extern std::uint64_t g_watchedMoves;
} // namespace detail

// Position, rotation and scale of a game object relative to its parent. World values are cached
// and recomputed lazily; any change invalidates the object's subtree.
class Transform {
  public:
    explicit Transform(GameObject& owner) : m_owner(owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return m_owner; }

    const Vec3& localPosition() const { return m_localPosition; }
    const Quat& localRotation() const { return m_localRotation; }
    const Vec3& localScale() const { return m_localScale; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return math::eulerAngles(m_localRotation); }
    void setLocalEulerAngles(const Vec3& deg) { setLocalRotation(math::euler(deg)); }

    Vec3 position() const;
    Quat rotation() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return math::eulerAngles(rotation()); }
    void setEulerAngles(const Vec3& deg) { setRotation(math::euler(deg)); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

    // Inline while the cached matrix is fresh (it is asked for by every renderer each frame).
    const Mat4& localToWorld() const {
        if (m_dirty) updateWorld();
        return m_world;
    }
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    Vec3 transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1)); }
    Vec3 inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1)); }
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
    // Rotates by Euler degrees about the object's own axes.
    void rotate(const Vec3& eulerDeg) { setLocalRotation(m_localRotation * math::euler(eulerDeg)); }
    void lookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0, 1, 0));

    Transform* parent() const;
    // worldPositionStays: keep the world pose (local values recomputed) or keep the local values.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* child(int i) const;
    // Finds a descendant by a path of names separated by '/'.
    Transform* find(std::string_view path) const;
    Transform* root() const;
    bool isChildOf(const Transform& t) const;
    int siblingIndex() const;
    void setSiblingIndex(int i);

    // Moves on whenever this transform's world pose may have changed (its own or an ancestor's).
    // Physics compares it with the value it last synchronised.
    std::uint32_t changeCount() const { return m_changeCount; }
    // At most one listener (the physics world of this object's engine); see TransformListener.
    TransformListener* listener() const { return m_listener; }
    void setListener(TransformListener* l) { m_listener = l; }
    // Moves on whenever any object anywhere changes parent or place among its siblings: the UI
    // keeps a canvas's walk while its tree stands as it was.
    // (Also when an object or a component is taken out for good, so that what kept a pointer to it
    // by this version looks again.)
    static std::uint64_t hierarchyVersion() { return s_hierarchyVersion; }
    static void noteHierarchyChange() { ++s_hierarchyVersion; }
    // From the first call on, this transform copies its change count into a slot of one shared
    // array on every change, and this is the slot (the same for every caller, freed with the
    // transform). A system that checks hundreds of transforms for a move each frame reads their
    // counts there, one small array, instead of from each transform.
    std::uint32_t watch() const {
        if (!m_watchSlot) takeWatchSlot();
        return m_watchSlot;
    }
    // The change count of the transform watched in `slot` (equal to its changeCount()).
    static std::uint32_t watchedChange(std::uint32_t slot) { return detail::g_watchedChanges[slot]; }
    // Moves on whenever any watched transform changes: unchanged, none of them moved.
    static std::uint64_t watchedMoves() { return detail::g_watchedMoves; }

  private:
    friend class GameObject;
    friend struct TreeAccess;
    void invalidate();
    void updateWorld() const;
    void takeWatchSlot() const;
    GameObject& m_owner;
    Vec3 m_localPosition{0, 0, 0};
    Quat m_localRotation{1, 0, 0, 0};
    Vec3 m_localScale{1, 1, 1};
    mutable Mat4 m_world{1.0f};
    mutable Quat m_worldRotation{1, 0, 0, 0};
    mutable bool m_dirty = true;
    std::uint32_t m_changeCount = 0;
    TransformListener* m_listener = nullptr;
    static inline std::uint64_t s_hierarchyVersion = 0; // main thread only
    mutable std::uint32_t m_watchSlot = 0;              // 0: not watched
};

} // namespace booster
