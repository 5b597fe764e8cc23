#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <vector>

namespace booster {

class BarrierBlockHolder;

// A plain road of single blocks streamed along z ahead of the booster, one per blockSize, each a
// random description from RoadPrefabs. Unlike the park it builds and destroys blocks (no pool) and
// knows nothing of pull-backs.
class SimpleRoadPool : public Component {
    BOOSTER_KIND(SimpleRoadPool, Component)

    Ref<GameObject> PlayerTransform; // the booster, found on the first frame
    float lastPlayerZ = 0;           // booster z at the last generation
    int sightBlocks = 20;            // block lengths the road reaches ahead
    std::vector<Ref<GameObject>> liveParts;
    std::vector<Ref<BarrierBlockHolder>> RoadPrefabs;

    void start() override;
    void fixedUpdate() override;

    void generate_Road();
    GameObject* addBlock();
    GameObject* CreateBlock(BarrierBlockHolder* prefab, float zOffset);
    // Destroys the blocks more than 100 behind the booster's z at the last generation.
    void destroyOldies();

    float blockLength() const { return blockSize; }
    float lastBlockZ() const { return lastZ; }

    void visitFields(FieldVisitor& v) override;

  private:
    float playerZ() const;
    float lastZ = 0;
    float blockSize = 30;
};

} // namespace booster
