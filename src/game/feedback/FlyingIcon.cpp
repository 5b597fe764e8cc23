/*
 * Moves, scales and fades an icon from one progress value, worked out again in lateUpdate from the
 * game time since fly(). start() stores the scale that later sizes are multiplied from, and
 * reaching progress 1 destroys the object, so an instance serves one flight.
 */
#include "game/feedback/FlyingIcon.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace booster {

BOOSTER_DEFINE_KIND(FlyingIcon)

void FlyingIcon::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "flying", flying);
    field(v, "targetPosition", targetPosition);
    field(v, "startposition", startposition);
    field(v, "startscale", startscale);
    field(v, "progress", progress);
    field(v, "time", time);
    field(v, "startTime", startTime);
    field(v, "targetScale", targetScale);
}

Image* FlyingIcon::myImage() const {
    return getComponent<Image>();
}

Text* FlyingIcon::text() const {
    // The search starts at the children, so a Text on the icon's own object is not taken; the
    // first one found wins.
    for (const auto& child : gameObject().children())
        if (Text* t = child->getComponentInChildren<Text>(true)) return t;
    return nullptr;
}

void FlyingIcon::start() {
    startscale = transform().localScale();
}

void FlyingIcon::fly(const Vec3& targetPos, const Vec3& startPos, float flightTime, Sprite* icon,
                     float scale) {
    targetPosition = targetPos;
    startposition = startPos;
    time = flightTime;
    targetScale = scale;
    if (Image* img = myImage()) img->sprite = icon;
    flying = true;
    startTime = Time::time();
    transform().setPosition(startPos);
}

void FlyingIcon::lateUpdate() {
    if (flying) {
        // The inner max keeps the upper bound from falling below 0, which std::clamp needs; the
        // clamp keeps a late frame from overshooting the target.
        const float elapsed = std::clamp(Time::time() - startTime, 0.0f, std::max(time, 0.0f));
        progress = time > 0 ? elapsed / time : 1.0f;
        transform().setPosition(startposition + (targetPosition - startposition) * progress);
        // A quarter of the way with targetScale 2, the icon has half its starting scale and an
        // alpha of 0.75.
        transform().setLocalScale(startscale * (progress * targetScale));
        if (Image* img = myImage()) {
            img->color.a = 1 - progress;
            if (Text* t = text()) t->color = Color{img->color.r, img->color.g, img->color.b, 1 - progress};
        }
    }
    if (progress >= 1) engine().destroy(&gameObject());
}

} // namespace booster
