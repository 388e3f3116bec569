#pragma once
// The audio system: owns the mixer and, at the end of every frame, brings each sound
// source of the scene up to date (volume, pitch, loop, position from the listener) and
// moves the silent mixer on by the real frame time. The "audio" app module creates it
// with an OpenAL device, or with the silent mixer in headless runs and when no device
// opens.

#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"

class AudioSource;
class AudioListener;

class AudioSystem final : public EngineSystem {
public:
    /// Joins the engine's frame loop; leaves it when destroyed.
    AudioSystem(Engine& engine, std::shared_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static constexpr ServiceSlot kSlot = ServiceSlot::Audio;
    ServiceSlot slot() const override { return kSlot; }

    AudioBackend& backend() const { return *backend_; }
    const std::shared_ptr<AudioBackend>& sharedBackend() const { return backend_; }

    /// Holds the whole mix (a full-screen ad); sources keep their state.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    /// A paused game holds the mix too.
    void PausedChanged(bool paused) override { SetPaused(paused); }
    /// 0..1, multiplies every source.
    void SetMasterVolume(float volume);
    float masterVolume() const { return masterVolume_; }

    int order() const override { return OrderOf(SystemOrder::Audio); }
    void EndOfFrame(Scene& scene) override;
    /// Moves the mixer on by `realSeconds` and pushes every source's settings to it.
    void Update(Scene& scene, float realSeconds);

    /// What a source asks of its voice now: its volume × `volumeScale` × the master volume
    /// of its engine's mixer,
    /// its pitch, and its place as heard from the scene's listener. A source between 2D and
    /// 3D is heard from part of the way to where it is.
    static VoiceParams ParamsFor(const AudioSource& source, float volumeScale);

private:
    Engine& engine_;
    std::shared_ptr<AudioBackend> backend_;
    float masterVolume_ = 1.0f;
    bool paused_ = false;
};

/// The sources and listeners of one scene, kept as they are set up and destroyed.
class AudioScene final : public SceneService {
public:
    explicit AudioScene(Scene&) {}
    std::vector<AudioSource*> sources;
    std::vector<AudioListener*> listeners;
};
