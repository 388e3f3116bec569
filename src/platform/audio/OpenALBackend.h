#pragma once
// The mixer on an OpenAL Soft device: one OpenAL source per voice, one buffer per clip.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Result.h"

class OpenALBackend final : public AudioBackend {
public:
    struct Options {
        /// Mix into memory (Render) instead of a sound card; for tests.
        bool loopback = false;
        int sampleRate = 44100;  ///< Hz, of a loopback device
        /// Loopback devices only: Advance() mixes the time that passed and keeps the
        /// samples (captured()), so a run's sound can be written out.
        bool capture = false;
    };

    /// Opens the default device (or a loopback one). Fails on a machine with no sound
    /// card unless OpenAL Soft's null driver is allowed (ALSOFT_DRIVERS=null).
    static Result<std::shared_ptr<OpenALBackend>> Open(const Options& options);
    ~OpenALBackend() override;

    const std::string& deviceName() const { return deviceName_; }
    /// Loopback devices only: mixes the next `frames` frames into `out` as interleaved
    /// stereo floats (2 × frames values).
    void Render(float* out, int frames);

    /// Interleaved stereo floats mixed by Advance() so far (capturing loopback devices).
    const std::vector<float>& captured() const { return captured_; }
    int sampleRate() const { return sampleRate_; }  ///< Hz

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
    /// A capturing loopback device mixes `seconds` of sound here; any device checks that
    /// it is still connected (headphones pulled out) and says so once when it is not.
    void Advance(float seconds) override;

    struct Device;  // the OpenAL state, kept out of this header

private:
    explicit OpenALBackend(std::unique_ptr<Device> device);
    std::unique_ptr<Device> device_;
    std::string deviceName_;
    std::vector<float> captured_;
    double pendingFrames_ = 0.0;  // part of a frame not mixed yet
    int sampleRate_ = 44100;
    bool capture_ = false;
    bool reportedLost_ = false;
};
