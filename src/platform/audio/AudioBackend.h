#pragma once
// What the audio system asks of a mixer: voices that play one clip each. The OpenAL
// backend mixes on a device; the silent backend keeps the same state and clock without
// making a sound, for machines without a sound card and for headless runs.

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/math/Math.h"

using VoiceId = unsigned;  ///< 0 is never a voice

enum class VoiceState { Stopped, Playing, Paused };

struct VoiceParams {
    float gain = 1.0f;   ///< 0..1
    float pitch = 1.0f;  ///< playback rate, 0 or more
    bool loop = false;
    Vec3 position{0.0f};         ///< m, from the listener: x right, y up, z ahead
    float minDistance = 1.0f;    ///< m, no fading closer than this
    float maxDistance = 500.0f;  ///< m, no more fading beyond this
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// "openal" or "silent".
    virtual const char* name() const = 0;

    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;
    /// Starts `clip` from its beginning.
    virtual void Play(VoiceId voice, AudioClipPtr clip, const VoiceParams& params) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void Set(VoiceId voice, const VoiceParams& params) = 0;
    /// A voice whose clip ran out (and does not loop) reads Stopped.
    virtual VoiceState State(VoiceId voice) const = 0;
    /// s into the clip.
    virtual float Position(VoiceId voice) const = 0;

    /// Holds every voice where it is, or lets them go on; their states stay as they were.
    virtual void SetPaused(bool paused) = 0;
    /// `seconds` of real time have passed. A device keeps its own clock and ignores this;
    /// the silent mixer moves its voices on by it.
    virtual void Advance(float seconds) = 0;
};

/// The silent mixer: voices advance by Advance() at their pitch and end like on a device.
class SilentBackend final : public AudioBackend {
public:
    SilentBackend();
    ~SilentBackend() override;

    const char* name() const override { return "silent"; }
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void Play(VoiceId voice, AudioClipPtr clip, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Set(VoiceId voice, const VoiceParams& params) override;
    VoiceState State(VoiceId voice) const override;
    float Position(VoiceId voice) const override;
    void SetPaused(bool paused) override { paused_ = paused; }
    void Advance(float seconds) override;

    /// The parameters last given to a voice (tests).
    const VoiceParams* Params(VoiceId voice) const;

private:
    struct Voice;
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;

    std::vector<Voice> voices_;
    std::vector<VoiceId> free_;
    bool paused_ = false;
};
