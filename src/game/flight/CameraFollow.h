#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/world/WorldCamera.h"

namespace booster {

// The main camera's follow: along z exactly, in height with heavy smoothing (great heights
// compressed, the camera capped at MaxHeight), never sideways; plus an on-demand shake (impacts,
// boosts) and a continuous speed shake whose strength the HUD sets. Moves back with the world on
// every pull-back.
//
// Whatever the smoothing, the compression and the cap ask for, the booster's centre is kept
// between `viewBottom` and `viewTop` of the view's height (fractions from its lower edge): the
// camera rises or drops just enough, and the smoothed height follows, so a fast climb or a steep
// fall never takes the booster off the screen or behind the HUD.
//
// The follow runs per physics step, the two shakes per rendered frame; both shakes advance the one
// ShakeElapsedTime.
class CameraFollow : public Component, public WorldCamera {
    BOOSTER_KIND(CameraFollow, Component)

    float maxSmoothing = 0.025f; // share of the height difference covered per physics step
    float MaxHeight = 100;
    float viewBottom = 0; // lowest the booster's centre may sit in the view, 0..1 from the bottom
    float viewTop = 1;    // highest
    Vec3 shakeFactor{0, 0, 0};
    Vec3 SpeedShakeFactor{0, 0, 0};

    void start() override;
    void fixedUpdate() override;

    void pullBack(float amount) override;
    // y above 70 is compressed to (y - 70) / 1.5 + 70.
    static Vec3 camposclamp(Vec3 pos);
    void ShakeIt(float dur, float mag) override;
    Routine shakeit(float duration, float magnitude);
    // Strength mag / 5000 above 10, else off.
    void SpeedShake(float mag);
    Routine SpeedShakin();

    GameObject* followed() const { return transformToFollow.get(); }
    float shakeElapsedTime() const { return ShakeElapsedTime; }
    float speedShakeMagnitude() const { return speedShakinMag; }
    const Vec3& smoothedPosition() const { return positionNormal; }

    void visitFields(FieldVisitor& v) override;

    // The camera height, from `y`, that puts `target` inside the view band, for a camera at
    // (x, y, z) with this object's rotation and the Camera component's field of view.
    float heightKeepingInView(const Vec3& camera, const Vec3& target) const;

  private:
    bool findTarget();

    Ref<GameObject> transformToFollow;
    float ShakeElapsedTime = 0;
    float speedShakinMag = 0;
    Vec3 Distance{0, 0, 0};
    Vec3 temp{0, 0, 0};
    Vec3 positionNormal{0, 0, 0};
    // Distance is taken the first time the booster is found: a camera that starts before the
    // booster exists must not keep an offset from the origin.
    bool m_haveDistance = false;
};

} // namespace booster
