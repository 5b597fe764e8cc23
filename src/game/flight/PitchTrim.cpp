#include "game/flight/PitchTrim.h"

#include "engine/core/KindDefine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/FlightControls.h"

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
    field(v, "gustAmplitude", gustAmplitude);
    field(v, "gustPeriod", gustPeriod);
    field(v, "aimSwing", aimSwing);
    field(v, "aimPeriod", aimPeriod);
    field(v, "aimStiffness", aimStiffness);
}

bool PitchTrim::aiming() {
    if (!m_controls) m_controls = getComponent<FlightControls>();
    const FlightControls* c = m_controls.get();
    return c && c->hold;
}

float PitchTrim::gust() const {
    if (!m_gustsDrawn || gustAmplitude == 0) return 0;
    float sum = 0;
    for (int i = 0; i < 3; ++i)
        sum += std::sin(m_gustRate[i] * m_flightClock + m_gustPhase[i]);
    return gustAmplitude * sum / 3;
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
    return target + gust();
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
    if (gustAmplitude != 0 && !m_gustsDrawn) {
        Random& rnd = Random::global();
        const float base = 6.2831853f / std::max(gustPeriod, 0.1f);
        for (int i = 0; i < 3; ++i) {
            m_gustRate[i] = base * rnd.floatInclusive(0.6f, 1.5f);
            m_gustPhase[i] = rnd.floatInclusive(0, 6.2831853f);
        }
        m_gustsDrawn = true;
    }
    m_flightClock += Time::fixedDeltaTime();
    if (aimSwing > 0 && aiming()) {
        if (!m_aiming) {
            if (!m_aimSeeded) {
                m_aimRandom.setSeed(Random::global().next());
                m_aimSeeded = true;
            }
            m_aimStart = Time::unscaledTime();
            m_aimPhase = m_aimRandom.floatInclusive(0, 6.2831853f);
        }
        m_aiming = true;
        // Steered, not pushed: the swing's own pace (per game second, the clock running slow) plus a
        // pull onto it; a positive pitch rate is a turn about -x.
        const float period = std::max(aimPeriod, 0.1f);
        const float w = 6.2831853f / period;
        const float angle = w * (Time::unscaledTime() - m_aimStart) + m_aimPhase;
        const float scale = std::max(Time::timeScale(), 1e-3f);
        const float target =
            targetPitch(transform().position().y, rb->velocity()) + aimSwing * std::sin(angle);
        const float rate = aimSwing * w * std::cos(angle) / scale;
        const float error = target - noseElevation(transform().forward());
        rb->setAngularVelocity(Vec3(-(rate + aimStiffness * error / scale) * math::kDeg2Rad, 0, 0));
        applyAeroDrag(*rb);
        return;
    }
    m_aiming = false;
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
    applyAeroDrag(*rb);
}

void PitchTrim::applyAeroDrag(Rigidbody& rb) {
    if (aeroDrag <= 0) return;
    const Vec3 velocity = rb.velocity();
    const float speed = glm::length(velocity);
    if (speed > 0) rb.addForce(velocity * (-aeroDrag * speed), ForceMode::Acceleration);
}

} // namespace booster
