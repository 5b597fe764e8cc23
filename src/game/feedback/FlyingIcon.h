#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace booster {

class Image;
class Sprite;
class Text;

// An icon (a UI image with a text label child) that flies once from a start to a target position,
// growing from nothing to targetScale times its size and fading out, then removes its object.
class FlyingIcon : public Component {
    BOOSTER_KIND(FlyingIcon, Component)

    bool flying = false;
    Vec3 targetPosition{0, 0, 0}; // world (screen pixels on a screen canvas)
    Vec3 startposition{0, 0, 0};
    Vec3 startscale{1, 1, 1};
    float progress = 0; // 0..1
    float time = 1;     // seconds of flight, positive
    float startTime = 0;
    float targetScale = 1;

    void visitFields(FieldVisitor& v) override;
    void start() override;
    void lateUpdate() override;

    Image* myImage() const;
    Text* text() const;

    // Starts the flight now, from startPos, showing `icon`. A flight time that is not positive
    // lands at once.
    void fly(const Vec3& targetPos, const Vec3& startPos, float time, Sprite* icon, float targetScale);
};

} // namespace booster
