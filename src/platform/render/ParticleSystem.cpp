/*
 * Simulates particles on the CPU: a named preset plus per-component overrides become one resolved
 * settings block, which emission, motion and appearance then read. Setup resolves it, and Play
 * resolves it again before restarting the clock and firing the burst. Each frame ages, moves and
 * removes live particles first, then adds new ones while playing. Colour and size aren't stored
 * per particle but worked out from its age on request.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

KORAVEN_COMPONENT(ParticleSystem);

namespace {
// The name is the lookup key, and the entry at index 0 doubles as the fallback for unknown names,
// so reordering the table changes that default.
struct Preset {
    const char* name;
    ParticleSettings settings;
};

// Smoke billows up and spreads; flames and sparks add light; the gold burst is a single
// shower of falling sparks for a reward.
const Preset kPresets[] = {
    {"smoke",
     {.rate = 30,
      .burst = 0,
      .lifetime = 2.0f,
      .speed = 1.0f,
      .spread = 0.4f,
      .size = 0.4f,
      .endSize = 1.8f,
      .startColor = {0.80f, 0.80f, 0.80f, 0.55f},
      .endColor = {0.90f, 0.90f, 0.90f, 0.0f},
      .gravity = -0.3f,
      .drag = 0.8f,
      .additive = false,
      .loop = true,
      .duration = 1.0f,
      .maxParticles = 120}},
    {"flames",
     {.rate = 60,
      .burst = 0,
      .lifetime = 0.35f,
      .speed = 2.5f,
      .spread = 0.15f,
      .size = 0.25f,
      .endSize = 0.05f,
      .startColor = {1.0f, 0.75f, 0.2f, 1.0f},
      .endColor = {1.0f, 0.1f, 0.0f, 0.0f},
      .gravity = -1.0f,
      .drag = 0.0f,
      .additive = true,
      .loop = true,
      .duration = 1.0f,
      .maxParticles = 60}},
    {"sparkles",
     {.rate = 25,
      .burst = 0,
      .lifetime = 0.8f,
      .speed = 2.0f,
      .spread = 1.0f,
      .size = 0.12f,
      .endSize = 0.02f,
      .startColor = {1.0f, 1.0f, 0.8f, 1.0f},
      .endColor = {1.0f, 0.9f, 0.3f, 0.0f},
      .gravity = 2.0f,
      .drag = 0.5f,
      .additive = true,
      .loop = true,
      .duration = 1.0f,
      .maxParticles = 60}},
    {"goldBurst",
     {.rate = 0,
      .burst = 40,
      .lifetime = 1.0f,
      .speed = 4.0f,
      .spread = 1.0f,
      .size = 0.2f,
      .endSize = 0.05f,
      .startColor = {1.0f, 0.85f, 0.2f, 1.0f},
      .endColor = {1.0f, 0.6f, 0.0f, 0.0f},
      .gravity = 6.0f,
      .drag = 0.3f,
      .additive = true,
      .loop = false,
      .duration = 1.0f,
      .maxParticles = 80}},
};
}  // namespace

void ParticleSystem::Describe(TypeInfo& t) {
    t.Field("preset", &ParticleSystem::preset);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("rate", &ParticleSystem::rate);
    t.Field("burst", &ParticleSystem::burst);
    t.Field("lifetime", &ParticleSystem::lifetime);
    t.Field("speed", &ParticleSystem::speed);
    t.Field("spread", &ParticleSystem::spread);
    t.Field("size", &ParticleSystem::size);
    t.Field("endSize", &ParticleSystem::endSize);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("endColor", &ParticleSystem::endColor);
    t.Field("gravity", &ParticleSystem::gravity);
    t.Field("loop", &ParticleSystem::loop);
    t.Field("duration", &ParticleSystem::duration);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
}

// Always fills `out`: an unknown name gets the first preset, smoke, and returns false.
bool ParticleSystem::PresetSettings(std::string_view name, ParticleSettings& out) {
    for (const Preset& p : kPresets)
        if (name == p.name) {
            out = p.settings;
            return true;
        }
    out = kPresets[0].settings;
    return false;
}

// Starts from the whole preset, so an override removed since the last call leaves no trace. Drag
// and additive have no override here and keep the preset's values.
void ParticleSystem::Resolve() {
    PresetSettings(preset, settings_);
    ParticleSettings& s = settings_;
    if (rate) s.rate = std::max(*rate, 0.0f);
    if (burst) s.burst = std::max(*burst, 0);
    // The floor keeps lifetimes above zero, because ColorOf and SizeOf divide by them.
    if (lifetime) s.lifetime = std::max(*lifetime, 0.01f);
    if (speed) s.speed = *speed;
    if (spread) s.spread = std::clamp(*spread, 0.0f, 1.0f);
    if (size) s.size = std::max(*size, 0.0f);
    if (endSize) s.endSize = std::max(*endSize, 0.0f);
    if (startColor) s.startColor = *startColor;
    if (endColor) s.endColor = *endColor;
    if (gravity) s.gravity = *gravity;
    if (loop) s.loop = *loop;
    if (duration) s.duration = std::max(*duration, 0.0f);
    if (maxParticles) s.maxParticles = std::max(*maxParticles, 0);
}

void ParticleSystem::OnSetUp() {
    Resolve();
    if (playOnAwake) Play();
}

// Particles already in flight stay and count towards the cap: a second goldBurst adds 40 to the
// first 40 and just fits its maximum of 80.
void ParticleSystem::Play() {
    Resolve();
    playing_ = true;
    playTime_ = 0.0f;
    emitCarry_ = 0.0f;
    Emit(settings_.burst);
}

// Ends emission only; OnFrame keeps simulating, so live particles fade out normally.
void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::OnFrame() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Simulate(float dt) {
    const ParticleSettings& s = settings_;
    const Vec3 fall(0.0f, -s.gravity, 0.0f);
    // Clamped at zero so that a long frame stops a particle instead of reversing it. Drag 0.8 over
    // 0.1 s keeps 0.92 of the velocity.
    const float keep = std::max(0.0f, 1.0f - s.drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + fall * dt) * keep;
        p.position += p.velocity * dt;
    }
    // Removing the dead before emitting frees their places under maxParticles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_) return;
    if (emissionEnabled_) {
        // Carries the fraction between frames. Rate 30 at 0.016 s adds 0.48 a frame, so the third
        // frame reaches 1.44, emits one and keeps 0.44. Nothing accrues while emission is
        // disabled, so enabling it releases no backlog.
        emitCarry_ += s.rate * dt;
        const int count = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(count);
        Emit(count);
    }
    playTime_ += dt;
    if (!s.loop && playTime_ >= s.duration) playing_ = false;
}

void ParticleSystem::Emit(int count) {
    if (count <= 0 || !emissionEnabled_) return;
    auto next = [this] {
        seed_ = seed_ * 1664525u + 1013904223u;
        return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
    };
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const Vec3 forward = t.forward();
    for (int i = 0; i < count; ++i) {
        // The rest of the request is dropped, not postponed, since Simulate has already taken it
        // off the carry.
        if (static_cast<int>(particles_.size()) >= settings_.maxParticles) return;
        // A random direction on the sphere, turned into the forward half and blended
        // with forward by the spread.
        const float z = next() * 2.0f - 1.0f;
        // A uniform z with a uniform angle spreads directions evenly over the sphere, without
        // bunching at the poles.
        const float a = next() * 2.0f * math::kPi;
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        Vec3 random(r * std::cos(a), r * std::sin(a), z);
        if (math::Dot(random, forward) < 0.0f) random = -random;
        // Spread 0 gives exactly forward, 1 the whole forward half.
        Vec3 dir = math::Normalize(forward * (1.0f - settings_.spread) + random * settings_.spread);
        if (math::Length(dir) < 0.5f) dir = forward;
        Particle p;
        p.position = origin;
        // Varies speed from 0.75 to 1.25 times the setting, so 4 gives 3 to 5.
        p.velocity = dir * settings_.speed * (0.75f + 0.5f * next());
        p.lifetime = settings_.lifetime * (0.8f + 0.4f * next());
        p.spin = next() * 2.0f * math::kPi;
        particles_.push_back(p);
    }
}

// Removal at the end of life keeps this ratio below 1 after each Simulate.
Color ParticleSystem::ColorOf(const Particle& p) const {
    return LerpColor(settings_.startColor, settings_.endColor, p.age / p.lifetime);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return math::Lerp(settings_.size, settings_.endSize, p.age / p.lifetime);
}
