#include "platform/audio/ClipRecipes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/audio/Synth.h"

using namespace synth;

std::size_t clip_recipes::Frames(float seconds, float sampleRate) {
    return static_cast<std::size_t>(std::lround(seconds * sampleRate));
}

namespace {

std::size_t Samples(float seconds, float sr) {
    return clip_recipes::Frames(seconds, sr);
}

/// Runs a filter around a loop twice and keeps the second lap, so its state where the
/// loop ends matches where it begins.
template <class Filter>
std::vector<float> FilterLoop(const std::vector<float>& in, Filter&& filter) {
    for (float x : in) filter(x);
    std::vector<float> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = filter(in[i]);
    return out;
}

std::vector<float> NoiseBuffer(std::size_t n, std::uint64_t seed) {
    Noise noise(seed);
    std::vector<float> s(n);
    for (float& v : s) v = noise.Next();
    return s;
}

// ---------------------------------------------------------------- engine layers

// An engine at a fixed firing frequency: harmonics of the firing frequency (their mix gives
// each layer its colour), weak half-order harmonics for the uneven rumble of a real crank,
// firing-to-firing loudness jitter and combustion noise pulsed with each firing. One second
// holds a whole number of firing cycles and of every harmonic, so the loop has no seam.
std::vector<float> Engine(float sr, int firingHz, float brightness, std::uint64_t seed) {
    const std::size_t n = static_cast<std::size_t>(sr);  // one second
    Noise rnd(seed);

    // One table spans two firing cycles (the half-order harmonics repeat only then).
    constexpr int kTable = 4096;
    std::vector<float> table(kTable, 0.0f);
    const int maxOrder =
        std::min(2 * static_cast<int>(5000.0f / static_cast<float>(firingHz)), 120);
    for (int order = 1; order <= maxOrder; ++order) {
        // `order` counts half-harmonics: even orders are harmonics of the firing frequency.
        const bool firing = order % 2 == 0;
        const float h = static_cast<float>(order) * 0.5f;
        float amp = firing ? std::pow(h, -brightness) : 0.12f * std::pow(h, -1.3f);
        if (order == 2)
            amp = 1.0f;
        else if (firing)
            amp *= rnd.Range(0.45f, 0.8f);
        const float phase = rnd.Range(0.0f, kTwoPi);
        for (int i = 0; i < kTable; ++i)
            table[i] +=
                amp * std::sin(kTwoPi * static_cast<float>(order) * static_cast<float>(i) / kTable +
                               phase);
    }

    const int cycles = firingHz;  // firing cycles in the second
    std::vector<float> jitter(static_cast<std::size_t>(cycles));
    for (float& j : jitter) j = rnd.Range(0.85f, 1.15f);

    std::vector<float> noise = FilterLoop(NoiseBuffer(n, seed + 1), LowPass(1800.0f, sr));
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double cyclePos = static_cast<double>(i) * firingHz / sr;  // firing cycles so far
        const auto c = static_cast<std::size_t>(cyclePos);
        const auto frac = static_cast<float>(cyclePos - static_cast<double>(c));
        const float amp =
            jitter[c % cycles] + (jitter[(c + 1) % cycles] - jitter[c % cycles]) * frac;
        const double tablePos = std::fmod(cyclePos * 0.5, 1.0) * kTable;
        const auto ti = static_cast<int>(tablePos);
        const auto tf = static_cast<float>(tablePos - ti);
        const float tone = table[ti] + (table[(ti + 1) % kTable] - table[ti]) * tf;
        // Each firing's burst peaks mid-cycle, so the loop joins where the noise is quiet.
        const float pulse = std::pow(0.5f - 0.5f * std::cos(kTwoPi * frac), 6.0f);
        s[i] = amp * tone + noise[i] * (0.25f + 1.6f * pulse);
    }
    Normalise(s, 1.0f);
    SoftClip(s, 1.6f);
    Normalise(s, 0.8f);
    return s;
}

std::vector<float> EngineLow(float sr) {
    return Engine(sr, 50, 1.25f, 101);
}
std::vector<float> EngineMid(float sr) {
    return Engine(sr, 100, 1.0f, 202);
}
std::vector<float> EngineHigh(float sr) {
    return Engine(sr, 160, 0.8f, 303);
}

// ---------------------------------------------------------------- firing engines

