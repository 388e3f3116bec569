#pragma once
// Small building blocks for the clip recipes: a seeded noise source, filters and
// oscillators, and helpers that write notes into a looping buffer. Everything here is
// deterministic: the same calls give the same samples on every run.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

inline constexpr float kTwoPi = 6.28318530717958647692f;

/// White noise in -1..1 from a fixed seed (PCG32).
class Noise {
public:
    explicit Noise(std::uint64_t seed)
        : state_(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    std::uint32_t NextBits() {
        const std::uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
        const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    /// -1..1
    float Next() { return static_cast<float>(NextBits() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
    /// lo..hi
    float Range(float lo, float hi) { return lo + (hi - lo) * (0.5f * Next() + 0.5f); }

private:
    std::uint64_t state_;
};

/// One-pole low-pass.
class LowPass {
public:
    LowPass(float cutoff, float sampleRate) { SetCutoff(cutoff, sampleRate); }
    void SetCutoff(float cutoff, float sampleRate) {
        a_ = 1.0f - std::exp(-kTwoPi * cutoff / sampleRate);
    }
    float operator()(float x) { return y_ += a_ * (x - y_); }

private:
    float a_ = 1.0f;
    float y_ = 0.0f;
};

/// An exponential fall from 1 by a time constant, one sample per call; cheaper than exp().
class Decay {
public:
    Decay(float seconds, float sampleRate) : k_(std::exp(-1.0f / (seconds * sampleRate))) {}
    float operator()() {
        const float out = v_;
        v_ *= k_;
        return out;
    }

private:
    float k_;
    float v_ = 1.0f;
};

/// State-variable filter (trapezoidal), stable while its cutoff sweeps.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    void Set(float cutoff, float q, float sampleRate) {
        g_ = std::tan(3.14159265f * std::fmin(cutoff, 0.45f * sampleRate) / sampleRate);
        k_ = 1.0f / q;
    }
    Out operator()(float x) {
        const float high = (x - (k_ + g_) * s1_ - s2_) / (1.0f + g_ * (k_ + g_));
        const float band = g_ * high + s1_;
        s1_ = g_ * high + band;
        const float low = g_ * band + s2_;
        s2_ = g_ * band + low;
        return {low, band, high};
    }

private:
    float g_ = 0.1f, k_ = 1.0f, s1_ = 0.0f, s2_ = 0.0f;
};

/// Band-limited sawtooth by PolyBLEP; phase in 0..1.
inline float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}
inline float Saw(float phase, float dt) {
    return 2.0f * phase - 1.0f - PolyBlep(phase, dt);
}
inline float Square(float phase, float dt) {
    float p2 = phase + 0.5f;
    if (p2 >= 1.0f) p2 -= 1.0f;
    return (phase < 0.5f ? 1.0f : -1.0f) + PolyBlep(phase, dt) - PolyBlep(p2, dt);
}

inline float MidiToHz(float note) {
    return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}

/// Adds `note` into `out` from `start` on; samples past the end wrap to the beginning, so
/// a loop's tails ring on into its first bar and the seam is inaudible.
inline void AddWrapped(std::vector<float>& out, std::size_t start, const std::vector<float>& note,
                       float gain = 1.0f) {
    const std::size_t n = out.size();
    for (std::size_t i = 0; i < note.size(); ++i) out[(start + i) % n] += gain * note[i];
}

/// Adds `note` from `start`, dropping what falls past the end (one-shot clips).
inline void AddAt(std::vector<float>& out, std::size_t start, const std::vector<float>& note,
                  float gain = 1.0f) {
    for (std::size_t i = 0; i < note.size() && start + i < out.size(); ++i)
        out[start + i] += gain * note[i];
}

/// Scales so that the loudest sample has magnitude `peak`.
inline void Normalise(std::vector<float>& s, float peak) {
    float max = 0.0f;
    for (float v : s) max = std::fmax(max, std::fabs(v));
    if (max <= 0.0f) return;
    const float k = peak / max;
    for (float& v : s) v *= k;
}

/// Gentle saturation that keeps small signals as they are.
inline void SoftClip(std::vector<float>& s, float drive) {
    const float norm = 1.0f / std::tanh(drive);
    for (float& v : s) v = std::tanh(drive * v) * norm;
}

/// Fades the first and last `seconds` linearly, so a one-shot starts and ends at zero.
inline void FadeEnds(std::vector<float>& s, float sampleRate, float inSeconds, float outSeconds) {
    const auto in = static_cast<std::size_t>(inSeconds * sampleRate);
    const auto outN = static_cast<std::size_t>(outSeconds * sampleRate);
    for (std::size_t i = 0; i < in && i < s.size(); ++i)
        s[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (std::size_t i = 0; i < outN && i < s.size(); ++i)
        s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(outN);
}

}  // namespace synth
