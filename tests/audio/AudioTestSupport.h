#pragma once
// Clips and scenes for the audio tests.

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "support/SceneFixture.h"

/// A sine tone of `seconds` at `hz`.
inline AudioClipPtr Tone(float seconds, float hz = 440.0f, int rate = 22050) {
    std::vector<float> s(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * std::sin(6.2831853f * hz * static_cast<float>(i) / static_cast<float>(rate));
    return std::make_shared<AudioClip>("tone", rate, std::move(s));
}

/// Magnitude of one frequency in a signal (a single DFT bin), normalised by its length.
inline double Magnitude(const float* s, std::size_t n, double hz, double rate,
                        std::size_t stride = 1) {
    double re = 0.0, im = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * hz * static_cast<double>(i) / rate;
        re += s[i * stride] * std::cos(a);
        im -= s[i * stride] * std::sin(a);
    }
    return std::sqrt(re * re + im * im) / static_cast<double>(n);
}

/// A scene whose sources play on the given mixer.
template <class Mixer>
struct AudioScenario : SceneFixture {
    explicit AudioScenario(std::shared_ptr<Mixer> m) : mixer(std::move(m)), audio(engine, mixer) {}

    AudioSource* MakeSource(AudioClipPtr clip, bool loop = false, bool playOnStart = false) {
        AudioSource* s = Add<AudioSource>(Make("audio"));
        s->clip = std::move(clip);
        s->loop = loop;
        s->playOnStart = playOnStart;
        return s;
    }

    std::shared_ptr<Mixer> mixer;
    AudioSystem audio;
};
