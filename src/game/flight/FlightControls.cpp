/*
 * Flies the booster: presses become slow-motion aiming and boosts, and the motion is kept within
 * limits, measured and published. update() reads the input, or decides by itself in demo mode, and
 * leads to fire(), which applies the impulse. lateUpdate() passes the level to flightLoop(), which
 * corrects the motion, writes distance, speed and altitude and asks for a pull-back when needed.
 * onCollisionEnter() only leaves a speed for the next flightLoop(). The flag hold ties together
 * the press, the time scale and the aim line's flicker.
 */
#include "game/flight/FlightControls.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Report.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/FloatVariable.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/Master.h"
#include "game/core/PropBase.h"
#include "game/core/Upgradableproperty.h"
#include "game/core/ZepBooster.h"
#include "game/feedback/ParticlesManager.h"
#include "game/feedback/Vibration.h"
#include "game/flight/LensBump.h"
#include "game/flight/SightFade.h"
#include "game/world/BlockPoolController.h"
#include "game/world/ParkLevelManager.h"

#include <algorithm>
#include <cmath>

namespace booster {

BOOSTER_DEFINE_KIND_AS(FlightControls, "PlayerControlsTest")
BOOSTER_ROUTINE(FlightControls, flickerLine)

namespace {

constexpr float kMaxFrictionParticles = 10000;

// The unit vector, or zero for a vector too short to have a direction.
Vec3 normalizedOrZero(const Vec3& v) {
    const float m = glm::length(v);
    return m > 1e-5f ? v / m : Vec3(0, 0, 0);
}

} // namespace

void FlightControls::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "lastfire", lastfire);
    field(v, "hold", hold);
    field(v, "bulletSmooth", bulletSmooth);
    field(v, "forcePoint1", forcePoint1);
    field(v, "forcePoint2", forcePoint2);
    field(v, "strength", strength);
}

void FlightControls::awake() {
    eventDataCurrentPosition = PointerEventData(EventSystem::current());
    RaycastResultList.clear();
    RaycastResultList.reserve(32);      // the UI test reuses it without growing in flight
    m_stats.impactRatios.reserve(1024); // a long flight's hits, noted without allocating
    // The booster skin's launch and boost events play their sounds on this object, adding it a
    // source when it has none: room for that source now, so the first boost touches no heap.
    if (!getComponent<AudioSource>()) gameObject().reserveComponents(AudioSource::staticKind(), 1);
}

void FlightControls::start() {
    Master* master = findMaster(engine());
    GM = master ? master->gameMaster.get() : nullptr;
    // A player of another type leaves this null, and update() and lateUpdate() then do nothing.
    player = GM ? dynamic_cast<ZepBooster*>(GM->player.get()) : nullptr;
    rigidbody = getComponent<Rigidbody>();
    if (ZepBooster* p = player.get()) {
        currentDistance = p->findVariable("CurrentDistance");
        currentVelocity = p->findVariable("CurrentVelocity");
        currentPower = p->findVariable("CurrentBoostPower");
        MaxVelocity = p->findVariable("Idle_MaxVelocity");
        MaxSpeedCap = p->findVariable("ID_MaxSpeed");
        boostPower = p->getAttributeByName("BoosterPower");
        launchPadForce = p->getAttributeByName("BoosterLaunchPad");
    }
    lr = gameObject().getComponentInChildren<LineRenderer>(true);
    // The aim line's flicker copies its colours into these: their room is made now.
    if (const LineRenderer* line = lr.get()) m_flickerSaved = m_flickerOn = line->colorGradient;
    // The rocket skin's friction sparks are made now, not at the first slide along the ground.
    if (ZepBooster* p = player.get())
        if (auto* skin = dynamic_cast<RocketSkin*>(p->getSelectedPropOfType(RocketSkin::staticKind())))
            if (GameObject* templ = skin->FrictionParticleSystem.get())
                ParticlesManager::prewarm(engine(), templ->getComponentInChildren<ParticleSystem>(true));
    if (FloatVariable* power = currentPower.get()) strength = power->value();
    // Taking over the stored value keeps the first frame from counting as a distance drop or as
    // one huge step.
    if (currentDistance) m_lastDistance = currentDistance->value();

    // The callback captures this object, so onDestroy() registers a copy of the last report in its
    // place.
    m_reportHandle = ReportSections::of(engine()).add("flight", [this] { return report(); });
}

