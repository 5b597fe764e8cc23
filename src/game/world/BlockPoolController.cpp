#include "game/world/BlockPoolController.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "game/world/BarrierBlockHolder.h"
#include "game/world/PoolManager.h"

namespace booster {

BOOSTER_DEFINE_KIND(BlockPoolController)

void BlockPoolController::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "blockHolder", blockHolder);
    field(v, "PoolName", PoolName);
    field(v, "nowhere", nowhere);
}

PoolManager* BlockPoolController::manager() const { return poolManager.get(); }

void BlockPoolController::setManager(PoolManager* m, const std::string& name) {
    poolManager = m;
    PoolName = name;
}

void BlockPoolController::clear() { transform().setLocalPosition(nowhere); }

PoolObject* BlockPoolController::createClone() {
    BarrierBlockHolder* holder = blockHolder.get();
    if (!holder) return nullptr;
    return holder->createObject(nullptr, Vec3(0, 0, 0))->getComponent<BlockPoolController>();
}

void BlockPoolController::onDestroy() {
    if (PoolManager* pm = poolManager.get()) pm->retireObject(PoolName, this);
}

} // namespace booster
