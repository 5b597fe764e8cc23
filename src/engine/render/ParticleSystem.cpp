/*
 * Emits, moves and draws particles kept in a fixed-size pool whose first m_count entries are
 * alive. Each update() scales the frame time and passes it to simulate(), which emits by rate and
 * by bursts, then ages and moves what is alive; fill() copies the result into the frame as one
 * batch. play(), stop() and pause() only change the emitter's state, so particles already out live
 * on until their lifetime ends or clear() drops them.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace booster {

BOOSTER_DEFINE_KIND(ParticleSystem)

namespace {
constexpr int kMaxPool = 100000; // bad data must not ask for gigabytes
// The seeds an engine hands to emitters without one of their own, in the order they wake.
struct EmitterSeeds {
    std::uint32_t counter = 0x9e3779b9u;
};
} // namespace

void ParticleMainModule::visitFields(FieldVisitor& v) {
    field(v, "duration", duration);
    field(v, "loop", loop);
    field(v, "startDelay", startDelay);
    field(v, "startLifetime", startLifetime);
    field(v, "startSpeed", startSpeed);
    field(v, "startSize", startSize);
    field(v, "startRotation", startRotation);
    field(v, "startColor", startColor);
    field(v, "startLifetimeMultiplier", startLifetimeMultiplier);
    field(v, "startSpeedMultiplier", startSpeedMultiplier);
    field(v, "startSizeMultiplier", startSizeMultiplier);
    field(v, "gravityModifier", gravityModifier);
    field(v, "maxParticles", maxParticles);
    field(v, "playOnAwake", playOnAwake);
    field(v, "simulationSpace", simulationSpace);
    field(v, "simulationSpeed", simulationSpeed);
    field(v, "useUnscaledTime", useUnscaledTime);
}

void ParticleEmissionModule::visitFields(FieldVisitor& v) {
    field(v, "enabled", enabled);
    field(v, "rateOverTime", rateOverTime);
    field(v, "rateOverTimeMultiplier", rateOverTimeMultiplier);
    field(v, "bursts", bursts);
}

void ParticleShapeModule::visitFields(FieldVisitor& v) {
    field(v, "enabled", enabled);
    field(v, "shape", shape);
    field(v, "angle", angle);
    field(v, "radius", radius);
    field(v, "boxSize", boxSize);
}

void ParticleColorOverLifetimeModule::visitFields(FieldVisitor& v) {
    field(v, "enabled", enabled);
    field(v, "color", color);
}

void ParticleSizeOverLifetimeModule::visitFields(FieldVisitor& v) {
    field(v, "enabled", enabled);
    field(v, "endSize", endSize);
}

// Grows the list as needed, up to 64 entries; other indices are ignored.
void ParticleTextureSheetModule::setSprite(int index, Sprite* sprite) {
    if (index < 0 || index > 63) return;
    if (static_cast<std::size_t>(index) >= sprites.size())
        sprites.resize(static_cast<std::size_t>(index) + 1);
    sprites[static_cast<std::size_t>(index)] = sprite;
}

Sprite* ParticleTextureSheetModule::getSprite(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= sprites.size()) return nullptr;
    return sprites[static_cast<std::size_t>(index)].get();
}

void ParticleTextureSheetModule::visitFields(FieldVisitor& v) {
    field(v, "enabled", enabled);
    field(v, "sprites", sprites);
}

void ParticleSystem::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "main", main);
    field(v, "emission", emission);
    field(v, "shape", shape);
    field(v, "colorOverLifetime", colorOverLifetime);
    field(v, "sizeOverLifetime", sizeOverLifetime);
    field(v, "textureSheetAnimation", textureSheetAnimation);
    field(v, "material", material);
    field(v, "additive", additive);
    field(v, "randomSeed", randomSeed);
}

void ParticleSystem::awake() {
    // A non-zero randomSeed repeats the same stream on every run. Otherwise the engine's shared
    // counter is advanced, so the seed depends on the order in which emitters wake.
    m_rng = randomSeed != 0 ? static_cast<std::uint32_t>(randomSeed)
                            : (engine().runState<EmitterSeeds>().counter += 0x6d2b79f5u);
    // Zero would stay zero through every xorshift step, making each random number 0.
    if (m_rng == 0) m_rng = 1;
    ensurePool();
}

void ParticleSystem::onEnable() {
    // Checking m_playing keeps a paused emitter paused when it is enabled again, as play() would
    // resume it. Children are left to their own onEnable().
    if (main.playOnAwake && !m_playing) play(false);
}

void ParticleSystem::ensurePool() {
    const std::size_t want = static_cast<std::size_t>(std::clamp(main.maxParticles, 0, kMaxPool));
    // Resizing waits until nothing is alive, since shrinking could cut off live particles. A
    // changed maxParticles therefore takes effect at a later call that finds the pool idle.
    if (m_pool.size() != want && m_count == 0) {
        m_pool.resize(want);
        m_pool.shrink_to_fit();
    }
}

float ParticleSystem::random01() {
    // xorshift32: the emitters' own stream, so effects never shift the game's random sequence.
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    // The top 24 bits fit a float exactly, and the largest result is 16777215 / 16777216, so 1 is
    // never returned.
    return static_cast<float>(m_rng >> 8) * (1.0f / 16777216.0f);
}

// Applies f to this emitter first, then, if asked, to those on objects below it. Other emitters on
// this same object are not visited. f must leave the hierarchy and component lists alone, as they
// are being iterated.
template <class F> void ParticleSystem::forTree(bool withChildren, F f) {
    f(*this);
    if (!withChildren) return;
    // Every emitter below this object, depth first.
    struct Walk {
        static void go(Transform& t, F& f) {
            for (int i = 0; i < t.childCount(); ++i) {
                Transform* c = t.child(i);
                for (const auto& comp : c->gameObject().components())
                    if (auto* ps = dynamic_cast<ParticleSystem*>(comp.get()); ps && !ps->destroyed()) f(*ps);
                go(*c, f);
            }
        }
    };
    Walk::go(transform(), f);
}

void ParticleSystem::play(bool withChildren) {
    forTree(withChildren, [](ParticleSystem& ps) {
        // Resuming clears just the flag, so the clock, the emission carry and any remaining delay
        // continue where they were.
        if (ps.m_paused) {
            ps.m_paused = false;
            return;
        }
        // Playing a running emitter changes nothing; it does not restart the cycle.
        if (ps.m_playing) return;
        ps.ensurePool();
        ps.m_playing = true;
        ps.m_emitting = true;
        ps.m_time = 0;
        ps.m_emitCarry = 0;
        ps.m_delayLeft = std::max(0.0f, ps.main.startDelay);
    });
}

void ParticleSystem::stop(bool withChildren) {
    forTree(withChildren, [](ParticleSystem& ps) {
        ps.m_playing = false;
        ps.m_paused = false;
        ps.m_emitting = false;
    });
}

void ParticleSystem::pause(bool withChildren) {
    // Pausing holds back the emission clock only; simulate() keeps moving the live particles.
    forTree(withChildren, [](ParticleSystem& ps) {
        if (ps.m_playing) ps.m_paused = true;
    });
}

void ParticleSystem::clear(bool withChildren) {
    // The pool keeps its memory and the emitter its state, so a playing emitter goes on producing.
    forTree(withChildren, [](ParticleSystem& ps) { ps.m_count = 0; });
}

// Works whether or not the emitter is playing. Once the pool is full the remaining particles are
// dropped, and a negative count emits nothing.
void ParticleSystem::emit(int count) {
    if (m_pool.empty()) ensurePool();
    for (int i = 0; i < count && m_count < m_pool.size(); ++i)
        emitOne();
}

// Requires a free slot, which emit() checks. The slot may still hold a dead particle's values, so
// they are all set afresh below.
void ParticleSystem::emitOne() {
    Particle& p = m_pool[m_count++];
    Vec3 pos(0), dir(0, 0, 1);
    if (shape.enabled) {
        switch (shape.shape) {
        case ParticleShape::Cone: {
            const float a = random01() * 2 * math::kPi;
            // The square root spreads starts evenly over the disc: a draw of 0.25 gives half the
            // radius, which encloses a quarter of the area.
            const float r = shape.radius * std::sqrt(random01());
            pos = Vec3(std::cos(a) * r, std::sin(a) * r, 0);
            // The direction leans out in proportion to how far from the axis the particle starts.
            const float lean = std::tan(std::clamp(shape.angle, 0.0f, 89.0f) * math::kDeg2Rad) *
                               (shape.radius > 0 ? r / shape.radius : random01());
            // With an angle of 30 degrees, a start at half the radius leans by tan 30 * 0.5 =
            // 0.289, about 16 degrees, and one on the rim by the full 30. The clamp to 89 keeps
            // the tangent finite.
            dir = glm::normalize(Vec3(std::cos(a) * lean, std::sin(a) * lean, 1));
            break;
        }
        case ParticleShape::Sphere: {
            // Drawing z evenly covers the sphere's surface evenly; drawing an angle from the pole
            // would crowd the poles.
            const float z = random01() * 2 - 1, a = random01() * 2 * math::kPi;
            const float s = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = Vec3(s * std::cos(a), s * std::sin(a), z);
            // The cube root does the same for the volume: a draw of 0.125 gives half the radius,
            // which holds an eighth of it.
            pos = dir * (shape.radius * std::cbrt(random01()));
            break;
        }
        case ParticleShape::Box:
            pos = Vec3(random01() - 0.5f, random01() - 0.5f, random01() - 0.5f) * shape.boxSize;
            break;
        case ParticleShape::Point:
            break;
        }
    }
    const float speed = range(main.startSpeed) * main.startSpeedMultiplier;
    p.velocity = dir * speed;
    p.position = pos;
    // World particles are placed once at birth and stay behind when the emitter moves. Local ones
    // stay in the emitter's space and follow it through fill(). Velocity is only rotated, so the
    // object's scale does not alter speed.
    if (main.simulationSpace == SimulationSpace::World) {
        p.position = transform().transformPoint(pos);
        p.velocity = transform().rotation() * p.velocity;
    }
    p.age = 0;
    // The lower limit keeps fill() from dividing by zero in age / lifetime.
    p.lifetime = std::max(1e-3f, range(main.startLifetime) * main.startLifetimeMultiplier);
    p.size = range(main.startSize) * main.startSizeMultiplier;
    p.rotation = range(main.startRotation);
    p.color = main.startColor;
}

void ParticleSystem::update() {
    const float dt = main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // A non-finite speed counts as 1. Zero freezes the effect, because simulate() returns for a
    // step of 0.
    const float speed =
        std::isfinite(main.simulationSpeed) ? std::clamp(main.simulationSpeed, 0.0f, 100.0f) : 1.0f;
    simulate(dt * speed);
}

void ParticleSystem::simulate(float dt) {
    // Written as !(dt > 0) so that NaN is rejected too.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    if (m_playing && !m_paused) {
        float run = dt;
        if (m_delayLeft > 0) {
            // The delay uses up part of the step: with 0.04 left and a step of 0.1, emission runs
            // for 0.06. Live particles below still get the whole step.
            const float used = std::min(m_delayLeft, run);
            m_delayLeft -= used;
            run -= used;
        }
        if (run > 0 && m_emitting) {
            const float duration = std::max(1e-3f, main.duration);
            float before = m_time;
            float after = m_time + run;
            if (emission.enabled) {
                const float rate = emission.rateOverTime * emission.rateOverTimeMultiplier;
                // Fractions carry over between steps. A rate of 25 with steps of 0.05 adds 1.25
                // each time, so four steps emit 1, 1, 1 and 2.
                m_emitCarry += (std::isfinite(rate) ? std::clamp(rate, 0.0f, 1e6f) : 0.0f) * run;
                const float whole = std::floor(m_emitCarry);
                m_emitCarry -= whole;
                emit(static_cast<int>(whole));
            }
            // A step spanning absurdly many cycles (a tiny duration, a huge simulation speed) skips
            // to where it ends instead of looping through every cycle.
            if (main.loop && after / duration > 64) {
                after = std::fmod(after, duration);
                before = 0;
            }
            // Bursts in [before, after), over as many cycles as this step spans.
            while (true) {
                // With a duration of 2, a step from 1.9 to 2.2 covers [1.9, 2), then wraps to [0,
                // 0.2). The half-open range fires a burst on a boundary once, and a burst at or
                // past the duration never fires.
                const float end = std::min(after, duration);
                if (emission.enabled)
                    for (const ParticleBurst& b : emission.bursts)
                        if (b.time >= before && b.time < end) emit(b.count);
                if (after < duration) break;
                // A one-shot stops emitting here but still counts as playing until its last
                // particle dies.
                if (!main.loop) {
                    m_emitting = false;
                    after = duration;
                    break;
                }
                after -= duration;
                before = 0;
            }
            m_time = after;
        }
    }
    // Live particles age and move whether or not the emitter plays.
    const Vec3 gravity(0, -9.81f * main.gravityModifier, 0);
    for (std::size_t i = 0; i < m_count;) {
        Particle& p = m_pool[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last live particle fills the gap, so removal is cheap but order is not kept. i
            // stays put because the moved particle has not been stepped yet.
            p = m_pool[--m_count];
            continue;
        }
        // Velocity changes first, so this step's movement already includes its gravity.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (m_playing && !m_emitting && !main.loop && m_count == 0) m_playing = false;
}

void ParticleSystem::fill(RenderFrame& out) const {
    if (m_count == 0) return;
    ParticleBatch batch;
    // The batch names a contiguous range of the frame's particles, so exactly m_count must be
    // appended before anything else adds to that list.
    batch.first = static_cast<std::uint32_t>(out.particles.size());
    batch.count = static_cast<std::uint32_t>(m_count);
    batch.additive = additive;
    Color tint = Color::white();
    // A sheet sprite takes precedence over the material, and the material's colour is then not
    // applied either.
    Sprite* sprite = textureSheetAnimation.enabled ? textureSheetAnimation.getSprite(0) : nullptr;
    if (sprite) {
        batch.texture = sprite->texture();
        batch.uvRect = sprite->uvRect();
    } else if (const Material* m = material.get()) {
        tint = m->color;
        if (Sprite* s = m->texture.get()) {
            batch.texture = s->texture();
            batch.uvRect = s->uvRect();
        }
    }
    const bool local = main.simulationSpace == SimulationSpace::Local;
    const Mat4& world = transform().localToWorld();
    for (std::size_t i = 0; i < m_count; ++i) {
        const Particle& p = m_pool[i];
        // simulate() removes particles that reach their lifetime, so t stays below 1 here.
        const float t = p.age / p.lifetime;
        RenderParticle r;
        r.position = local ? Vec3(world * Vec4(p.position, 1)) : p.position;
        // Scales linearly from 1 at birth towards endSize: an endSize of 0 gives half the size at
        // t = 0.5.
        r.size = p.size * (sizeOverLifetime.enabled ? 1 + (sizeOverLifetime.endSize - 1) * t : 1.0f);
        Color c = p.color;
        if (colorOverLifetime.enabled) {
            const Color g = colorOverLifetime.color.evaluate(t);
            c = {c.r * g.r, c.g * g.g, c.b * g.b, c.a * g.a};
        }
        r.color = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        r.rotation = p.rotation;
        out.particles.push_back(r);
    }
    out.particleBatches.push_back(batch);
}

// Callable from data (UI callbacks, event wiring); play, stop and clear take "with children".
BOOSTER_METHOD(ParticleSystem, play)
BOOSTER_METHOD(ParticleSystem, stop)
BOOSTER_METHOD(ParticleSystem, clear)
BOOSTER_METHOD(ParticleSystem, emit)

} // namespace booster
