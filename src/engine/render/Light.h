#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/RenderFrame.h"

namespace booster {

// The scene's directional light: it shines along its object's forward axis.
class Light : public Component {
    BOOSTER_KIND(Light, Component)

    Color color{1, 0.96f, 0.84f, 1};
    float intensity = 1;

    void visitFields(FieldVisitor& v) override;
    void fill(RenderLight& out) const;
};

// Scene-wide look: ambient light, fog and the sky gradient. The first active one applies.
class RenderSettings : public Component {
    BOOSTER_KIND(RenderSettings, Component)

    Color ambientLight{0.4f, 0.42f, 0.48f, 1};
    bool fog = false;
    Color fogColor{0.5f, 0.6f, 0.7f, 1};
    float fogStartDistance = 50;
    float fogEndDistance = 300;
    bool sky = false;
    Color skyTop{0.25f, 0.5f, 0.9f, 1};
    Color skyHorizon{0.75f, 0.85f, 0.95f, 1};
    Color skyBottom{0.6f, 0.65f, 0.7f, 1};

    void visitFields(FieldVisitor& v) override;
    void fill(RenderFrame& out) const;
};

} // namespace booster
