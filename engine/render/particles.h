// Effects simulated on the CPU and drawn as camera-facing quads: bursts (confetti on a win, blood,
// sparks, a muzzle flash, cash), steady emitters (smoke) and ribbons behind moving things. They run
// on game time, so a paused game (time scale 0) freezes them, and each system draws from its own
// random source seeded from the run's at Play, so one seed replays the same effects.
#pragma once
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/object.h"
#include "core/random.h"
#include "core/ref.h"
#include "render/mat4.h"
#include "render/material.h"

namespace eng {

struct FloatRange {
    float min = 0, max = 0;
    float Pick(Random& rng) const { return rng.Range(min, max); }
};

enum class ParticleShape { Sphere, Hemisphere, Cone, Box };
// Where live particles stay: with the emitter (Local), where they were born (World), or with
// another object (Custom, e.g. a moving platform).
enum class SimulationSpace { Local, World, Custom };
// Billboard: faces the camera. Stretched: drawn along its velocity (sparks). Oriented: turned by
// its own 3D rotation, so it flips and shows its edge as it tumbles (confetti, notes).
enum class ParticleRenderMode { Billboard, Stretched, Oriented };
enum class ParticlePreset { Dust, Blood, Confetti, Sparks, Muzzle, Smoke, Cash };

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int minCount = 10, maxCount = 10;
};

struct Particle {
    Vec3 position, velocity;          // in the simulation space; metres, metres per second
    Vec3 rotation, angularVelocity;   // degrees, degrees per second
    Color startColor, endColor;
    float size = 0, age = 0, lifetime = 1;  // metres; seconds
};

class ParticleSystem : public Behaviour<ParticleSystem> {
public:
    static constexpr const char* kTypeName = "ParticleSystem";

    // Main.
    float duration = 1;          // seconds of one emission cycle
    bool loop = true;
    bool playOnAwake = true;     // plays whenever the object switches on
    FloatRange startLifetime{1, 1};  // seconds
    FloatRange startSpeed{2, 2};     // metres per second
    FloatRange startSize{0.2f, 0.2f};  // metres
    Color startColor;
    Color endColor{1, 1, 1, 0};  // colour over life goes from start to this
    // When not empty, each particle takes one of these as its start colour and keeps it, fading to
    // endColor's alpha (multi-coloured confetti).
    std::vector<Color> palette;
    float gravityModifier = 0;   // 1 = falls like a stone
    float drag = 0;              // speed lost per second, as a fraction (0..20)
    float endSizeScale = 1;      // size at the end of life, relative to the start
    float fadeOut = 0;           // last part of the life (0..1) over which alpha goes to 0
    int maxParticles = 1000;
    // Random start angles per axis (degrees), and tumbling up to this many degrees per second per
    // axis. Without startRotation3D only z turns (about the view direction).
    bool startRotation3D = false;
    Vec3 startRotationMin, startRotationMax;
    Vec3 angularVelocity;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    Ref<Object> customSpace;

    // Emission.
    float rateOverTime = 10;     // particles per second while emitting
    std::vector<ParticleBurst> bursts;

    // Shape, in the emitter's local space. Cone and hemisphere open along shapeDirection.
    ParticleShape shape = ParticleShape::Cone;
    float radius = 0.2f;         // metres (sphere, hemisphere, cone base)
    float angle = 25;            // cone half angle, degrees
    Vec3 boxSize{1, 1, 1};       // metres
    Vec3 shapeDirection{0, 1, 0};

    // Look.
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    float lengthScale = 0.05f;   // stretched: extra length in metres per metre-per-second of speed
    float aspect = 1;            // quad width over height
    Material material;           // drawn unlit; additive for glows
    int sortingOrder = 0;

    ParticleSystem();
    // Replaces every setting with the preset's; fields set after it refine the look.
    void ApplyPreset(ParticlePreset preset);
    static bool PresetFromName(const std::string& name, ParticlePreset& out);

    // Starts a new cycle (reseeding from the run's random source); does nothing while emitting.
    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop();
    // Removes every live particle.
    void Clear();
    // Spawns `count` particles now, playing or not.
    void Emit(int count);
    // Playing: emitting, or a finished cycle whose particles still live (until they die).
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    // Advances by `dt` seconds; Update calls it with the game's frame time.
    void Simulate(float dt);
    float Time() const { return time_; }  // seconds into the current cycle
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Simulation space to world; the current pose of the emitter or the custom object.
    Mat4 SimulationToWorld() const;
    // The colour and size of `p` at its current age.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    void Serialize(Archive& a) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Spawn(const Mat4& emitterToSim);
    std::vector<Particle> particles_;
    std::vector<uint8_t> burstFired_;
    Random rng_;
    float time_ = 0;
    float emitCarry_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
};

struct TrailPoint {
    Vec3 position;  // world
    double time;    // game time it was recorded
};

class TrailRenderer : public Behaviour<TrailRenderer> {
public:
    static constexpr const char* kTypeName = "TrailRenderer";
    float time = 0.5f;             // seconds each point lives
    float startWidth = 0.3f;       // metres at the head
    float endWidth = 0;            // metres at the tail
    Color startColor{1, 1, 1, 0.8f};
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;  // metres moved before a new point
    bool emitting = true;
    Material material;             // drawn unlit and double-sided
    int sortingOrder = 0;

    TrailRenderer();
    void Clear() { points_.clear(); }
    int PointCount() const { return static_cast<int>(points_.size()); }
    const std::vector<TrailPoint>& Points() const { return points_; }

    void Serialize(Archive& a) override;
    void LateUpdate() override;
    void OnDisable() override { Clear(); }

private:
    std::vector<TrailPoint> points_;
};

}  // namespace eng
