// The physics world's pair cache must leave the pair array in the order Bullet's own cache would,
// whatever mix of adds and removals reaches it: that order decides the contact order, and so the
// last bits of every pose. Both caches get the same seeded operations and are compared after each.
#include "engine/physics/PairCache.h"

#include <btBulletCollisionCommon.h>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace booster {
namespace {

// An algorithm that writes down when its pair is cleaned.
struct Marker final : btCollisionAlgorithm {
    Marker(const btCollisionAlgorithmConstructionInfo& ci, std::vector<int>* log, int id)
        : btCollisionAlgorithm(ci), log(log), id(id) {}
    ~Marker() override { log->push_back(id); }
    void processCollision(const btCollisionObjectWrapper*, const btCollisionObjectWrapper*,
                          const btDispatcherInfo&, btManifoldResult*) override {}
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray&) override {}
    std::vector<int>* log;
    int id;
};

struct Side {
    std::unique_ptr<btHashedOverlappingPairCache> cache;
    std::vector<int> cleaned;
};

std::string order(btOverlappingPairCache& c) {
    std::string s;
    const btBroadphasePairArray& a = c.getOverlappingPairArray();
    for (int i = 0; i < a.size(); ++i)
        s += std::to_string(a[i].m_pProxy0->m_uniqueId) + "-" + std::to_string(a[i].m_pProxy1->m_uniqueId) +
             (a[i].m_algorithm ? "*" : "") + " ";
    return s;
}

TEST(PairCache, KeepsBulletsPairOrderThroughAddsAndRemovals) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    constexpr int kProxies = 40;
    std::vector<btBroadphaseProxy> proxies(kProxies);
    for (int i = 0; i < kProxies; ++i) {
        proxies[i].m_uniqueId = i + 1;
        proxies[i].m_collisionFilterGroup = -1;
        proxies[i].m_collisionFilterMask = -1;
    }
    Side bullet{std::make_unique<btHashedOverlappingPairCache>(), {}};
    Side ours{std::make_unique<PairCache>(kProxies + 1), {}};
    std::mt19937 rng(7);
    auto pick = [&] { return &proxies[std::uniform_int_distribution<int>(0, kProxies - 1)(rng)]; };
    int nextMark = 0;
    for (int step = 0; step < 4000; ++step) {
        const int op = std::uniform_int_distribution<int>(0, 9)(rng);
        btBroadphaseProxy* a = pick();
        btBroadphaseProxy* b = pick();
        if (op < 6 && a != b) {
            // Adds outnumber removals, so that proxies gather many pairs; some get algorithms.
            const bool mark = op == 0;
            const int id = nextMark++;
            for (Side* s : {&bullet, &ours}) {
                btBroadphasePair* p = s->cache->addOverlappingPair(a, b);
                if (mark && p && !p->m_algorithm) {
                    btCollisionAlgorithmConstructionInfo ci(&dispatcher, 0);
                    p->m_algorithm = new (dispatcher.allocateCollisionAlgorithm(sizeof(Marker)))
                        Marker(ci, &s->cleaned, id);
                }
            }
        } else if (op < 7 && a != b) {
            for (Side* s : {&bullet, &ours})
                s->cache->removeOverlappingPair(a, b, &dispatcher);
        } else if (op < 9) {
            for (Side* s : {&bullet, &ours})
                s->cache->removeOverlappingPairsContainingProxy(a, &dispatcher);
        } else {
            for (Side* s : {&bullet, &ours})
                s->cache->cleanProxyFromPairs(a, &dispatcher);
        }
        ASSERT_EQ(order(*ours.cache), order(*bullet.cache)) << "after step " << step << ", operation " << op;
        ASSERT_EQ(ours.cleaned, bullet.cleaned) << "after step " << step << ", operation " << op;
        for (int i = 0; i < kProxies; ++i) {
            btBroadphasePair* found = ours.cache->findPair(&proxies[i], &proxies[(i + 1) % kProxies]);
            ASSERT_EQ(found != nullptr,
                      bullet.cache->findPair(&proxies[i], &proxies[(i + 1) % kProxies]) != nullptr);
        }
    }
    EXPECT_GT(bullet.cleaned.size(), 50u); // the run did clean and remove marked pairs
    for (Side* s : {&bullet, &ours})
        for (int i = 0; i < kProxies; ++i)
            s->cache->removeOverlappingPairsContainingProxy(&proxies[i], &dispatcher);
}

} // namespace
} // namespace booster
