#include "game/flight/PitchTrim.h"

#include "engine/core/KindDefine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

#include <cmath>

namespace booster {

BOOSTER_DEFINE_KIND(PitchTrim)

void PitchTrim::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "trimPitch", trimPitch);
    field(v, "stiffness", stiffness);
    field(v, "maxSpin", maxSpin);
    field(v, "slowSpeed", slowSpeed);
    field(v, "slowDamping", slowDamping);
    field(v, "hitTurn", hitTurn);
    field(v, "followPath", followPath);
    field(v, "pathSpeed", pathSpeed);
    field(v, "ceilingHeight", ceilingHeight);
    field(v, "ceilingSlope", ceilingSlope);
    field(v, "aeroDrag", aeroDrag);
}

float PitchTrim::targetPitch(float height, const Vec3& velocity) const {
    float target = trimPitch;
    if (followPath > 0) {
        const float along = std::hypot(velocity.y, velocity.z);
        if (along > 1e-3f) {
            const float path = std::atan2(velocity.y, velocity.z) * math::kRad2Deg;
            const float weight =
                math::clamp01(followPath) * math::clamp01(along / std::max(pathSpeed, 1e-3f));
            target += (path - target) * weight;
        }
    }
    if (height > ceilingHeight) target -= (height - ceilingHeight) * ceilingSlope;
    return target;
}

float PitchTrim::noseElevation(const Vec3& forward) {
    return std::atan2(-forward.y, -forward.z) * math::kRad2Deg;
}

Rigidbody* PitchTrim::body() {
    if (!m_body) m_body = getComponent<Rigidbody>();
    return m_body.get();
}

void PitchTrim::onCollisionEnter(const Collision&) {
    Rigidbody* rb = body();
    if (!rb || !rb->useGravity || rb->isKinematic || hitTurn <= 0) return;
    if (noseElevation(transform().forward()) >= trimPitch) return;
    // Bounced off a block or the ground with the nose low: it comes up (a turn about -x raises it).
    const Vec3 w = rb->angularVelocity();
    if (w.x > -hitTurn) rb->setAngularVelocity(Vec3(-hitTurn, w.y, w.z));
}

void PitchTrim::fixedUpdate() {
    Rigidbody* rb = body();
    if (!rb || !rb->useGravity || rb->isKinematic) return; // on the pad it stands as authored
    // A glancing hit on the tail of a light rocket can spin it wildly; it tumbles no faster than this.
    const Vec3 w = rb->angularVelocity();
    if (std::fabs(w.x) > maxSpin) rb->setAngularVelocity(Vec3(std::copysign(maxSpin, w.x), 0, 0));
    // A positive turn about +x lowers the nose; the error's sine keeps the pull smooth all the way round.
    const Vec3 velocity = rb->velocity();
    const float target = targetPitch(transform().position().y, velocity);
    const float error = (noseElevation(transform().forward()) - target) * math::kDeg2Rad;
    // Slow, it is rolling or lying on the ground: the nose settles instead of rocking.
    const float speed = glm::length(velocity);
    const float damping = speed < slowSpeed ? slowDamping * w.x : 0.0f;
    rb->addTorque(Vec3((stiffness * std::sin(error) - damping) * Time::fixedDeltaTime(), 0, 0),
                  ForceMode::VelocityChange);
    if (aeroDrag > 0 && speed > 0) rb->addForce(velocity * (-aeroDrag * speed), ForceMode::Acceleration);
}

} // namespace booster