nlohmann::json FlightControls::report() const {
    const ZepBooster* p = player.get();
    auto val = [](const FloatVariable* v) -> nlohmann::json {
        if (v) return v->value();
        return nullptr;
    };
    return nlohmann::json{
        {"distance", val(currentDistance.get())},
        {"speedRecord", val(MaxVelocity.get())},
        {"tank", val(p ? p->CurrentTankLoad.get() : nullptr)},
        {"speed", val(currentVelocity.get())},
        {"boosts", m_stats.boosts},
        {"droppedBoosts", m_stats.droppedBoosts},
        {"failedBoosts", m_stats.failedBoosts},
        {"frictionFrames", m_stats.frictionFrames},
        {"distanceDrops", m_stats.distanceDrops},
        {"maxDistanceStep", m_stats.maxDistanceStep},
        {"maxAbsZ", m_stats.maxAbsZ},
        {"maxSpeed", m_stats.maxSpeed},
        {"maxAltitude", m_stats.maxAltitude},
        {"landedAt", m_stats.landedAt},
        {"impacts", {{"count", m_stats.impactRatios.size()}, {"medianSpeedRatio", medianImpactRatio()}}},
        {"hiddenFrames", hiddenFrames()},
        {"demo", demo()}};
}

nlohmann::json FlightControls::medianImpactRatio() const {
    // With an even count the median is the mean of the two middle values: for 0.2, 0.4, 0.6, 0.8
    // the upper one is 0.6, the largest value before it is 0.4, and the result is 0.5.
    if (m_stats.impactRatios.empty()) return nullptr;
    // A copy, because nth_element reorders what it works on and the recorded hits keep their
    // order.
    std::vector<float> r = m_stats.impactRatios;
    const std::size_t mid = r.size() / 2;
    std::nth_element(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(mid), r.end());
    if (r.size() % 2 == 1) return r[mid];
    const float upper = r[mid];
    return 0.5f * (upper + *std::max_element(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(mid)));
}

nlohmann::json FlightControls::hiddenFrames() const {
    // Negative until onDestroy() has stored a count; from then on the stored count is used instead
    // of searching the scene.
    if (m_hiddenFramesKept >= 0) return m_hiddenFramesKept;
    if (const SightFade* s = engine().findObjectOfType<SightFade>()) return s->hiddenFrames();
    return nullptr;
}

void FlightControls::onCollisionEnter(const Collision& collision) {
    // Only hits on blocks count, and only real hits: a resting contact that starts again is no impact.
    const float speed = glm::length(collision.relativeVelocity);
    if (speed < kImpactSpeed || !collision.collider) return;
    if (!collision.collider->gameObject().getComponentInParent<BlockPoolController>()) return;
    // The first hit is kept until flightLoop() has used it, so several contacts in between count
    // as one impact.
    if (m_pendingImpactSpeed <= 0) m_pendingImpactSpeed = speed;
}

void FlightControls::onDestroy() {
    // Zero means that start() never registered a report.
    if (!m_reportHandle) return;
    // The report is written after the scene is gone: keep the last state.
    if (const SightFade* s = engine().findObjectOfType<SightFade>()) m_hiddenFramesKept = s->hiddenFrames();
    // Taken after m_hiddenFramesKept is set, since report() reads it through hiddenFrames(). The
    // lambda below holds the result by value and no longer touches this object.
    nlohmann::json last = report();
    ReportSections::of(engine()).add("flight", [last] { return last; });
    m_reportHandle = 0;
}

bool FlightControls::demo() const {
    const GameManagerMaster* gm = GM.get();
    return gm && gm->modeDemo;
}

void FlightControls::update() {
    if (!GM || !player || !rigidbody) return;
    if (demo()) {
        // Gravity that is still off means the demo has not launched yet; fire() turns it on, and
        // from then on demofire() decides.
        if (!rigidbody->useGravity || demofire()) fire();
        return;
    }
    handlePress();
}

// Puts time back to full speed at once, and by clearing hold lets flickerLine() leave its loop and
// restore the line's colours.
void FlightControls::cancelAim() {
    hold = false;
    bulletSmooth = Time::time();
    Time::setTimeScale(1);
    Time::setFixedDeltaTime(kBaseFixedStep);
}

