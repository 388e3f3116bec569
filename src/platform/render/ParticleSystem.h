#pragma once
// CPU particles drawn as camera-facing billboards. A preset ("smoke", "flames",
// "sparkles", "goldBurst") gives every setting; a field set in the scene overrides
// the preset's value for that setting.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"

/// An unset optional field reads as null and writes as null.
template <class T>
struct FieldCodec<std::optional<T>> {
    static std::string Read(const Json& j, std::optional<T>& out, LoadContext& ctx) {
        if (json_view::IsNull(j)) {
            out.reset();
            return {};
        }
        T value{};
        std::string err = FieldCodec<T>::Read(j, value, ctx);
        if (err.empty()) out = value;
        return err;
    }
    static void Write(const std::optional<T>& value, Json& out) {
        if (value)
            FieldCodec<T>::Write(*value, out);
        else
            json_view::SetNull(out);
    }
};

/// Every setting of a particle system, after the preset and the overrides are applied.
struct ParticleSettings {
    float rate = 20.0f;     ///< particles/s while emitting
    int burst = 0;          ///< particles emitted at once on Play
    float lifetime = 1.0f;  ///< s
    float speed = 1.0f;     ///< m/s, initial, along the emitter's forward (+Z) axis
    float spread = 0.3f;    ///< 0 a straight jet .. 1 every direction of a hemisphere
    float size = 0.5f;      ///< m, at birth
    float endSize = 1.0f;   ///< m, at death
    Color startColor = Color::White();
    Color endColor = Color::Clear();
    float gravity = 0.0f;   ///< m/s², downwards (negative rises)
    float drag = 0.0f;      ///< 1/s, velocity lost per second
    bool additive = false;  ///< light that adds up (flames, sparks) instead of covering
    bool loop = true;       ///< emit until stopped; otherwise stop after `duration`
    float duration = 1.0f;  ///< s, emitting time of a system that does not loop
    int maxParticles = 200;
};

class ParticleSystem final : public Component {
public:
    struct Particle {
        Vec3 position{0.0f};
        Vec3 velocity{0.0f};
        float age = 0.0f;       ///< s
        float lifetime = 1.0f;  ///< s
        float spin = 0.0f;      ///< radians, billboard rotation
    };

    std::string preset = "smoke";
    bool playOnAwake = true;
    std::optional<float> rate;
    std::optional<int> burst;
    std::optional<float> lifetime;
    std::optional<float> speed;
    std::optional<float> spread;
    std::optional<float> size;
    std::optional<float> endSize;
    std::optional<Color> startColor;
    std::optional<Color> endColor;
    std::optional<float> gravity;
    std::optional<bool> loop;
    std::optional<float> duration;
    std::optional<int> maxParticles;

    /// Starts (or restarts) emitting; a burst is emitted at once.
    void Play();
    /// Stops emitting; the particles already out live their lives.
    void Stop();
    /// From Play until Stop, or until a system that does not loop has run its duration.
    bool isPlaying() const { return playing_; }
    /// Emission can be paused while the system keeps playing.
    void SetEmission(bool on) { emissionEnabled_ = on; }
    bool emissionEnabled() const { return emissionEnabled_; }

    /// The preset with this object's overrides applied.
    const ParticleSettings& settings() const { return settings_; }
    /// Live particles, in world space.
    const std::vector<Particle>& particles() const { return particles_; }
    /// Colour and size of a particle at its age.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    /// The settings a preset gives; false for an unknown name (the "smoke" ones are used).
    static bool PresetSettings(std::string_view name, ParticleSettings& out);
    /// Moves the particles on by `dt` seconds and emits new ones (OnFrame uses frame time).
    void Simulate(float dt);

    void OnSetUp() override;
    void OnFrame() override;

    static void Describe(TypeInfo& t);

private:
    void Resolve();
    void Emit(int count);

    ParticleSettings settings_;
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emissionEnabled_ = true;
    float emitCarry_ = 0.0f;
    float playTime_ = 0.0f;
    std::uint32_t seed_ = 0x9e3779b9u;
};
