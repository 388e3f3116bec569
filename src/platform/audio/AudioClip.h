#pragma once
// Sound data. Every clip the game plays is synthesised from a named recipe the first
// time its samples are needed (not when a scene names it), then shared: the game ships
// no sound files.
//
//   engine_low, engine_mid, engine_high   engine layers at 50, 100 and 160 Hz firing
//                                         frequency (seamless loops)
//   engine4_exhaust, engine4_intake       a four-cylinder's exhaust and intake, firing
//                                         116 times a second (seamless loops)
//   skid                                  tyre squeal (seamless loop)
//   crash1, crash2, crash3                light, medium and heavy impacts
//   gear                                  gear-change clunk with a blow-off hiss
//   slowmo_in, slowmo_out                 falling and rising whoosh for slow motion
//   fuel_warning                          two short warning beeps
//   pump                                  fuel pump hum and flow (seamless loop)
//   reward                                rising bell chime
//   backfire                              exhaust bang with crackles
//   music_calm, music_lively              music loops for ordinary and fast driving

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/TypeInfo.h"

/// Mono samples at a fixed rate. Immutable once made, shared by every source playing it.
class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    /// A clip whose samples are made by `make` the first time they are needed (on whichever
    /// thread needs them first; another thread asking meanwhile waits for them). Samples
    /// that are not finite leave the clip empty, so whatever plays it stays silent.
    AudioClip(std::string name, int sampleRate, std::function<std::vector<float>()> make);
    /// The same, of a length known beforehand: `frames()` and `length()` answer without
    /// making the samples, and samples that come out another length or not finite are
    /// silence of that length.
    AudioClip(std::string name, int sampleRate, std::function<std::vector<float>()> make,
              std::size_t frames);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }  ///< Hz
    /// Samples in -1..1.
    const std::vector<float>& samples() const;
    std::size_t frames() const { return known_ ? known_ : samples().size(); }
    float length() const;  ///< s
    /// The samples as signed 16-bit values, for devices that take those.
    std::vector<std::int16_t> Pcm16() const;

private:
    std::string name_;
    int sampleRate_;
    mutable std::function<std::vector<float>()> make_;
    mutable std::once_flag made_;
    mutable std::vector<float> samples_;
    std::size_t known_ = 0;  ///< frames, when known before the samples are made
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

/// The named clips of the game.
class AudioClips {
public:
    /// The clip made by the recipe of that name, shared for the rest of the run and
    /// synthesised when its samples are first needed; null for a name with no recipe (a
    /// recipe that fails leaves its clip empty). Safe to call from any thread.
    static AudioClipPtr Get(std::string_view name);
    /// Runs the recipe afresh, bypassing the cache (benchmarks). Null for an unknown name.
    static AudioClipPtr Synthesise(std::string_view name);
    /// Synthesises the named clips now (the audio module runs this on a worker thread at
    /// start-up, so scenes find their clips ready).
    static void Prepare(std::vector<std::string> names);
    /// Every recipe name, in the order listed above.
    static std::vector<std::string> Names();
};

/// A clip field is written in scene files as the recipe's name: "clip": "engine_mid".
template <>
struct FieldCodec<AudioClipPtr> {
    static std::string Read(const Json& j, AudioClipPtr& out, LoadContext& ctx);
    static void Write(const AudioClipPtr& value, Json& out);
};
