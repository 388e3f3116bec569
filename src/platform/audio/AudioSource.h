#pragma once
// A sound emitter on a scene object. Each source is one voice of the audio device (or of
// the silent mixer when there is none, which keeps the same state: playing, position,
// pitch, volume).
//
// Time scale: sources run on real time. Slowing or stopping game time changes neither
// their pitch nor their progress; game code that wants slow-motion sound multiplies the
// pitch by the time scale itself, and a pitch of 0 holds a source silent at its current
// position while it still counts as playing. Pausing the whole mix (a full-screen ad) is
// AudioSystem::SetPaused.

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

class AudioBackend;

/// A loudness from 0 (silent) to 1 (full). Values outside are clamped when set, so
/// `volume = 2` reads back as 1.
class Volume {
public:
    constexpr Volume(float v = 1.0f) : value_(Clamp(v)) {}
    constexpr Volume& operator=(float v) {
        value_ = Clamp(v);
        return *this;
    }
    constexpr operator float() const { return value_; }

private:
    // NaN ends up silent.
    static constexpr float Clamp(float v) { return v >= 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f); }
    float value_;
};

template <>
struct FieldCodec<Volume> {
    static std::string Read(const Json& j, Volume& out, LoadContext& ctx);
    static void Write(const Volume& value, Json& out);
};

class AudioSource final : public Component {
public:
    AudioClipPtr clip;     ///< what Play() plays
    Volume volume = 1.0f;  ///< 0..1
    float pitch =
        1.0f;           ///< playback rate: 2 is an octave up and twice as fast; below 0 counts as 0
    bool loop = false;  ///< start over at the end instead of stopping
    bool playOnStart = true;     ///< play when the scene starts and whenever re-enabled
    float spatialBlend = 0.0f;   ///< 0: heard as is (2D); 1: placed at the object (3D)
    float minDistance = 1.0f;    ///< m, full loudness up to this distance (3D)
    float maxDistance = 500.0f;  ///< m, no further fading beyond this distance (3D)

    AudioSource();
    ~AudioSource() override;

    /// Plays the clip from its beginning (again, if it was playing). Does nothing without
    /// a clip or while the source is disabled or its object inactive.
    void Play();
    /// Stops the clip and every one-shot; the next Play() starts from the beginning.
    void Stop();
    /// Holds the clip where it is; UnPause() goes on from there.
    void Pause();
    void UnPause();
    /// Plays `shot` once over whatever the source is playing, at this source's pitch and
    /// position, scaled by `volumeScale` (0..1) and the source's volume.
    void PlayOneShot(const AudioClipPtr& shot, float volumeScale = 1.0f);
    /// True from Play() until Stop(), Pause() or the end of a clip that does not loop;
    /// also true while a one-shot sounds.
    bool isPlaying() const;
    /// s, how far into the clip playback is.
    float time() const;

    static void Describe(TypeInfo& t);

    void OnSetUp() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    struct Shot {
        unsigned voice;
        float volumeScale;
    };

    AudioBackend* Backend();
    void Release();

    std::weak_ptr<AudioBackend> backend_;
    unsigned voice_ = 0;  // 0: none yet
    std::vector<Shot> shots_;
    bool paused_ = false;
    bool hasStarted_ = false;
};