struct EngineShape {
    int cylinders;
    int firingHz;  // firings a second at the recording's engine speed
    struct Resonance {
        float hz, q, gain;
    };
    std::vector<Resonance> resonances;  // the pipes' and the airbox's
    float body;                         // weight of the low-passed pulses themselves
    float bodyHz;                       // their low-pass cutoff
    float noise;                        // combustion noise
    float peak;                         // the loudest sample: the layers of a car add up
    std::uint64_t seed;
};

// An engine as it sounds: one pressure pulse per firing (each cylinder a little stronger or
// weaker and a little early or late, the same every engine cycle, which gives the uneven
// rumble of a real crank), heard through the resonances of the exhaust or the intake, with
// a burst of combustion noise on each firing. One second holds a whole number of engine
// cycles, and the filters run round the loop twice, so the loop has no seam.
std::vector<float> FiringEngine(float sr, const EngineShape& e) {
    const std::size_t n = static_cast<std::size_t>(sr);  // one second
    Noise rnd(e.seed);
    std::vector<float> cylinderGain(static_cast<std::size_t>(e.cylinders));
    std::vector<float> cylinderLag(static_cast<std::size_t>(e.cylinders));
    for (float& g : cylinderGain) g = rnd.Range(0.85f, 1.15f);
    for (float& l : cylinderLag) l = rnd.Range(-0.04f, 0.04f);  // of a firing interval

    // The pulse: a fast rise and a decay of about half a millisecond.
    const std::size_t pulseLen = Samples(0.006f, sr);
    std::vector<float> pulse(pulseLen);
    for (std::size_t i = 0; i < pulseLen; ++i) {
        const float t = static_cast<float>(i) / sr;
        pulse[i] = (1.0f - std::exp(-t / 0.00012f)) * std::exp(-t / 0.0006f);
    }
    const std::size_t burstLen = Samples(0.004f, sr);
    std::vector<float> pulses(n, 0.0f);
    std::vector<float> bursts(n, 0.0f);
    std::vector<float> burst(burstLen);
    const float interval = sr / static_cast<float>(e.firingHz);
    for (int k = 0; k < e.firingHz; ++k) {
        const auto c = static_cast<std::size_t>(k % e.cylinders);
        // Firings sit mid-interval, so the loop joins where the pipe is quietest.
        const float at = (static_cast<float>(k) + 0.5f + cylinderLag[c]) * interval;
        const auto start = static_cast<std::size_t>(std::lround(at + static_cast<float>(n))) % n;
        AddWrapped(pulses, start, pulse, cylinderGain[c] * rnd.Range(0.95f, 1.05f));
        for (std::size_t i = 0; i < burstLen; ++i)
            burst[i] = rnd.Next() * std::exp(-static_cast<float>(i) / (0.0012f * sr));
        AddWrapped(bursts, start, burst, cylinderGain[c]);
    }
    for (std::size_t i = 0; i < n; ++i) pulses[i] += e.noise * bursts[i];
    // Remove the pulses' mean so the low-pass body carries no offset.
    float mean = 0.0f;
    for (float v : pulses) mean += v;
    mean /= static_cast<float>(n);
    for (float& v : pulses) v -= mean;

    std::vector<float> s(n, 0.0f);
    {
        Svf low;
        low.Set(e.bodyHz, 0.9f, sr);
        const std::vector<float> body = FilterLoop(pulses, [&low](float x) { return low(x).low; });
        for (std::size_t i = 0; i < n; ++i) s[i] += e.body * body[i];
    }
    for (const EngineShape::Resonance& r : e.resonances) {
        Svf band;
        band.Set(r.hz, r.q, sr);
        const std::vector<float> rung =
            FilterLoop(pulses, [&band](float x) { return band(x).band; });
        for (std::size_t i = 0; i < n; ++i) s[i] += r.gain * rung[i];
    }
    Normalise(s, 1.0f);
    SoftClip(s, 1.4f);
    Normalise(s, e.peak);
    return s;
}

// The player's saloon: a four-cylinder recorded at 3000 rpm as the sound component plays
// it (a pitch of 0.8625 at that speed), so its loop fires 116 times a second and is heard
// at 100 Hz, the firing frequency of a four-cylinder at 3000 rpm.
constexpr int kFourCylinderFiringHz = 116;

std::vector<float> Engine4Exhaust(float sr) {
    return FiringEngine(
        sr, {.cylinders = 4,
             .firingHz = kFourCylinderFiringHz,
             .resonances = {{160.0f, 2.5f, 0.35f}, {430.0f, 3.0f, 0.2f}, {1150.0f, 4.0f, 0.08f}},
             .body = 1.0f,
             .bodyHz = 170.0f,
             .noise = 0.25f,
             .peak = 0.56f,
             .seed = 515});
}