void FlightControls::handlePress() {
    const Input& input = engine().input();
    const float now = Time::time();
    const FloatAlarmingVariable* tank = player->CurrentTankLoad.get();
    // Less than one unit in the tank blocks only a new aim; one already held still reaches fire()
    // on release, where BoostUsed() decides.
    const bool enoughTank = tank && tank->value() >= 1;
    if (input.pointerDown() && enoughTank) {
        // A press over the UI is the UI's; it neither aims nor fires.
        if (!IsPointerOverUIObject()) {
            bulletSmooth = now;
            hold = true;
            startRoutine("flickerLine");
        }
    } else if (!hold) {
        Time::setTimeScale(1);
        Time::setFixedDeltaTime(kBaseFixedStep);
        return;
    } else if (input.pointerUp()) {
        // hold is cleared before fire(), so the code below returns to full speed in this same
        // frame.
        bulletSmooth = now;
        hold = false;
        fire();
    } else if (input.pointerCancelled()) {
        // The press was taken back (a system gesture, a call, the mouse leaving the window): the
        // aim ends without a boost.
        cancelAim();
        return;
    }
    if (hold) {
        // Compounds: the ramp starts from the scale the previous frame left.
        const float t = math::clamp01(2 * (now - bulletSmooth));
        // t reaches 1 half a second after the press, and 3t² - 2t³ eases the way there. At 0.25 s
        // t is 0.5 and the scale covers half of what is left to kSlowTimeScale; at t = 1 it lands
        // exactly on it.
        const float a = Time::timeScale();
        Time::setTimeScale(a + (kSlowTimeScale - a) * (3 * t * t - 2 * t * t * t));
    } else {
        // Reached after a release, or after a press on the UI with no aim held.
        Time::setTimeScale(1);
    }
    // The physics step shrinks with the time scale, so slow motion keeps the same number of steps
    // per real second and stays smooth. At a scale of 0.5 the step is half of kBaseFixedStep.
    Time::setFixedDeltaTime(Time::timeScale() * kBaseFixedStep);
}

bool FlightControls::demofire() {
    const Vec3 forward = transform().forward();
    // fire() pushes against forward, so a forward vector that points back and down gives a boost
    // ahead and up. The demo waits for that pose below a height of 30, and only while the booster
    // is not rising.
    return transform().position().y < 30 && forward.z <= 0 && forward.y <= 0 &&
           normalizedOrZero(rigidbody->velocity()).y <= 0;
}

void FlightControls::fire() {
    Rigidbody* rb = rigidbody.get();
    ZepBooster* p = player.get();
    if (!rb || !p) return;
    const float now = Time::time();

    strength = currentPower ? currentPower->value() : 0.0f;
    // Gravity is off until the first call, so this test has to come before useGravity is set
    // below. A power of 100 with a launch pad value of 1.5 launches with 150.
    if (!rb->useGravity && launchPadForce) strength *= launchPadForce->currentValue; // the launch
    GameObject* boosterObject = p->getBooster();
    burst = boosterObject ? boosterObject->getComponentInChildren<ParticleSystem>() : nullptr;
    rb->useGravity = true; // for the rest of the run, whether or not this boost goes ahead

    // Tested before BoostUsed(), so a press that comes too soon never gets as far as spending a
    // boost.
    if (lastfire + kCooldown > now) {
        ++m_stats.droppedBoosts;
        return;
    }
    const bool spent = p->BoostUsed();
    // The demo flies on even when no boost could be spent, but then without the shake and the
    // buzz.
    if (!spent && !demo()) {
        ++m_stats.failedBoosts;
        if (PropBase* skin = p->getSelectedPropOfType(BoosterSkin::staticKind()))
            skin->triggerFailAction(&gameObject(), nullptr);
        return;
    }
    if (spent) {
        // A spent boost shakes the camera a little and buzzes once.
        if (WorldCamera* cam = m_camera.get(engine())) cam->ShakeIt(0.3f, 0.05f);
        Vibration::Vibrate(Vibration::ButtonTouch3, -1);
    }

    // The push acts at the higher of the two force points, at the only one if the other is
    // missing, or at the object's own position if there is none. A push away from the centre of
    // mass also turns the body.
    GameObject* fp1 = forcePoint1.get();
    GameObject* fp2 = forcePoint2.get();
    Vec3 point = transform().position();
    if (fp1 && fp2)
        point = fp1->transform().position().y >= fp2->transform().position().y ? fp1->transform().position()
                                                                               : fp2->transform().position();
    else if (fp1 || fp2)
        point = (fp1 ? fp1 : fp2)->transform().position();
    rb->addForceAtPosition(-transform().forward() * strength, point, ForceMode::Impulse);
    ++m_stats.boosts;

    if (PropBase* skin = p->getSelectedPropOfType(BoosterSkin::staticKind()))
        skin->triggerLiveAction(&gameObject(), nullptr);

    if (ParticleSystem* flame = burst.get()) {
        // The flame grows with the upgrade: a current value of 150 over a base of 100 gives a size
        // of 1.5. A base of zero cannot be divided by, so the multiplier then stays as it was.
        const Upgradableproperty* power = boostPower.get();
        if (power && power->BaseValue != 0)
            flame->main.startSizeMultiplier = power->currentValue / power->BaseValue;
        flame->play();
    }
    // Set only for a boost that went ahead; dropped and failed ones do not restart the cooldown.
    lastfire = now;
    if (LensBump* lens = engine().findObjectOfType<LensBump>()) lens->fire(transform().position());
}

