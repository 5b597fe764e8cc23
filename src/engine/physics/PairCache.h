#pragma once
// The physics world's pair cache (PhysicsPairs.cpp). Used by the world's Bullet objects
// (PhysicsInternal.h); on its own here so that its test can drive it beside Bullet's.
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace booster {

// Bullet's hashed pair cache, which also threads each proxy's pairs on a list of its own. Bullet's
// cache finds a proxy's pairs by walking every pair in the world, and does so each time an object
// leaves or changes shape: at a scene load, where hundreds of pooled objects are built on one spot
// and all overlap, that walk was most of the load. Here those operations visit the proxy's own
// pairs only, in the order the walk would meet them, and remove them the way the walk would (each
// removal moves the last pair into the hole), so the pair array, the algorithms and the manifolds
// end up exactly as Bullet's own cache leaves them.
class PairCache final : public btHashedOverlappingPairCache {
  public:
    explicit PairCache(int proxies);
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* d) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* d) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* d) override;

  private:
    // Pair k sits on two lists, its first proxy's as node 2k and its second's as node 2k + 1.
    static constexpr int kNone = -1;
    int& head(const btBroadphasePair& p, int side);
    void link(int k);
    void unlink(int k);
    void moveLinks(int from, int to);
    // The indices of the proxy's pairs, ascending, into m_found.
    void findPairsOf(const btBroadphaseProxy* proxy);
    // Bullet's arrays: their storage comes from the same recycled blocks as the pair array's.
    btAlignedObjectArray<int> m_next, m_prev; // by node
    btAlignedObjectArray<int> m_heads;        // by proxy id: its first node
    btAlignedObjectArray<int> m_found;
};

} // namespace booster