std::vector<float> Engine4Intake(float sr) {
    return FiringEngine(
        sr, {.cylinders = 4,
             .firingHz = kFourCylinderFiringHz,
             .resonances = {{620.0f, 4.0f, 0.25f}, {1700.0f, 5.0f, 0.12f}, {3100.0f, 6.0f, 0.05f}},
             .body = 0.8f,
             .bodyHz = 150.0f,
             .noise = 0.6f,
             .peak = 0.52f,
             .seed = 616});
}

// ---------------------------------------------------------------- tyre squeal

// A rubber squeal: a tone near 1.1 kHz wobbling in pitch, chattering in loudness, over a
// band of hiss. Every modulation repeats a whole number of times in the two seconds.
std::vector<float> Skid(float sr) {
    const float seconds = 2.0f;
    const std::size_t n = Samples(seconds, sr);
    Svf band;
    band.Set(1600.0f, 1.5f, sr);
    std::vector<float> hiss =
        FilterLoop(NoiseBuffer(n, 404), [&band](float x) { return band(x).band; });
    std::vector<float> s(n);
    const float fc = 1100.0f, wobbleHz = 6.0f, wobbleDepth = 45.0f, chatterHz = 23.0f,
                swellHz = 0.5f;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / sr;
        const float phase =
            kTwoPi * fc * t + (wobbleDepth / wobbleHz) * std::sin(kTwoPi * wobbleHz * t);
        const float tone = std::sin(phase) + 0.35f * std::sin(2.0f * phase + 0.7f) +
                           0.12f * std::sin(3.0f * phase + 1.9f);
        const float chatter = 1.0f - 0.3f * (0.5f + 0.5f * std::sin(kTwoPi * chatterHz * t));
        const float swell = 0.85f + 0.15f * std::sin(kTwoPi * swellHz * t);
        s[i] = swell * (0.7f * chatter * tone + 1.2f * hiss[i]);
    }
    Normalise(s, 0.8f);
    return s;
}

// ---------------------------------------------------------------- crashes

struct CrashShape {
    float seconds;
    float thump;       // weight of the low body thump
    float noiseDecay;  // s
    int debris;        // later, smaller impacts
    int glass;         // glass pings
    std::uint64_t seed;
};

// An impact: a low thump, a burst of noise whose brightness falls as it dies away, ringing
// metal panels (inharmonic damped modes), then debris and, for the heaviest, glass.
std::vector<float> Crash(float sr, const CrashShape& shape) {
    const std::size_t n = Samples(shape.seconds, sr);
    Noise rnd(shape.seed);
    std::vector<float> s(n, 0.0f);

    auto burst = [&](std::size_t start, float gain, float decay, float bright) {
        Svf filter;
        const std::size_t len = Samples(decay * 6.0f, sr);
        std::vector<float> b(len);
        for (std::size_t i = 0; i < len; ++i) {
            const float t = static_cast<float>(i) / sr;
            const float env = std::exp(-t / decay) * std::min(1.0f, t * 2000.0f);
            filter.Set(300.0f + bright * std::exp(-t / (decay * 1.5f)), 0.8f, sr);
            b[i] = env * filter(rnd.Next()).low;
        }
        AddAt(s, start, b, gain);
    };

    // Body thump: a falling sine.
    {
        const std::size_t len = Samples(0.35f, sr);
        std::vector<float> b(len);
        float phase = 0.0f;
        for (std::size_t i = 0; i < len; ++i) {
            const float t = static_cast<float>(i) / sr;
            phase += kTwoPi * (45.0f + 70.0f * std::exp(-t / 0.04f)) / sr;
            b[i] = std::sin(phase) * std::exp(-t / 0.09f);
        }
        AddAt(s, 0, b, shape.thump);
    }
    burst(0, 1.0f, shape.noiseDecay, 7000.0f);

    // Metal panels.
    const std::array<float, 6> modes{317.0f, 589.0f, 911.0f, 1433.0f, 2207.0f, 3119.0f};
    for (float f : modes) {
        const float freq = f * rnd.Range(0.9f, 1.1f);
        const float decay = rnd.Range(0.08f, 0.35f) * shape.seconds;
        const float gain = rnd.Range(0.05f, 0.16f);
        const float phase0 = rnd.Range(0.0f, kTwoPi);
        for (std::size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / sr;
            s[i] += gain * std::exp(-t / decay) * std::sin(kTwoPi * freq * t + phase0);
        }
    }

    for (int d = 0; d < shape.debris; ++d) {
        const float at = rnd.Range(0.06f, 0.55f * shape.seconds);
        burst(Samples(at, sr), rnd.Range(0.15f, 0.45f), rnd.Range(0.01f, 0.04f),
              rnd.Range(2000.0f, 6000.0f));
    }
    for (int g = 0; g < shape.glass; ++g) {
        const float at = rnd.Range(0.05f, 0.7f * shape.seconds);
        const float freq = rnd.Range(3000.0f, 7500.0f);
        const float decay = rnd.Range(0.015f, 0.05f);
        const std::size_t len = Samples(decay * 6.0f, sr);
        std::vector<float> ping(len);
        for (std::size_t i = 0; i < len; ++i) {
            const float t = static_cast<float>(i) / sr;
            ping[i] = std::exp(-t / decay) *
                      (std::sin(kTwoPi * freq * t) + 0.5f * std::sin(kTwoPi * freq * 2.37f * t));
        }
        AddAt(s, Samples(at, sr), ping, rnd.Range(0.05f, 0.18f));
    }
    Normalise(s, 1.0f);
    SoftClip(s, 1.4f);
    FadeEnds(s, sr, 0.002f, 0.05f);
    Normalise(s, 0.9f);
    return s;
}