// Limits z alone; sideways and vertical speed pass through unchanged.
Vec3 FlightControls::capVelocity(Vec3 v, float min, float max) {
    if (v.z < min) v.z = min;
    if (v.z > max) v.z = max;
    return v;
}

// The result never points down, at half the size: a y of -6 becomes 3, and so does 6. flightLoop()
// uses it for a position as well as a velocity.
Vec3 FlightControls::reverseVerticalVelocity(Vec3 v) {
    return Vec3(v.x, std::fabs(v.y) * 0.5f, v.z);
}

// The same along z: both -10 and 10 become 5, so the result never points backward.
Vec3 FlightControls::revertForward(Vec3 v) {
    return Vec3(v.x, v.y, std::fabs(v.z) * 0.5f);
}

bool FlightControls::IsPointerOverUIObject() {
    const Input& input = engine().input();
    _Vector2_temp = input.touchCount() > 0 ? input.touch(0).position : input.pointerPosition();
    // The event system remembered in awake() may be missing or destroyed by now, so the current
    // one takes its place. Without any, no UI can claim the press.
    EventSystem* es = eventDataCurrentPosition.eventSystem;
    if (!es || es->destroyed()) es = EventSystem::current();
    if (!es) return false;
    eventDataCurrentPosition.eventSystem = es;
    eventDataCurrentPosition.position = _Vector2_temp;
    es->raycastAll(eventDataCurrentPosition, RaycastResultList);
    return !RaycastResultList.empty();
}

Routine FlightControls::flickerLine() {
    LineRenderer* line = lr.get();
    // A flicker still running (pressed again before it saw the release) goes on for this press.
    if (!line || m_flickering) co_return;
    m_flickering = true;
    // The destructor clears the flag on every way out, also when the routine is destroyed while it
    // waits; a flag left set would stop later presses from flickering.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_flickering};
    // The line's colours and the flicker's, copied into storage kept from press to press.
    const Gradient& saved = m_flickerSaved = line->colorGradient;
    Gradient& newColor = m_flickerOn = saved;
    // Only the first colour key turns green; a gradient without keys is left as it is.
    if (!newColor.colorKeys.empty()) newColor.colorKeys[0].color = Color(0, 1, 0, 1);
    int counter = 0;
    while (hold) {
        ++counter;
        // The line is looked up again after each wait because it may have gone in the meantime.
        // Odd counts show its own colours and even ones the green, changing every 0.05 s.
        if (LineRenderer* l = lr.get()) l->colorGradient = counter % 2 == 1 ? saved : newColor;
        co_await waitSeconds(0.05f);
    }
    // The loop may end on an even count, which would leave the line green.
    if (LineRenderer* l = lr.get()) l->colorGradient = saved;
}

void FlightControls::lateUpdate() {
    if (!GM || !player || !rigidbody) return;
    // The flight loop needs the streamed park's back wall and pull-back; without it there is none.
    if (auto* lm = dynamic_cast<ParkLevelManager*>(GM->levelManager.get())) flightLoop(*lm);
}

