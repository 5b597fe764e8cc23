#pragma once
// A CPU particle emitter. Settings are grouped in modules named as in data:
//
//   {"kind": "ParticleSystem", "main": {"duration": 1, "loop": false, "startSpeed": [2, 4]},
//    "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 20}]},
//    "shape": {"shape": "Sphere", "radius": 0.5}}
//
// Ranges ("startLifetime", "startSpeed", "startSize", "startRotation") are [min, max], picked
// uniformly per particle. Particles live in a pool of main.maxParticles made when the emitter is
// created (or when maxParticles changed and the emitter is empty); emitting never allocates, and
// particles beyond the pool are dropped. The simulation runs in the update step on the game clock.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Sprite.h"

namespace booster {

enum class SimulationSpace { Local, World };
enum class ParticleShape { Cone, Sphere, Box, Point };

struct ParticleMainModule {
    float duration = 5;
    bool loop = true;
    float startDelay = 0;
    Vec2 startLifetime{5, 5};
    Vec2 startSpeed{5, 5};
    Vec2 startSize{1, 1};
    Vec2 startRotation{0, 0}; // degrees
    Color startColor = Color::white();
    float startLifetimeMultiplier = 1;
    float startSpeedMultiplier = 1;
    float startSizeMultiplier = 1;
    float gravityModifier = 0; // times 9.81 units/s² downwards
    int maxParticles = 1000;
    bool playOnAwake = true;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    void visitFields(FieldVisitor& v);
};

struct ParticleBurst {
    float time = 0; // seconds into each cycle of the duration
    int count = 10;
    void visitFields(FieldVisitor& v) {
        field(v, "time", time);
        field(v, "count", count);
    }
};

struct ParticleEmissionModule {
    bool enabled = true;
    float rateOverTime = 10; // particles per second while playing
    float rateOverTimeMultiplier = 1;
    std::vector<ParticleBurst> bursts;
    void visitFields(FieldVisitor& v);
};

// Where particles start and which way they go, in the emitter's local space: a cone opens along +z.
struct ParticleShapeModule {
    bool enabled = true;
    ParticleShape shape = ParticleShape::Cone;
    float angle = 25; // cone half-angle, degrees
    float radius = 1; // cone base and sphere
    Vec3 boxSize{1, 1, 1};
    void visitFields(FieldVisitor& v);
};

struct ParticleColorOverLifetimeModule {
    bool enabled = false;
    Gradient color;
    void visitFields(FieldVisitor& v);
};

// Size factor from 1 at birth to endSize at death, linearly.
struct ParticleSizeOverLifetimeModule {
    bool enabled = false;
    float endSize = 0;
    void visitFields(FieldVisitor& v);
};

struct ParticleTextureSheetModule {
    bool enabled = false;
    std::vector<Ref<Sprite>> sprites;
    void setSprite(int index, Sprite* sprite);
    Sprite* getSprite(int index) const;
    int spriteCount() const { return static_cast<int>(sprites.size()); }
    void visitFields(FieldVisitor& v);
};

struct Particle {
    Vec3 position{0, 0, 0}; // in the simulation space
    Vec3 velocity{0, 0, 0};
    float age = 0;
    float lifetime = 1;
    float size = 1;
    float rotation = 0;
    Color color = Color::white();
};

class ParticleSystem : public Component {
    BOOSTER_KIND(ParticleSystem, Component)

    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    ParticleColorOverLifetimeModule colorOverLifetime;
    ParticleSizeOverLifetimeModule sizeOverLifetime;
    ParticleTextureSheetModule textureSheetAnimation;
    Ref<Material> material; // picture and colour of the particles when no sprite sheet is used
    bool additive = false;
    int randomSeed = 0; // 0: a seed from the order of creation

    void visitFields(FieldVisitor& v) override;
    void awake() override;
    void onEnable() override;
    void update() override;

    // Starts (or resumes) emitting; the duration clock restarts when the emitter was stopped.
    void play(bool withChildren = true);
    // Stops emitting; live particles run out their lives.
    void stop(bool withChildren = true);
    void pause(bool withChildren = true);
    // Removes every live particle.
    void clear(bool withChildren = true);
    // Emits `count` particles at once, playing or not (as many as the pool has room for).
    void emit(int count);
    // Advances the emitter by `dt` seconds (the update step does this with the frame's time).
    void simulate(float dt);

    // Playing from play() until stop(), or until a non-looping emitter's duration has passed and
    // its last particle died.
    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_paused; }
    bool isEmitting() const { return m_playing && !m_paused && m_emitting; }
    bool isStopped() const { return !m_playing && m_count == 0; }
    bool isAlive() const { return m_playing || m_count > 0; }
    int particleCount() const { return static_cast<int>(m_count); }
    // Room in the pool (main.maxParticles once it has been made).
    int capacity() const { return static_cast<int>(m_pool.size()); }
    float time() const { return m_time; }
    const Particle* particles() const { return m_pool.data(); }

    // Appends the live particles (in world space) as one batch.
    void fill(RenderFrame& out) const;

  private:
    template <class F> void forTree(bool withChildren, F f);
    void ensurePool();
    void emitOne();
    float random01();
    float range(const Vec2& r) { return r.x + (r.y - r.x) * random01(); }

    std::vector<Particle> m_pool;
    std::size_t m_count = 0;
    float m_time = 0;
    float m_delayLeft = 0;
    float m_emitCarry = 0;
    std::uint32_t m_rng = 0;
    bool m_playing = false;
    bool m_paused = false;
    bool m_emitting = false;
};

} // namespace booster

BOOSTER_ENUM_NAMES(booster::SimulationSpace, "Local", "World")
BOOSTER_ENUM_NAMES(booster::ParticleShape, "Cone", "Sphere", "Box", "Point")