std::vector<float> Crash1(float sr) {
    return Crash(sr, {0.6f, 0.8f, 0.05f, 1, 0, 505});
}
std::vector<float> Crash2(float sr) {
    return Crash(sr, {1.0f, 1.0f, 0.09f, 3, 0, 606});
}
std::vector<float> Crash3(float sr) {
    return Crash(sr, {1.6f, 1.3f, 0.16f, 6, 14, 707});
}

// ---------------------------------------------------------------- cues

// The gearbox clunk, a click of the lever and the hiss of the blow-off valve.
std::vector<float> Gear(float sr) {
    const std::size_t n = Samples(0.45f, sr);
    Noise rnd(808);
    std::vector<float> s(n, 0.0f);
    Svf hiss;
    LowPass clickTone(3000.0f, sr);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / sr;
        const float clunk = std::exp(-t / 0.035f) *
                            (std::sin(kTwoPi * 105.0f * t) + 0.6f * std::sin(kTwoPi * 243.0f * t));
        const float click = t < 0.006f ? clickTone(rnd.Next()) * (1.0f - t / 0.006f) : 0.0f;
        float blow = 0.0f;
        if (t > 0.03f) {
            const float u = t - 0.03f;
            hiss.Set(4200.0f - 1800.0f * u / 0.42f, 1.2f, sr);
            blow = std::min(1.0f, u / 0.012f) * std::exp(-u / 0.12f) * hiss(rnd.Next()).band;
        }
        s[i] = 0.9f * clunk + 0.6f * click + 0.9f * blow;
    }
    FadeEnds(s, sr, 0.0f, 0.03f);
    Normalise(s, 0.85f);
    return s;
}

// Noise through a resonant band sweeping between two frequencies, with a tone gliding along
// and a low boom: the rush of time slowing down (falling) or speeding up again (rising).
std::vector<float> Whoosh(float sr, float seconds, float fromHz, float toHz, float peakAt,
                          std::uint64_t seed) {
    const std::size_t n = Samples(seconds, sr);
    Noise rnd(seed);
    Svf band;
    std::vector<float> s(n);
    float tonePhase = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(n);  // 0..1 through the clip
        const float freq = fromHz * std::pow(toHz / fromHz, u);
        band.Set(freq, 2.5f, sr);
        const float env =
            u < peakAt ? std::pow(u / peakAt, 1.5f) : std::pow((1.0f - u) / (1.0f - peakAt), 2.0f);
        tonePhase += kTwoPi * freq * 0.25f / sr;
        const float boom = std::sin(kTwoPi * 50.0f * static_cast<float>(i) / sr) * env * env;
        s[i] = env * (band(rnd.Next()).band * 1.4f + 0.25f * std::sin(tonePhase)) + 0.3f * boom;
    }
    FadeEnds(s, sr, 0.005f, 0.02f);
    Normalise(s, 0.85f);
    return s;
}

