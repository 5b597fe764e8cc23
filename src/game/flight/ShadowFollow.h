#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace booster {

// Keeps its object (the booster's shadow) 15.5 units straight below the booster, per physics step.
class ShadowFollow : public Component {
    BOOSTER_KIND(ShadowFollow, Component)

    static constexpr float kDepth = 15.5f;

    Ref<GameObject> followObject;

    // The booster's main object, cached; found again when the cached one is gone.
    GameObject* findPlayer();
    void fixedUpdate() override;

    void visitFields(FieldVisitor& v) override;

  private:
    Ref<GameObject> player;
};

} // namespace booster
