// The OpenAL mixer on real OpenAL Soft devices: the null device (mixes, plays to nowhere)
// and a loopback device whose mixed output the test reads back.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio/AudioTestSupport.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/OpenALBackend.h"

namespace {

// OpenAL Soft reads its driver list once, at the first device it opens; machines that run
// the tests have no sound card.
[[maybe_unused]] const bool kNullDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

constexpr int kRate = 22050;

struct LoopbackScene : AudioScenario<OpenALBackend> {
    LoopbackScene() : AudioScenario(Open()) {}
    static std::shared_ptr<OpenALBackend> Open() {
        auto opened = OpenALBackend::Open({.loopback = true, .sampleRate = kRate});
        EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error());
        return opened.ok() ? opened.value() : nullptr;
    }
    /// Mixes `seconds` of output, pushing the sources' settings first as a frame would.
    std::vector<float> Render(float seconds) {
        audio.Update(scene(), 0.0f);
        std::vector<float> out(2 * static_cast<std::size_t>(seconds * kRate));
        mixer->Render(out.data(), static_cast<int>(out.size() / 2));
        return out;
    }
};

double Energy(const std::vector<float>& stereo, int channel = -1) {
    double e = 0.0;
    for (std::size_t i = 0; i < stereo.size(); ++i)
        if (channel < 0 || static_cast<int>(i % 2) == channel) e += double(stereo[i]) * stereo[i];
    return e / static_cast<double>(stereo.size());
}

TEST(OpenAL, NullDeviceOpensAndPlaysClipsToTheirEnd) {
    auto opened = OpenALBackend::Open({});
    ASSERT_TRUE(opened.ok()) << opened.error();
    AudioScenario<OpenALBackend> s(opened.value());
    AudioSource* src = s.MakeSource(Tone(0.05f));
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    // The device mixes on its own thread in real time; give it ample time to reach the end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (src->isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(src->isPlaying());
}

TEST(OpenAL, LoopbackMixesAPlayedClipAndSilenceAfterStop) {
    LoopbackScene s;
    ASSERT_TRUE(s.mixer);
    AudioSource* src = s.MakeSource(Tone(1.0f, 441.0f), /*loop=*/true);
    EXPECT_LT(Energy(s.Render(0.1f)), 1e-8);  // nothing plays yet

    src->Play();
    const std::vector<float> out = s.Render(0.2f);
    EXPECT_GT(Energy(out), 0.01);
    // The tone is there, at its own pitch.
    const std::size_t n = out.size() / 2;
    EXPECT_GT(Magnitude(out.data(), n, 441.0, kRate, 2),
              10 * Magnitude(out.data(), n, 600.0, kRate, 2));

    src->Stop();
    s.Render(0.01f);  // the device fades a stopped voice out over a few samples
    EXPECT_LT(Energy(s.Render(0.1f)), 1e-8);
}

TEST(OpenAL, VolumePitchAndPanReachTheOutput) {
    LoopbackScene s;
    ASSERT_TRUE(s.mixer);
    AudioSource* src = s.MakeSource(Tone(1.0f, 441.0f), /*loop=*/true);
    src->Play();
    s.Render(0.05f);
    const double full = Energy(s.Render(0.2f));

    src->volume = 0.25f;
    s.Render(0.05f);  // gain changes are smoothed over a few milliseconds
    EXPECT_NEAR(Energy(s.Render(0.2f)) / full, 0.25 * 0.25, 0.01);

    src->volume = 1.0f;
    src->pitch = 2.0f;
    s.Render(0.05f);
    std::vector<float> out = s.Render(0.2f);
    const std::size_t n = out.size() / 2;
    EXPECT_GT(Magnitude(out.data(), n, 882.0, kRate, 2),
              10 * Magnitude(out.data(), n, 441.0, kRate, 2));

    // A 3D source to the listener's right is louder on the right.
    s.Add<AudioListener>(s.Make("Camera"));
    src->pitch = 1.0f;
    src->spatialBlend = 1.0f;
    src->transform().SetPosition({3, 0, 0});
    s.Render(0.05f);
    out = s.Render(0.2f);
    EXPECT_GT(Energy(out, 1), 4 * Energy(out, 0));
}

TEST(OpenAL, ClipsEndPitchZeroHoldsAndTheMixPauses) {
    LoopbackScene s;
    ASSERT_TRUE(s.mixer);
    AudioSource* shortClip = s.MakeSource(Tone(0.1f));
    shortClip->Play();
    s.Render(0.2f);
    EXPECT_FALSE(shortClip->isPlaying());
    EXPECT_LT(Energy(s.Render(0.1f)), 1e-8);

    AudioSource* loop = s.MakeSource(Tone(1.0f), /*loop=*/true);
    loop->Play();
    s.Render(0.3f);
    const float at = loop->time();
    EXPECT_NEAR(at, 0.3f, 0.02f);

    loop->pitch = 0.0f;
    s.Render(0.02f);
    EXPECT_LT(Energy(s.Render(0.2f)), 1e-8);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_NEAR(loop->time(), at, 0.03f);

    loop->pitch = 1.0f;
    s.Render(0.05f);
    EXPECT_GT(Energy(s.Render(0.1f)), 0.01);

    s.audio.SetPaused(true);
    s.Render(0.02f);
    EXPECT_LT(Energy(s.Render(0.1f)), 1e-8);
    EXPECT_TRUE(loop->isPlaying());
    s.audio.SetPaused(false);
    s.Render(0.02f);
    EXPECT_GT(Energy(s.Render(0.1f)), 0.01);
}

}  // namespace