std::vector<float> SlowmoIn(float sr) {
    return Whoosh(sr, 1.3f, 3200.0f, 160.0f, 0.18f, 909);
}
std::vector<float> SlowmoOut(float sr) {
    return Whoosh(sr, 1.0f, 160.0f, 3200.0f, 0.8f, 910);
}

// Two short beeps with a soft square tone; the game starts it again while fuel stays low.
std::vector<float> FuelWarning(float sr) {
    const std::size_t n = Samples(0.9f, sr);
    std::vector<float> s(n, 0.0f);
    for (float start : {0.0f, 0.24f}) {
        const std::size_t len = Samples(0.14f, sr);
        std::vector<float> beep(len);
        for (std::size_t i = 0; i < len; ++i) {
            const float t = static_cast<float>(i) / sr;
            const float env = std::min({1.0f, t / 0.005f, (0.14f - t) / 0.01f});
            const float p = kTwoPi * 988.0f * t;
            beep[i] = env * (std::sin(p) + 0.3f * std::sin(3.0f * p) + 0.12f * std::sin(5.0f * p));
        }
        AddAt(s, Samples(start, sr), beep);
    }
    Normalise(s, 0.7f);
    return s;
}

// The pump: a motor hum at 100 Hz and the gurgle of fuel in the hose. Two seconds hold whole
// cycles of everything.
std::vector<float> Pump(float sr) {
    const std::size_t n = Samples(2.0f, sr);
    Svf gurgleBand;
    gurgleBand.Set(420.0f, 4.0f, sr);
    std::vector<float> gurgle =
        FilterLoop(NoiseBuffer(n, 1111), [&gurgleBand](float x) { return gurgleBand(x).band; });
    std::vector<float> flow = FilterLoop(NoiseBuffer(n, 1112), LowPass(900.0f, sr));
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / sr;
        float hum = 0.0f;
        for (int h = 1; h <= 8; ++h)
            hum += std::sin(kTwoPi * 100.0f * static_cast<float>(h) * t +
                            0.4f * static_cast<float>(h)) /
                   static_cast<float>(h);
        const float slosh =
            0.55f + 0.45f * std::sin(kTwoPi * 3.0f * t) * std::sin(kTwoPi * 0.5f * t);
        const float tick = std::pow(0.5f + 0.5f * std::cos(kTwoPi * 10.0f * t), 24.0f);
        s[i] = 0.45f * hum * (1.0f + 0.1f * tick) + 1.6f * slosh * gurgle[i] + 0.5f * flow[i];
    }
    Normalise(s, 0.75f);
    return s;
}

// A rising bell arpeggio (C, E, G, C), each note with a few slightly stretched partials.
std::vector<float> Reward(float sr) {
    const std::size_t n = Samples(1.4f, sr);
    std::vector<float> s(n, 0.0f);
    const std::array<float, 4> notes{84.0f, 88.0f, 91.0f, 96.0f};
    const std::array<std::array<float, 3>, 4> partials{
        {{1.0f, 1.0f, 0.7f}, {2.0f, 0.45f, 0.35f}, {3.01f, 0.22f, 0.2f}, {4.23f, 0.12f, 0.1f}}};
    for (std::size_t k = 0; k < notes.size(); ++k) {
        const float f = MidiToHz(notes[k]);
        const std::size_t len = n - Samples(0.09f * static_cast<float>(k), sr);
        std::vector<float> bell(len, 0.0f);
        for (const auto& p : partials) {
            Decay decay(p[2], sr);
            for (std::size_t i = 0; i < len; ++i)
                bell[i] +=
                    p[1] * decay() * std::sin(kTwoPi * f * p[0] * static_cast<float>(i) / sr);
        }
        for (std::size_t i = 0; i < len; ++i)
            bell[i] *= std::min(1.0f, static_cast<float>(i) / sr / 0.002f);
        AddAt(s, Samples(0.09f * static_cast<float>(k), sr), bell,
              k == notes.size() - 1 ? 1.0f : 0.8f);
    }
    FadeEnds(s, sr, 0.0f, 0.05f);
    Normalise(s, 0.8f);
    return s;
}

