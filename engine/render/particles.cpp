/*
 * Simulates particle effects on the CPU and records the points of trails; drawing happens
 * elsewhere. Update() passes the frame time to Simulate(), which first ages and moves the living
 * particles, then counts what bursts and the steady rate owe and has Emit() place them through
 * Spawn(). Particles are kept in simulation space, which SimulationToWorld() maps to the world.
 * Play() resets the clock and the burst flags before emission starts, and Stop() ends emission but
 * leaves living particles to finish. Colour and size are not stored per frame but derived from age
 * by ColorOf() and SizeOf().
 */
#include "render/particles.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "render/render_assets.h"
#include "time/clock.h"

namespace eng {

namespace {

constexpr float kGravity = 9.81f;

// An even height plus an even angle spreads directions evenly over the sphere, without crowding at
// the poles. A z of 0.6 gives a circle of radius 0.8; the max keeps rounding from sending a
// negative number to sqrt.
Vec3 RandomUnit(Random& rng) {
    float z = rng.Range(-1.0f, 1.0f);
    float phi = rng.Range(0.0f, 2 * kPi);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

// Gives two unit vectors at right angles to `axis`, which must itself have unit length. An axis
// close to vertical is crossed with right instead of up, as the product of near-parallel vectors
// shrinks towards zero.
void Basis(Vec3 axis, Vec3& u, Vec3& v) {
    Vec3 ref = std::fabs(axis.y) < 0.9f ? Vec3::Up() : Vec3::Right();
    u = Cross(axis, ref).Normalized();
    v = Cross(axis, u);
}

Vec3 RangeVec(Random& rng, Vec3 lo, Vec3 hi) { return {rng.Range(lo.x, hi.x), rng.Range(lo.y, hi.y), rng.Range(lo.z, hi.z)}; }

// Content gives ranges as one number or [min, max], and enums by name.
// A particle count: a whole number from 0 to a million.
bool Count(const Json& j, int& out) {
    if (!j.is_number_integer()) return false;
    // Read as 64 bits so that a huge number fails the range test instead of wrapping into it.
    // `out` changes only on success.
    long long n = j.get<long long>();
    if (n < 0 || n > 1'000'000) return false;
    out = static_cast<int>(n);
    return true;
}

// A single number sets both ends. An absent key or a wrong value leaves the range as it was, so a
// preset's value or a default survives.
void ReadRange(Archive& a, const char* name, FloatRange& r) {
    const Json* it = a.Find(name);
    if (!it) return;
    float lo = 0, hi = 0;
    if (FloatOf(*it, lo)) {
        r.min = r.max = lo;
    } else if (it->is_array() && it->size() == 2 && FloatOf((*it)[0], lo) && FloatOf((*it)[1], hi)) {
        r.min = lo;
        r.max = hi;
    } else if (a.Context()) {
        a.Context()->Error(name, "expected a number or [min, max]");
    }
}

template <class E>
void ReadEnum(Archive& a, const char* name, E& v, std::initializer_list<std::pair<const char*, E>> names) {
    // Names must match exactly. An unknown name and a value that is not a string both end in the
    // error below, which lists the accepted names, and `v` keeps its value.
    const Json* it = a.Find(name);
    if (!it) return;
    if (it->is_string())
        for (auto& [n, e] : names)
            if (it->get<std::string>() == n) {
                v = e;
                return;
            }
    std::string allowed;
    for (auto& [n, e] : names) allowed += std::string(allowed.empty() ? "" : ", ") + n;
    if (a.Context()) a.Context()->Error(name, "expected one of " + allowed);
}

void ReadTexture(Archive& a, Material& m) {
    const Json* it = a.Find("texture");
    if (!it) return;
    // An explicit null removes the texture, for instance one set by a preset, while an absent key
    // keeps it. An unknown name is reported and also keeps it.
    if (it->is_null()) {
        m.mainTexture = nullptr;
        return;
    }
    const Texture* t = it->is_string() ? AssetTable<Texture>::Find(it->get<std::string>()) : nullptr;
    if (t) m.mainTexture = t;
    else if (a.Context()) a.Context()->Error("texture", "no texture named " + it->dump());
}

Material EffectMaterial(const Texture* texture, bool additive) {
    Material m;
    m.name = "Effect";
    m.unlit = true;
    // Flat particles that tumble turn their backs to the camera and would vanish for half of each
    // turn if they were single-sided.
    m.doubleSided = true;
    m.additive = additive;
    m.mainTexture = texture;
    return m;
}

}  // namespace

ParticleSystem::ParticleSystem() { material = EffectMaterial(GetBuiltinTexture(BuiltinTexture::Soft), false); }

// `out` is written only when the name is found, so a caller may pass an unset variable and read it
// after a true result.
bool ParticleSystem::PresetFromName(const std::string& name, ParticlePreset& out) {
    static const std::pair<const char*, ParticlePreset> kNames[] = {
        {"dust", ParticlePreset::Dust},     {"blood", ParticlePreset::Blood},   {"confetti", ParticlePreset::Confetti},
        {"sparks", ParticlePreset::Sparks}, {"muzzle", ParticlePreset::Muzzle}, {"smoke", ParticlePreset::Smoke},
        {"cash", ParticlePreset::Cash},
    };
    for (auto& [n, p] : kNames)
        if (name == n) {
            out = p;
            return true;
        }
    return false;
}

// Replaces the look and the emission settings, but leaves simulationSpace, customSpace,
// sortingOrder and the particles already in flight alone.
void ParticleSystem::ApplyPreset(ParticlePreset preset) {
    // Back to the defaults, so a preset never inherits a stray setting.
    duration = 1, loop = false, playOnAwake = true;
    startLifetime = {1, 1}, startSpeed = {2, 2}, startSize = {0.2f, 0.2f};
    startColor = {1, 1, 1, 1}, endColor = {1, 1, 1, 0};
    palette.clear();
    gravityModifier = 0, drag = 0, endSizeScale = 1, fadeOut = 0;
    maxParticles = 1000;
    startRotation3D = false, startRotationMin = {}, startRotationMax = {}, angularVelocity = {};
    rateOverTime = 0;
    bursts.clear();
    shape = ParticleShape::Sphere, radius = 0.2f, angle = 25, boxSize = {1, 1, 1}, shapeDirection = {0, 1, 0};
    renderMode = ParticleRenderMode::Billboard, lengthScale = 0.05f, aspect = 1;
    const Texture* soft = GetBuiltinTexture(BuiltinTexture::Soft);
    const Texture* dot = GetBuiltinTexture(BuiltinTexture::Dot);
    material = EffectMaterial(soft, false);

    switch (preset) {
    case ParticlePreset::Dust:
        // Soft light-beige puffs kicked up at the feet (lighter than sand, so they read on it),
        // swelling and thinning as they drift up.
        duration = 0.4f;
        bursts = {{0, 8, 12}};
        startLifetime = {0.5f, 0.9f}, startSpeed = {0.6f, 1.6f}, startSize = {0.3f, 0.55f};
        startColor = Color::Rgb255(250, 240, 220, 215), endColor = Color::Rgb255(255, 250, 238, 0);
        // Negative gravity lifts: -0.04 times 9.81 is about 0.39 upwards per second squared. The
        // strong drag soon uses up the starting speed, leaving the slow rise.
        gravityModifier = -0.04f, drag = 3, endSizeScale = 2;
        shape = ParticleShape::Hemisphere, radius = 0.25f;
        startRotationMin = {0, 0, 0}, startRotationMax = {0, 0, 360}, angularVelocity = {0, 0, 60};
        break;
    case ParticlePreset::Blood:
        // A dark red spray of drops that falls fast.
        duration = 0.3f;
        bursts = {{0, 22, 32}};
        startLifetime = {0.5f, 0.9f}, startSpeed = {2.5f, 5.5f}, startSize = {0.07f, 0.16f};
        // The end colour is opaque, so the drops darken at full strength and fadeOut alone thins
        // them over the last quarter of their life.
        startColor = Color::Rgb255(150, 8, 18), endColor = Color::Rgb255(90, 0, 10, 255);
        gravityModifier = 1.2f, drag = 0.5f, endSizeScale = 0.7f, fadeOut = 0.25f;
        shape = ParticleShape::Sphere, radius = 0.1f;
        material = EffectMaterial(dot, false);
        break;
    case ParticlePreset::Confetti:
        // A fountain of small bright squares that tumble and flutter down.
        duration = 0.5f;
        bursts = {{0, 140, 160}};
        // Room for two full bursts of 160 and half of a third, as pieces live for up to 4.2
        // seconds and a replay can overlap them.
        maxParticles = 400;
        startLifetime = {2.8f, 4.2f}, startSpeed = {7, 12}, startSize = {0.12f, 0.2f};
        palette = {Color::Rgb255(255, 80, 110), Color::Rgb255(255, 200, 40),  Color::Rgb255(70, 200, 255),
                   Color::Rgb255(120, 220, 90), Color::Rgb255(190, 110, 255), Color::Rgb255(255, 140, 60)};
        // With a palette, the end colour lends just its alpha; red, green and blue stay those of
        // the colour drawn for the piece.
        endColor = {1, 1, 1, 1};
        gravityModifier = 0.35f, drag = 1.6f, fadeOut = 0.2f;
        shape = ParticleShape::Cone, radius = 0.4f, angle = 35;
        startRotation3D = true, startRotationMin = {0, 0, 0}, startRotationMax = {360, 360, 360};
        angularVelocity = {540, 360, 540};
        renderMode = ParticleRenderMode::Oriented;
        material = EffectMaterial(nullptr, false);
        break;
    case ParticlePreset::Sparks:
        // Fast thin glowing streaks that arc down and burn out.
        duration = 0.2f;
        bursts = {{0, 20, 30}};
        startLifetime = {0.25f, 0.5f}, startSpeed = {6, 12}, startSize = {0.04f, 0.07f};
        startColor = Color::Rgb255(255, 190, 70), endColor = Color::Rgb255(255, 80, 20, 0);
        gravityModifier = 0.8f, drag = 1;
        shape = ParticleShape::Sphere, radius = 0.05f;
        renderMode = ParticleRenderMode::Stretched, lengthScale = 0.04f;
        material = EffectMaterial(dot, true);
        break;
    case ParticlePreset::Muzzle:
        // A brief bright flash out of the barrel (the emitter's forward).
        duration = 0.08f;
        bursts = {{0, 5, 7}};
        startLifetime = {0.05f, 0.1f}, startSpeed = {0.5f, 2.5f}, startSize = {0.3f, 0.55f};
        startColor = Color::Rgb255(255, 240, 170), endColor = Color::Rgb255(255, 140, 40, 0);
        endSizeScale = 0.5f;
        shape = ParticleShape::Cone, radius = 0.02f, angle = 12, shapeDirection = {0, 0, 1};
        // The minimum is still zero from the reset above, so the flash starts at a random roll
        // anywhere in the full turn.
        startRotationMax = {0, 0, 360};
        material = EffectMaterial(soft, true);
        break;
    case ParticlePreset::Smoke:
        // A steady column of grey puffs that rise, widen and fade.
        duration = 2, loop = true;
        // At 8 a second and a life of at most 2.6 seconds, about 21 puffs are alive at once, far
        // below the limit of 1000.
        rateOverTime = 8;
        startLifetime = {1.6f, 2.6f}, startSpeed = {0.4f, 0.9f}, startSize = {0.4f, 0.7f};
        startColor = Color::Rgb255(150, 150, 158, 130), endColor = Color::Rgb255(210, 210, 215, 0);
        gravityModifier = -0.06f, drag = 0.4f, endSizeScale = 2.6f;
        shape = ParticleShape::Cone, radius = 0.15f, angle = 12;
        startRotationMax = {0, 0, 360}, angularVelocity = {0, 0, 40};
        break;
    case ParticlePreset::Cash:
        // Banknotes thrown up that flip over as they fall.
        duration = 0.5f;
        bursts = {{0, 24, 32}};
        startLifetime = {1.6f, 2.3f}, startSpeed = {4, 7}, startSize = {0.16f, 0.2f};
        // The start colour is still white from the reset, so the tint stays white and opaque until
        // fadeOut takes over in the last fifth.
        endColor = {1, 1, 1, 1};
        gravityModifier = 0.8f, drag = 0.8f, fadeOut = 0.2f, aspect = 2;
        shape = ParticleShape::Cone, radius = 0.3f, angle = 40;
        startRotation3D = true, startRotationMax = {360, 360, 360}, angularVelocity = {360, 180, 360};
        renderMode = ParticleRenderMode::Oriented;
        material = EffectMaterial(GetBuiltinTexture(BuiltinTexture::Banknote), false);
        break;
    }
}

void ParticleSystem::Play() {
    // A call while emission is running changes nothing. Once it has ended, Play() starts over even
    // if older particles are still in the air.
    if (emitting_) return;
    // Takes one number from the shared generator as a seed and then draws from its own, so the
    // amount of particles does not shift the shared sequence.
    rng_.Seed(Rng().Next());
    playing_ = emitting_ = true;
    time_ = 0;
    emitCarry_ = 0;
    burstFired_.assign(bursts.size(), 0);
}

void ParticleSystem::Stop() {
    // Simulate() tests emitting_ and not playing_, so the remaining particles go on moving and
    // ageing after this.
    emitting_ = false;
    playing_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

Mat4 ParticleSystem::SimulationToWorld() const {
    switch (simulationSpace) {
    case SimulationSpace::World: return {};
    case SimulationSpace::Custom:
        // If the custom object is gone, the particles are treated as being in world space.
        if (Object* o = customSpace.Get()) return WorldMatrix(o->GetTransform());
        return {};
    case SimulationSpace::Local: break;
    }
    return GetObject() ? WorldMatrix(GetObject()->GetTransform()) : Mat4{};
}

void ParticleSystem::Spawn(const Mat4& emitterToSim) {
    // At the limit new particles are skipped rather than replacing old ones. A negative limit
    // counts as 0.
    if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
    Vec3 axis = shapeDirection.SqrLength() > 1e-12f ? shapeDirection.Normalized() : Vec3::Up();
    Vec3 pos, dir;
    switch (shape) {
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere:
        dir = RandomUnit(rng_);
        // Mirrors a direction from the wrong half across the base plane. With the axis up, (0.6,
        // -0.8, 0) has a dot of -0.8 and becomes (0.6, 0.8, 0). This keeps the spread even without
        // drawing again.
        if (shape == ParticleShape::Hemisphere && Dot(dir, axis) < 0) dir = dir - axis * (2 * Dot(dir, axis));
        // The cube root fills the ball evenly: half the radius encloses an eighth of the volume,
        // and a draw of 0.125 gives exactly 0.5. Particles fly straight out from the centre.
        pos = dir * (radius * std::cbrt(rng_.Value()));
        break;
    case ParticleShape::Cone: {
        Vec3 u, v;
        Basis(axis, u, v);
        // The square root does the same for a disc, where a draw of 0.25 lands at half the radius.
        // `rho` also sets the tilt, so with an angle of 25 that particle leans 12.5 degrees and
        // one on the rim the full 25.
        float rho = std::sqrt(rng_.Value()), phi = rng_.Range(0.0f, 2 * kPi);
        Vec3 radial = u * std::cos(phi) + v * std::sin(phi);
        float tilt = angle * kDeg2Rad * rho;
        pos = radial * (radius * rho);
        dir = axis * std::cos(tilt) + radial * std::sin(tilt);
        break;
    }
    case ParticleShape::Box:
        pos = Scale(RangeVec(rng_, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}), boxSize);
        dir = axis;
        break;
    }
    Particle p;
    p.position = emitterToSim.MultiplyPoint(pos);
    // Normalizing after the transform keeps the emitter's scale out of the speed, while the start
    // position above does take the scale.
    p.velocity = emitterToSim.MultiplyVector(dir).Normalized() * startSpeed.Pick(rng_);
    // A lifetime above zero is needed because ColorOf() and SizeOf() divide by it.
    p.lifetime = std::max(1e-3f, startLifetime.Pick(rng_));
    p.size = startSize.Pick(rng_);
    if (startRotation3D) {
        p.rotation = RangeVec(rng_, startRotationMin, startRotationMax);
        p.angularVelocity = RangeVec(rng_, -angularVelocity, angularVelocity);
    } else {
        // Without 3D rotation just the roll around z is used, and the x and y parts of the
        // settings are ignored. The spin is drawn between minus and plus the setting, so particles
        // turn both ways.
        p.rotation.z = rng_.Range(startRotationMin.z, startRotationMax.z);
        p.angularVelocity.z = rng_.Range(-angularVelocity.z, angularVelocity.z);
    }
    if (!palette.empty()) {
        p.startColor = palette[static_cast<size_t>(rng_.Range(0, static_cast<int>(palette.size())))];
        p.endColor = {p.startColor.r, p.startColor.g, p.startColor.b, endColor.a};
    } else {
        p.startColor = startColor;
        p.endColor = endColor;
    }
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    Mat4 emitterToWorld = GetObject() ? WorldMatrix(GetObject()->GetTransform()) : Mat4{};
    // Worked out once for the whole batch. In local space the emitter's matrix and its inverse
    // would cancel, so the identity is used directly; otherwise the path goes from emitter to
    // world and from there into simulation space.
    Mat4 emitterToSim = simulationSpace == SimulationSpace::Local ? Mat4{} : SimulationToWorld().Inverse() * emitterToWorld;
    for (int i = 0; i < count; ++i) Spawn(emitterToSim);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    if (!particles_.empty()) {
        // World gravity is brought into simulation space so that particles fall down in the world
        // even when the emitter is turned. Scale cancels too: under a scale of 2 the local pull is
        // halved, and drawing doubles it again.
        Vec3 gravity = SimulationToWorld().Inverse().MultiplyVector({0, -kGravity * gravityModifier, 0});
        // The share of speed kept in this step: a drag of 3 over 0.02 s leaves 0.94. The floor at
        // 0 stops a long step from reversing the motion, as a drag of 20 over 0.1 s would
        // otherwise give -1.
        float keep = std::max(0.0f, 1 - std::min(drag, 20.0f) * dt);
        // Survivors are moved down over the dead in the same array, which keeps their order and
        // needs no second buffer. `live` is both the next free slot and the final count.
        size_t live = 0;
        for (size_t i = 0; i < particles_.size(); ++i) {
            Particle& p = particles_[i];
            p.age += dt;
            // Tested before the move, so what remains has an age below its lifetime.
            if (p.age >= p.lifetime) continue;
            p.velocity = (p.velocity + gravity * dt) * keep;
            p.position += p.velocity * dt;
            p.rotation += p.angularVelocity * dt;
            if (live != i) particles_[live] = p;
            ++live;
        }
        particles_.resize(live);
    }
    if (emitting_) {
        time_ += dt;
        int due = 0;
        // The list of bursts can change after Play(). A new length clears the flags, and bursts
        // whose time has passed then fire in this step.
        if (burstFired_.size() != bursts.size()) burstFired_.assign(bursts.size(), 0);
        for (size_t i = 0; i < bursts.size(); ++i)
            if (!burstFired_[i] && time_ >= bursts[i].time) {
                burstFired_[i] = 1;
                // The upper bound is raised to the lower one if it is smaller, so the draw gets an
                // ordered range.
                due += rng_.RangeInclusive(bursts[i].minCount, std::max(bursts[i].minCount, bursts[i].maxCount));
            }
        // Carries the fraction over between steps. At 8 a second and 60 steps a second, 0.133 is
        // added per step; the eighth reaches 1.067, emits one particle and keeps 0.067.
        emitCarry_ += std::max(0.0f, rateOverTime) * dt;
        int steady = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(steady);
        // Comes after the movement above, so new particles are first seen at age 0 where they were
        // placed.
        if (due + steady > 0) Emit(due + steady);
        if (time_ >= duration) {
            // A duration of 0 cannot loop, as fmod would have nothing to divide by; such a system
            // emits for one step and ends.
            if (loop && duration > 0) {
                // Keeps the overshoot, so 2.01 of a 2 second loop goes on at 0.01 and the rhythm
                // does not drift. The cleared flags let the bursts fire again.
                time_ = std::fmod(time_, duration);
                burstFired_.assign(bursts.size(), 0);
            } else {
                emitting_ = false;
            }
        }
    }
    // A system that ran out by itself counts as playing until its last particle is gone.
    if (!emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    float t = Clamp01(p.age / p.lifetime);
    Color c = Lerp(p.startColor, p.endColor, t);
    // Multiplies the blended alpha down to 0 over the last `fadeOut` share of life. With 0.25 and
    // t at 0.9, 0.1 / 0.25 leaves 0.4 of it.
    if (fadeOut > 0 && t > 1 - fadeOut) c.a *= (1 - t) / fadeOut;
    return c;
}

// Grows or shrinks in a straight line from the start size: an endSizeScale of 2 gives 1.5 times
// the size at half life.
float ParticleSystem::SizeOf(const Particle& p) const { return p.size * Lerp(1.0f, endSizeScale, Clamp01(p.age / p.lifetime)); }

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    // Stopping alone would leave particles frozen in the list, to reappear when the component is
    // enabled again.
    Stop();
    Clear();
}

void ParticleSystem::Update() { Simulate(GameClock().DeltaTime()); }

void ParticleSystem::Serialize(Archive& a) {
    // A burst's first particles come mid-level (a shot, a catch): room for a small one is taken
    // when the effect is loaded or copied.
    particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, 64)));
    burstFired_.reserve(4);
    a("customSpace", customSpace);
    // Only customSpace goes both ways through the archive; the fields below are read and not
    // written. The reserves above stand before this test so that they happen in either case.
    if (!a.Reading()) return;
    // The preset has to come first: it resets the fields below, and the keys that follow then
    // override single values of it.
    if (const Json* it = a.Find("preset")) {
        ParticlePreset p;
        if (it->is_string() && PresetFromName(it->get<std::string>(), p)) ApplyPreset(p);
        else if (a.Context()) a.Context()->Error("preset", "expected dust, blood, confetti, sparks, muzzle, smoke or cash");
    }
    a("duration", duration);
    a("loop", loop);
    a("playOnAwake", playOnAwake);
    ReadRange(a, "startLifetime", startLifetime);
    ReadRange(a, "startSpeed", startSpeed);
    ReadRange(a, "startSize", startSize);
    a("startColor", startColor);
    a("endColor", endColor);
    a("palette", palette);
    a("gravityModifier", gravityModifier);
    a("drag", drag);
    a("endSizeScale", endSizeScale);
    a("fadeOut", fadeOut);
    a("maxParticles", maxParticles);
    a("startRotation3D", startRotation3D);
    a("startRotationMin", startRotationMin);
    a("startRotationMax", startRotationMax);
    a("angularVelocity", angularVelocity);
    ReadEnum(a, "simulationSpace", simulationSpace,
             {{"local", SimulationSpace::Local}, {"world", SimulationSpace::World}, {"custom", SimulationSpace::Custom}});
    a("rateOverTime", rateOverTime);
    if (const Json* it = a.Find("bursts")) {
        // A given list replaces the preset's bursts instead of adding to them.
        bursts.clear();
        bool ok = it->is_array();
        for (size_t i = 0; ok && i < it->size(); ++i) {
            const Json& b = (*it)[i];
            ParticleBurst burst;
            ok = b.is_object();
            if (!ok) break;
            auto t = b.find("time");
            if (t != b.end()) ok = FloatOf(*t, burst.time);
            auto c = b.find("count");
            // A plain count fills both ends of the range, and two numbers give least and most.
            // `count` is required, while a missing `time` keeps the burst's default.
            if (c != b.end() && c->is_number()) ok = ok && Count(*c, burst.minCount) && Count(*c, burst.maxCount);
            else if (c != b.end() && c->is_array() && c->size() == 2) ok = ok && Count((*c)[0], burst.minCount) && Count((*c)[1], burst.maxCount);
            else ok = false;
            bursts.push_back(burst);
        }
        if (!ok && a.Context()) a.Context()->Error("bursts", "expected a list of {\"time\": seconds, \"count\": n or [min, max]}");
    }
    ReadEnum(a, "shape", shape,
             {{"sphere", ParticleShape::Sphere}, {"hemisphere", ParticleShape::Hemisphere}, {"cone", ParticleShape::Cone}, {"box", ParticleShape::Box}});
    a("radius", radius);
    a("angle", angle);
    a("boxSize", boxSize);
    a("shapeDirection", shapeDirection);
    ReadEnum(a, "renderMode", renderMode,
             {{"billboard", ParticleRenderMode::Billboard}, {"stretched", ParticleRenderMode::Stretched}, {"oriented", ParticleRenderMode::Oriented}});
    a("lengthScale", lengthScale);
    a("aspect", aspect);
    // Changes this system's own material after the preset has built it, so content can make a
    // preset glow or swap its texture without losing the rest.
    a("additive", material.additive);
    ReadTexture(a, material);
    a("sortingOrder", sortingOrder);
}

