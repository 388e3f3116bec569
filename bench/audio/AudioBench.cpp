// Cost of the audio: how long each clip recipe takes to synthesise (paid once, the first
// time a scene asks for the clip), and one frame of bringing 40 playing 3D sources up to
// date on the silent mixer and on an OpenAL Soft loopback device.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenALBackend.h"
#include "support/SceneFixture.h"

namespace {

void Synthesise(benchmark::State& state, const std::string& name) {
    for (auto _ : state) benchmark::DoNotOptimize(AudioClips::Synthesise(name));
    state.counters["clip_s"] = AudioClips::Get(name)->length();
}

[[maybe_unused]] const bool kRecipes = [] {
    for (const std::string& name : AudioClips::Names())
        benchmark::RegisterBenchmark(("Synthesise/" + name).c_str(), Synthesise, name)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

/// Eight cars' worth of sounds: 40 looping 3D sources spread around a listener.
void UpdateFortySources(benchmark::State& state, std::shared_ptr<AudioBackend> backend) {
    if (!backend) {
        state.SkipWithError("no audio device");
        return;
    }
    SceneFixture fx;
    AudioSystem audio(fx.engine, backend);
    fx.Add<AudioListener>(fx.Make("Camera"));
    std::vector<AudioSource*> sources;
    const AudioClipPtr clips[] = {AudioClips::Get("engine_low"), AudioClips::Get("engine_mid"),
                                  AudioClips::Get("skid")};
    for (int i = 0; i < 40; ++i) {
        AudioSource* s = fx.Add<AudioSource>(fx.Make("audio"));
        s->clip = clips[i % 3];
        s->loop = true;
        s->spatialBlend = 1.0f;
        s->transform().SetPosition(
            {static_cast<float>(i % 8) * 5.0f, 0.0f, static_cast<float>(i / 8) * 5.0f});
        s->Play();
        sources.push_back(s);
    }
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        for (std::size_t i = 0; i < sources.size(); ++i)
            sources[i]->pitch = 1.0f + 0.5f * std::sin(t + static_cast<float>(i));
        audio.Update(fx.scene(), 1.0f / 60.0f);
    }
}

std::shared_ptr<AudioBackend> Loopback() {
    auto opened = OpenALBackend::Open({.loopback = true, .sampleRate = 44100});
    return opened.ok() ? opened.value() : nullptr;
}

BENCHMARK_CAPTURE(UpdateFortySources, silent, std::make_shared<SilentBackend>());
BENCHMARK_CAPTURE(UpdateFortySources, openal_loopback, Loopback());

}  // namespace