// The exhaust bang: a sharp low-passed burst over a falling thump, then a few crackles.
std::vector<float> Backfire(float sr) {
    const std::size_t n = Samples(0.6f, sr);
    Noise rnd(1212);
    std::vector<float> s(n, 0.0f);
    LowPass bangTone(2500.0f, sr);
    float phase = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / sr;
        phase += kTwoPi * (40.0f + 60.0f * std::exp(-t / 0.03f)) / sr;
        const float attack = std::min(1.0f, t * 4000.0f);
        s[i] = attack * (1.3f * std::exp(-t / 0.025f) * bangTone(rnd.Next()) +
                         std::exp(-t / 0.06f) * std::sin(phase));
    }
    for (int c = 0; c < 5; ++c) {
        const float at = rnd.Range(0.06f, 0.35f);
        const float decay = rnd.Range(0.002f, 0.006f);
        const std::size_t len = Samples(decay * 6.0f, sr);
        std::vector<float> pop(len);
        LowPass popTone(rnd.Range(1500.0f, 4000.0f), sr);
        for (std::size_t i = 0; i < len; ++i)
            pop[i] = std::exp(-static_cast<float>(i) / sr / decay) * popTone(rnd.Next());
        AddAt(s, Samples(at, sr), pop, rnd.Range(0.4f, 0.9f) * (1.0f - at));
    }
    Normalise(s, 1.0f);
    SoftClip(s, 2.0f);
    FadeEnds(s, sr, 0.0f, 0.03f);
    Normalise(s, 0.9f);
    return s;
}

// ---------------------------------------------------------------- music

// A band for the music loops. Notes are written into the loop with AddWrapped, so whatever
// rings past the last bar continues over the first and the loop has no seam.
class Band {
public:
    Band(float sr, int bpm, int bars, std::uint64_t seed)
        : sr_(sr),
          beat_(Samples(60.0f / static_cast<float>(bpm), sr)),
          out_(beat_ * 4 * bars, 0.0f),
          rnd_(seed) {}

    std::size_t Beat(float beats) const {
        return static_cast<std::size_t>(beats * static_cast<float>(beat_));
    }
    float BeatSeconds() const { return static_cast<float>(beat_) / sr_; }

    /// Soft detuned-saw chord with slow attack and release.
    void Pad(float atBeat, float beats, const std::vector<float>& midi, float gain, float cutoff,
             float attack, float release) {
        const float dur = beats * BeatSeconds();
        const std::size_t len = Samples(dur + release, sr_);
        std::vector<float> note(len, 0.0f);
        for (float m : midi) {
            for (float detune : {-0.004f, 0.0f, 0.0045f}) {
                const float f = MidiToHz(m) * (1.0f + detune);
                const float dt = f / sr_;
                float phase = rnd_.Range(0.0f, 1.0f);
                for (std::size_t i = 0; i < len; ++i) {
                    note[i] += Saw(phase, dt);
                    phase += dt;
                    if (phase >= 1.0f) phase -= 1.0f;
                }
            }
        }
        LowPass a(cutoff, sr_), b(cutoff, sr_);
        for (std::size_t i = 0; i < len; ++i) {
            const float t = static_cast<float>(i) / sr_;
            const float env = t < attack
                                  ? t / attack
                                  : (t < dur ? 1.0f : std::exp(-(t - dur) / (release * 0.3f)));
            note[i] = env * b(a(note[i]));
        }
        AddWrapped(out_, Beat(atBeat), note, gain / static_cast<float>(midi.size()));
    }

    /// Plucked tone: triangle (soft) or square (brighter) with a quick decay.
    void Pluck(float atBeat, float midi, float gain, float decay, bool square) {
        const float f = MidiToHz(midi);
        const float dt = f / sr_;
        const std::size_t len = Samples(decay * 6.0f, sr_);
        std::vector<float> note(len);
        LowPass tone(square ? 2600.0f : 5000.0f, sr_);
        float phase = 0.0f;
        Decay fall(decay, sr_);
        for (std::size_t i = 0; i < len; ++i) {
            const float t = static_cast<float>(i) / sr_;
            const float wave = square ? Square(phase, dt) : 1.0f - 4.0f * std::fabs(phase - 0.5f);
            note[i] = std::min(1.0f, t / 0.003f) * fall() * tone(wave);
            phase += dt;
            if (phase >= 1.0f) phase -= 1.0f;
        }
        AddWrapped(out_, Beat(atBeat), note, gain);
    }