TrailRenderer::TrailRenderer() { material = EffectMaterial(nullptr, false); }

void TrailRenderer::LateUpdate() {
    double now = GameClock().Time();
    size_t dead = 0;
    while (dead < points_.size() && now - points_[dead].time > time) ++dead;
    // Points are added in order of time, so the expired ones sit together at the front and one
    // erase removes them. This runs before the `emitting` test, so a trail that was switched off
    // still shortens until it is gone.
    if (dead) points_.erase(points_.begin(), points_.begin() + static_cast<long>(dead));
    if (!emitting) return;
    Vec3 p = GetTransform().Position();
    // Measured from the last stored point, not from the last frame, so slow movement adds up until
    // it is far enough. An object at rest adds nothing while its old points expire, and then a
    // single new one once the list is empty.
    if (points_.empty() || Distance(points_.back().position, p) >= minVertexDistance) points_.push_back({p, now});
}

void TrailRenderer::Serialize(Archive& a) {
    a("time", time);
    a("startWidth", startWidth);
    a("endWidth", endWidth);
    a("startColor", startColor);
    a("endColor", endColor);
    a("minVertexDistance", minVertexDistance);
    a("emitting", emitting);
    a("additive", material.additive);
    ReadTexture(a, material);
    a("sortingOrder", sortingOrder);
}

}  // namespace eng
