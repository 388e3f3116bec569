#pragma once
// The mixer on an OpenAL Soft device: one OpenAL source per voice, one buffer per clip.

#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Result.h"

class OpenALBackend final : public AudioBackend {
public:
    struct Options {
        /// Mix into memory (Render) instead of a sound card; for tests.
        bool loopback = false;
        int sampleRate = 44100;  ///< Hz, of a loopback device
    };

    /// Opens the default device (or a loopback one). Fails on a machine with no sound
    /// card unless OpenAL Soft's null driver is allowed (ALSOFT_DRIVERS=null).
    static Result<std::shared_ptr<OpenALBackend>> Open(const Options& options);
    ~OpenALBackend() override;

    const std::string& deviceName() const { return deviceName_; }
    /// Loopback devices only: mixes the next `frames` frames into `out` as interleaved
    /// stereo floats (2 × frames values).
    void Render(float* out, int frames);

    const char* name() const override { return "openal"; }
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void Play(VoiceId voice, AudioClipPtr clip, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Set(VoiceId voice, const VoiceParams& params) override;
    VoiceState State(VoiceId voice) const override;
    float Position(VoiceId voice) const override;
    void SetPaused(bool paused) override;
    void Advance(float) override {}

    struct Device;  // the OpenAL state, kept out of this header

private:
    explicit OpenALBackend(std::unique_ptr<Device> device);
    std::unique_ptr<Device> device_;
    std::string deviceName_;
};