    /// Round bass: sine with a little filtered saw.
    void Bass(float atBeat, float beats, float midi, float gain) {
        const float f = MidiToHz(midi);
        const float dt = f / sr_;
        const float dur = beats * BeatSeconds();
        const std::size_t len = Samples(dur + 0.08f, sr_);
        std::vector<float> note(len);
        LowPass tone(500.0f, sr_);
        float phase = 0.0f;
        Decay pluck(0.12f, sr_), release(0.02f, sr_);
        for (std::size_t i = 0; i < len; ++i) {
            const float t = static_cast<float>(i) / sr_;
            const float env =
                std::min(1.0f, t / 0.004f) * (0.6f + 0.4f * pluck()) * (t < dur ? 1.0f : release());
            note[i] = env * (std::sin(kTwoPi * phase) + 0.5f * tone(Saw(phase, dt)));
            phase += dt;
            if (phase >= 1.0f) phase -= 1.0f;
        }
        AddWrapped(out_, Beat(atBeat), note, gain);
    }

    void Kick(float atBeat, float gain) {
        const std::size_t len = Samples(0.4f, sr_);
        std::vector<float> note(len);
        float phase = 0.0f;
        Decay drop(0.035f, sr_), body(0.14f, sr_);
        for (std::size_t i = 0; i < len; ++i) {
            const float t = static_cast<float>(i) / sr_;
            phase += kTwoPi * (45.0f + 90.0f * drop()) / sr_;
            note[i] = body() * std::sin(phase) + (t < 0.002f ? 0.3f * rnd_.Next() : 0.0f);
        }
        AddWrapped(out_, Beat(atBeat), note, gain);
    }

    void Snare(float atBeat, float gain) {
        const std::size_t len = Samples(0.3f, sr_);
        std::vector<float> note(len);
        LowPass body(1200.0f, sr_);
        Decay fall(0.07f, sr_), toneFall(0.04f, sr_);
        for (std::size_t i = 0; i < len; ++i) {
            const float t = static_cast<float>(i) / sr_;
            const float x = rnd_.Next();
            const float rattle = x - body(x);
            note[i] = fall() * (0.8f * rattle + 0.5f * std::sin(kTwoPi * 185.0f * t) * toneFall());
        }
        AddWrapped(out_, Beat(atBeat), note, gain);
    }

    void Hat(float atBeat, float gain, float decay) {
        const std::size_t len = Samples(decay * 6.0f, sr_);
        std::vector<float> note(len);
        LowPass low(6500.0f, sr_);
        Decay fall(decay, sr_);
        for (std::size_t i = 0; i < len; ++i) {
            const float x = rnd_.Next();
            note[i] = fall() * (x - low(x));
        }
        AddWrapped(out_, Beat(atBeat), note, gain);
    }

    std::vector<float> Mix(float drive) {
        // The loop begins a moment before the first downbeat, in the ringing of the last
        // bar, rather than on the attack of the first notes.
        const std::size_t lead = Samples(0.025f, sr_);
        std::rotate(out_.begin(), out_.end() - static_cast<std::ptrdiff_t>(lead), out_.end());
        Normalise(out_, 1.0f);
        SoftClip(out_, drive);
        Normalise(out_, 0.8f);
        return std::move(out_);
    }

private:
    float sr_;
    std::size_t beat_;
    std::vector<float> out_;
    Noise rnd_;
};

struct Chord {
    float root;                // bass note
    std::vector<float> tones;  // chord notes
};

// Unhurried: 80 beats a minute, four bars of Am7, Fmaj7, C, G. Pads, a round bass on the
// beats, a soft arpeggio in eighths and light drums; 12 seconds.
std::vector<float> MusicCalm(float sr) {
    Band band(sr, 80, 4, 1313);
    const std::vector<Chord> chords{{45.0f, {57.0f, 60.0f, 64.0f, 67.0f}},
                                    {41.0f, {53.0f, 57.0f, 60.0f, 64.0f}},
                                    {48.0f, {55.0f, 60.0f, 64.0f, 67.0f}},
                                    {43.0f, {55.0f, 59.0f, 62.0f, 67.0f}}};
    const std::array<int, 8> arp{0, 1, 2, 3, 2, 1, 2, 3};
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const Chord& c = chords[bar];
        const float b0 = 4.0f * static_cast<float>(bar);
        band.Pad(b0, 4.0f, c.tones, 0.5f, 1400.0f, 0.35f, 0.8f);
        band.Bass(b0, 1.5f, c.root, 0.45f);
        band.Bass(b0 + 2.0f, 1.0f, c.root, 0.35f);
        band.Bass(b0 + 3.0f, 0.9f, c.root + 7.0f, 0.3f);
        for (int e = 0; e < 8; ++e)
            band.Pluck(b0 + 0.5f * static_cast<float>(e),
                       c.tones[static_cast<std::size_t>(arp[static_cast<std::size_t>(e)])] + 12.0f,
                       e % 2 == 0 ? 0.16f : 0.11f, 0.22f, false);
        band.Kick(b0, 0.6f);
        band.Kick(b0 + 2.5f, 0.35f);
        band.Snare(b0 + 1.0f, 0.25f);
        band.Snare(b0 + 3.0f, 0.25f);
        for (int e = 0; e < 8; ++e)
            band.Hat(b0 + 0.5f * static_cast<float>(e), e % 2 == 0 ? 0.07f : 0.045f, 0.02f);
    }
    return band.Mix(1.2f);
}

