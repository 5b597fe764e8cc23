// The pair cache that knows each proxy's pairs (PairCache.h).
#include "engine/physics/PairCache.h"

#include <algorithm>

namespace booster {

PairCache::PairCache(int proxies) {
    m_heads.resize(proxies, kNone);
}

int& PairCache::head(const btBroadphasePair& p, int side) {
    const int id = (side ? p.m_pProxy1 : p.m_pProxy0)->m_uniqueId;
    if (id >= m_heads.size()) m_heads.resize(id + 1, kNone);
    return m_heads[id];
}

void PairCache::link(int k) {
    const btBroadphasePair& p = getOverlappingPairArray()[k];
    for (int side = 0; side < 2; ++side) {
        const int node = 2 * k + side;
        int& first = head(p, side);
        m_next[node] = first;
        m_prev[node] = kNone;
        if (first != kNone) m_prev[first] = node;
        first = node;
    }
}

void PairCache::unlink(int k) {
    const btBroadphasePair& p = getOverlappingPairArray()[k];
    for (int side = 0; side < 2; ++side) {
        const int node = 2 * k + side;
        if (m_prev[node] != kNone)
            m_next[m_prev[node]] = m_next[node];
        else
            head(p, side) = m_next[node];
        if (m_next[node] != kNone) m_prev[m_next[node]] = m_prev[node];
    }
}

// Pair `from` now sits at index `to` (the array moved it there): its nodes follow.
void PairCache::moveLinks(int from, int to) {
    const btBroadphasePair& p = getOverlappingPairArray()[to];
    for (int side = 0; side < 2; ++side) {
        const int a = 2 * from + side, b = 2 * to + side;
        m_next[b] = m_next[a];
        m_prev[b] = m_prev[a];
        if (m_prev[b] != kNone)
            m_next[m_prev[b]] = b;
        else
            head(p, side) = b;
        if (m_next[b] != kNone) m_prev[m_next[b]] = b;
    }
}

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* p = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    if (getNumOverlappingPairs() > before) {
        if (m_next.size() < 2 * getOverlappingPairArray().capacity()) {
            m_next.resize(2 * getOverlappingPairArray().capacity(), kNone);
            m_prev.resize(2 * getOverlappingPairArray().capacity(), kNone);
        }
        link(before);
    }
    return p;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* d) {
    const btBroadphasePair* p = findPair(a, b);
    if (!p) return nullptr;
    const int k = int(p - &getOverlappingPairArray()[0]);
    const int last = getNumOverlappingPairs() - 1;
    unlink(k);
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(a, b, d);
    if (k != last) moveLinks(last, k);
    return info;
}

void PairCache::findPairsOf(const btBroadphaseProxy* proxy) {
    m_found.resize(0);
    if (proxy->m_uniqueId >= m_heads.size()) return;
    for (int node = m_heads[proxy->m_uniqueId]; node != kNone; node = m_next[node])
        m_found.push_back(node / 2);
    if (m_found.size() > 1) std::sort(&m_found[0], &m_found[0] + m_found.size());
}

// Bullet walks the array from the front and removes each pair of the proxy it meets, the last
// pair taking its place (and being looked at next). So it always removes the lowest-placed pair of
// the proxy; the last pair, when it is one of them, is the highest of those found.
void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* d) {
    findPairsOf(proxy);
    int lo = 0, hi = m_found.size();
    while (lo < hi) {
        const int k = m_found[lo];
        const int last = getNumOverlappingPairs() - 1;
        btBroadphasePair& p = getOverlappingPairArray()[k];
        removeOverlappingPair(p.m_pProxy0, p.m_pProxy1, d);
        if (k != last && m_found[hi - 1] == last)
            --hi; // it moved to k, which is now the lowest again
        else
            ++lo;
    }
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* d) {
    findPairsOf(proxy);
    for (int i = 0; i < m_found.size(); ++i)
        cleanOverlappingPair(getOverlappingPairArray()[m_found[i]], d);
}

} // namespace booster