// The corrections come first, so the published values and the statistics see the corrected motion.
// The pull-back is asked for last, after z and pullbackTotal have been read together for the
// distance.
void FlightControls::flightLoop(ParkLevelManager& lm) {
    Rigidbody& rb = *rigidbody;
    if (m_pendingImpactSpeed > 0) {
        // The share of the closing speed that the booster still has after the hit: 30 left from a
        // hit at 40 is noted as 0.75.
        m_stats.impactRatios.push_back(glm::length(rb.velocity()) / m_pendingImpactSpeed);
        m_pendingImpactSpeed = 0;
    }
    if (demo()) rb.setVelocity(capVelocity(rb.velocity(), -5, 35));
    // Backward speed is held to 5. The upper limit of 100 has no effect here, since z is negative.
    if (rb.velocity().z < 0) rb.setVelocity(capVelocity(rb.velocity(), -5, 100));
    {
        const Vec3 pos = rb.position();
        if (pos.y < 0.5f) {
            // Lifts the booster to at least 1: a height of 0.4 becomes 0.2 + 1 = 1.2, and -2
            // becomes 1 + 1 = 2. The velocity below is turned upward at half its size, so a fall
            // at 8 bounces at 4.
            rb.setPosition(reverseVerticalVelocity(pos) + Vec3(0, 1, 0));
            rb.setVelocity(reverseVerticalVelocity(rb.velocity()));
        }
    }
    // At or behind the back wall the booster is sent forward at half its z speed.
    if (rb.position().z <= lm.BackBlockZ) rb.setVelocity(revertForward(rb.velocity()));

    // Once the run has ended, what it reached stays: a hop at rest moves neither distance nor record.
    const bool ended = player->runEnded();
    if (FloatVariable* d = currentDistance.get()) {
        // A z of 50 with a pullbackTotal of 1000 is a distance of 1050.
        const float reached = rb.position().z + lm.pullbackTotal;
        // The distance only grows here; flying backward leaves it at the furthest point reached.
        if (d->value() < reached && !ended) d->setValue(reached);
        // As this loop never lowers the value, a drop counted here was written elsewhere.
        if (d->value() < m_lastDistance) ++m_stats.distanceDrops;
        m_stats.maxDistanceStep = std::max(m_stats.maxDistanceStep, d->value() - m_lastDistance);
        m_lastDistance = d->value();
    }
    const Vec3 velocity = rb.velocity();
    const float speed = glm::length(velocity);
    if (FloatVariable* v = currentVelocity.get()) v->setValue(speed);
    if (FloatAlarmingVariable* alt = player->CurrentAlt.get()) alt->setValue(rb.position().y);
    // Read back from the variable, so the record, friction and rest checks go by the value that
    // others see.
    const float published = currentVelocity ? currentVelocity->value() : speed;
    if (FloatVariable* record = MaxVelocity.get())
        if (published > record->value() && !demo() && !ended) record->setValue(published);
    if (FloatVariable* cap = MaxSpeedCap.get())
        if (published > cap->value()) friction(velocity, published, cap->value());

    // Gravity is off before the launch, so waiting there is not rest. One frame at kRestSpeed or
    // faster starts the count again.
    if (rb.useGravity && published < kRestSpeed)
        m_restTime += Time::deltaTime();
    else
        m_restTime = 0;
    m_stats.maxSpeed = std::max(m_stats.maxSpeed, speed);
    m_stats.maxAbsZ = std::max(m_stats.maxAbsZ, std::fabs(rb.position().z));
    m_stats.maxAltitude = std::max(m_stats.maxAltitude, rb.position().y);
    // Noted once, as landedAt is negative until then. The tank has to be below one unit too,
    // because a booster at rest with more could still be boosted.
    if (m_stats.landedAt < 0 && atRest() && player->CurrentTankLoad && player->CurrentTankLoad->value() < 1)
        m_stats.landedAt = Time::time();
    if (rb.position().z > kPullBackZ) lm.pullback();
}

void FlightControls::friction(const Vec3& velocity, float speed, float cap) {
    const Vec3 direction = normalizedOrZero(velocity);
    // The slowdown is the same for any mass and does not grow with the excess speed.
    rigidbody->addForce(direction * -8.0f, ForceMode::Acceleration);
    ++m_stats.frictionFrames;
    auto* skin = dynamic_cast<RocketSkin*>(player->getSelectedPropOfType(RocketSkin::staticKind()));
    GameObject* templ = skin ? skin->FrictionParticleSystem.get() : nullptr;
    ParticleSystem* source = templ ? templ->getComponentInChildren<ParticleSystem>(true) : nullptr;
    ParticleSystem* effect = source ? ParticlesManager::GetParticleInstance(engine(), source) : nullptr;
    // Without a rocket skin or its particle template only the sparks are left out; the slowdown
    // above has already been applied.
    if (!effect) return;
    const Vec3 at = transform().position();
    effect->transform().setPosition(at);
    // Turns the effect to face back along the path; a zero direction would give lookAt() nothing
    // to aim at.
    if (direction != Vec3(0, 0, 0)) effect->transform().lookAt(at - direction);
    // Authored caps can be absurd; the count stays a sane int (the emitter's pool limits it anyway).
    const float count = (speed - cap) / 10;
    // One particle for each full 10 units above the cap: a speed of 145 over a cap of 120 gives
    // 2.5, cut to 2, and less than 10 over gives none. The limit is applied before the cast
    // because a float too large for an int has no defined result.
    effect->emit(count < kMaxFrictionParticles ? static_cast<int>(count)
                                               : static_cast<int>(kMaxFrictionParticles));
}

} // namespace booster
