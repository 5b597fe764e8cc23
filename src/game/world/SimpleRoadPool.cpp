/*
 * Extends the road ahead of the booster and destroys what falls behind it. start() links the
 * booster and builds the first stretch; after that, fixedUpdate() calls generate_Road() again
 * whenever the booster is more than one blockSize past lastPlayerZ. Blocks are appended at lastZ,
 * which only grows, and liveParts holds them until destroyOldies() removes them.
 */
#include "game/world/SimpleRoadPool.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/Master.h"
#include "game/core/PlayerMaster.h"
#include "game/world/BarrierBlockHolder.h"

#include <algorithm>

namespace booster {

BOOSTER_DEFINE_KIND(SimpleRoadPool)

namespace {
constexpr int kMaxSightBlocks = 1000;
}

void SimpleRoadPool::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "PlayerTransform", PlayerTransform);
    field(v, "lastPlayerZ", lastPlayerZ);
    field(v, "sightBlocks", sightBlocks);
    field(v, "liveParts", liveParts);
    field(v, "RoadPrefabs", RoadPrefabs);
}

void SimpleRoadPool::start() {
    Master* m = findMaster(engine());
    GameManagerMaster* gm = m ? m->gameMaster.get() : nullptr;
    PlayerMaster* p = gm ? gm->player.get() : nullptr;
    PlayerTransform = p ? p->getMainObject() : nullptr;
    if (!PlayerTransform) {
        Log::error("SimpleRoadPool: no booster to follow");
        return;
    }
    generate_Road();
}

float SimpleRoadPool::playerZ() const {
    const GameObject* g = PlayerTransform.get();
    return g ? g->transform().position().z : 0.0f;
}

void SimpleRoadPool::fixedUpdate() {
    if (!PlayerTransform) return;
    if (lastPlayerZ + blockSize < playerZ()) generate_Road();
}

void SimpleRoadPool::generate_Road() {
    // Set before the empty check, so that an empty list logs once per block length travelled and
    // not on every fixedUpdate().
    lastPlayerZ = playerZ();
    // An empty description list builds nothing rather than looping on no block.
    if (RoadPrefabs.empty()) {
        Log::error("SimpleRoadPool: RoadPrefabs is empty");
        return;
    }
    // Authored data decides the reach; a runaway value must not build without end.
    const int sight = std::min(sightBlocks, kMaxSightBlocks);
    // With blockSize 30, sight 20 and the booster at 0, the first run places blocks at 30, 60 and
    // so on up to 600.
    while (lastZ - playerZ() < blockSize * static_cast<float>(sight))
        liveParts.push_back(addBlock());
    destroyOldies();
}

GameObject* SimpleRoadPool::addBlock() {
    lastZ += blockSize;
    const int i = Random::global().intInclusive(0, static_cast<int>(RoadPrefabs.size()) - 1);
    return CreateBlock(RoadPrefabs[static_cast<std::size_t>(i)].get(), lastZ);
}

GameObject* SimpleRoadPool::CreateBlock(BarrierBlockHolder* prefab, float zOffset) {
    // A null entry leaves a gap: lastZ has already moved on, so the loop in generate_Road() still
    // ends, and destroyOldies() drops the null reference.
    if (!prefab) return nullptr;
    return prefab->createObject(&transform(), Vec3(0, 0, zOffset));
}

void SimpleRoadPool::destroyOldies() {
    const float limit = lastPlayerZ - 100;
    for (std::size_t i = 0; i < liveParts.size();) {
        GameObject* g = liveParts[i].get();
        if (!g || g->transform().position().z < limit) {
            // The next element slides into slot i, so i stays.
            liveParts.erase(liveParts.begin() + static_cast<std::ptrdiff_t>(i));
            if (g) engine().destroy(g);
        } else {
            ++i;
        }
    }
}

} // namespace booster