// Driving: 128 beats a minute, eight bars of C, G, Am, F twice. Four-on-the-floor kick,
// offbeat bass in octaves, chord stabs, sixteenth hats and a square-lead arpeggio in the
// second half; 15 seconds.
std::vector<float> MusicLively(float sr) {
    Band band(sr, 128, 8, 1414);
    const std::vector<Chord> chords{{48.0f, {60.0f, 64.0f, 67.0f}},
                                    {43.0f, {59.0f, 62.0f, 67.0f}},
                                    {45.0f, {57.0f, 60.0f, 64.0f}},
                                    {41.0f, {57.0f, 60.0f, 65.0f}}};
    const std::array<int, 16> arp{0, 1, 2, 1, 0, 1, 2, 3, 0, 1, 2, 1, 2, 1, 0, 1};
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& c = chords[static_cast<std::size_t>(bar % 4)];
        const float b0 = 4.0f * static_cast<float>(bar);
        for (int beat = 0; beat < 4; ++beat) {
            const float b = b0 + static_cast<float>(beat);
            band.Kick(b, 0.8f);
            band.Bass(b + 0.5f, 0.4f, c.root + (beat % 2 == 1 ? 12.0f : 0.0f), 0.5f);
            band.Bass(b + 0.75f, 0.2f, c.root, 0.3f);
            for (int q = 0; q < 4; ++q)
                band.Hat(b + 0.25f * static_cast<float>(q), q == 2 ? 0.09f : 0.05f,
                         q == 2 ? 0.05f : 0.018f);
        }
        band.Snare(b0 + 1.0f, 0.45f);
        band.Snare(b0 + 3.0f, 0.45f);
        band.Pad(b0 + 0.5f, 0.35f, c.tones, 0.35f, 2400.0f, 0.01f, 0.3f);
        band.Pad(b0 + 2.5f, 0.35f, c.tones, 0.3f, 2400.0f, 0.01f, 0.3f);
        if (bar >= 4) {
            for (int s = 0; s < 16; ++s) {
                const int k = arp[static_cast<std::size_t>(s)];
                const float note =
                    k < 3 ? c.tones[static_cast<std::size_t>(k)] + 12.0f : c.tones[0] + 24.0f;
                band.Pluck(b0 + 0.25f * static_cast<float>(s), note, 0.1f, 0.09f, true);
            }
        }
    }
    return band.Mix(1.4f);
}

}  // namespace

const std::vector<clip_recipes::Recipe>& clip_recipes::All() {
    static const std::vector<Recipe> recipes{
        {"engine_low", 22050, EngineLow, 1.0f},
        {"engine_mid", 22050, EngineMid, 1.0f},
        {"engine_high", 22050, EngineHigh, 1.0f},
        {"engine4_exhaust", 22050, Engine4Exhaust, 1.0f},
        {"engine4_intake", 22050, Engine4Intake, 1.0f},
        {"skid", 22050, Skid, 2.0f},
        {"crash1", 32000, Crash1, 0.6f},
        {"crash2", 32000, Crash2, 1.0f},
        {"crash3", 32000, Crash3, 1.6f},
        {"gear", 22050, Gear, 0.45f},
        {"slowmo_in", 22050, SlowmoIn, 1.3f},
        {"slowmo_out", 22050, SlowmoOut, 1.0f},
        {"fuel_warning", 22050, FuelWarning, 0.9f},
        {"pump", 22050, Pump, 2.0f},
        {"reward", 32000, Reward, 1.4f},
        {"backfire", 22050, Backfire, 0.6f},
        {"music_calm", 32000, MusicCalm, 12.0f},
        {"music_lively", 32000, MusicLively, 15.0f},
    };
    return recipes;
}
