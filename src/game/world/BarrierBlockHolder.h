#pragma once
#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

#include <vector>

namespace booster {

class GameObject;
class Transform;

// One part of a block: a template and its local pose inside the block.
struct blockData {
    Ref<GameObject> prefab;
    Vec3 position{0, 0, 0};
    Vec3 scale{1, 1, 1};
    Quat rotation{1, 0, 0, 0};

    void visitFields(FieldVisitor& v) {
        field(v, "prefab", prefab);
        field(v, "position", position);
        field(v, "scale", scale);
        field(v, "rotation", rotation);
    }
};

// A block description: the parts a barrier block is assembled from, in build order.
class BarrierBlockHolder : public Asset {
    BOOSTER_KIND(BarrierBlockHolder, Asset)

    std::vector<blockData> blocks;

    // An empty container named "<holder>-Z<z>" at the local position, the parts under it, and a
    // BlockPoolController of this holder on it.
    GameObject* createObject(Transform* parent, const Vec3& position);
    // createObject, plus a kinematic physics body without gravity on the container (blocks of the
    // level's pools; clones and road blocks get none).
    GameObject* CreateStaticObject(Transform* parent, const Vec3& position);

    void visitFields(FieldVisitor& v) override;

  private:
    GameObject* build(Transform* parent, const Vec3& position, bool withBody);
};

} // namespace booster
