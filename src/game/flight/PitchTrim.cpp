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
    const float error = (noseElevation(transform().forward()) - trimPitch) * math::kDeg2Rad;
    // Slow, it is rolling or lying on the ground: the nose settles instead of rocking.
    const float damping = glm::length(rb->velocity()) < slowSpeed ? slowDamping * w.x : 0.0f;
    rb->addTorque(Vec3((stiffness * std::sin(error) - damping) * Time::fixedDeltaTime(), 0, 0),
                  ForceMode::VelocityChange);
}

} // namespace booster
