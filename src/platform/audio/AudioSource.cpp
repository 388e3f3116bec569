/*
 * Plays a component's clip on one main voice, and each one-shot on a voice of its own. The mixer
 * is held weakly: Play and PlayOneShot reach it through Backend(), which looks it up again if it
 * has gone, while the other controls do nothing without a live one. The main voice is kept between
 * plays until Release. OnSetUp and OnDestroy keep the source in the scene's AudioScene list, and
 * the start, enable and disable hooks drive playback.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

KORAVEN_COMPONENT(AudioSource);

std::string FieldCodec<Volume>::Read(const Json& j, Volume& out, LoadContext& ctx) {
    float v = 0.0f;
    std::string err = FieldCodec<float>::Read(j, v, ctx);
    // Copied only on success, so a bad value leaves `out` as it was.
    if (err.empty()) out = v;
    return err;
}

void FieldCodec<Volume>::Write(const Volume& value, Json& out) {
    FieldCodec<float>::Write(value, out);
}

void AudioSource::Describe(TypeInfo& t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume);
    t.Field("pitch", &AudioSource::pitch);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnStart", &AudioSource::playOnStart);
    t.Field("spatialBlend", &AudioSource::spatialBlend);
    t.Field("minDistance", &AudioSource::minDistance);
    t.Field("maxDistance", &AudioSource::maxDistance);
}

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
    Release();
}

AudioBackend* AudioSource::Backend() {
    // The raw pointer does not keep the mixer alive; callers use it at once and do not store it.
    if (std::shared_ptr<AudioBackend> b = backend_.lock()) return b.get();
    // The mixer the voices lived on is gone (or there never was one).
    voice_ = 0;
    // Voice ids mean something only to the mixer that issued them, so old ones must be dropped
    // before another mixer is used.
    shots_.clear();
    paused_ = false;
    // Sources play on the mixer of their scene's engine; without one they stay silent.
    const Engine* engine = scene().engine();
    const AudioSystem* system = engine ? engine->Get<AudioSystem>() : nullptr;
    if (!system) return nullptr;
    backend_ = system->sharedBackend();
    return system->sharedBackend().get();
}

// Clearing the ids makes a second call harmless, which matters because both OnDestroy and the
// destructor call this.
void AudioSource::Release() {
    std::shared_ptr<AudioBackend> b = backend_.lock();
    if (b) {
        if (voice_) b->DestroyVoice(voice_);
        for (const Shot& s : shots_) b->DestroyVoice(s.voice);
    }
    voice_ = 0;
    shots_.clear();
    paused_ = false;
}

void AudioSource::Play() {
    if (!clip || !isActiveAndEnabled()) return;
    AudioBackend* b = Backend();
    if (!b) return;
    // The voice is created on the first play and reused, so playing again restarts the clip
    // instead of layering it.
    if (!voice_) voice_ = b->CreateVoice();
    if (!voice_) return;
    b->Play(voice_, clip, AudioSystem::ParamsFor(*this, 1.0f));
    paused_ = false;
}

void AudioSource::Stop() {
    std::shared_ptr<AudioBackend> b = backend_.lock();
    if (!b) return;
    if (voice_) b->Stop(voice_);
    // One-shot voices are destroyed, while the main voice is only stopped and stays available to
    // Play.
    for (const Shot& s : shots_) b->DestroyVoice(s.voice);
    shots_.clear();
    paused_ = false;
}

void AudioSource::Pause() {
    std::shared_ptr<AudioBackend> b = backend_.lock();
    if (!b) return;
    if (voice_) b->Pause(voice_);
    for (const Shot& s : shots_) b->Pause(s.voice);
    paused_ = true;
}

void AudioSource::UnPause() {
    std::shared_ptr<AudioBackend> b = backend_.lock();
    // Without a preceding Pause this does nothing, so a stray call does not touch the voices.
    if (!b || !paused_) return;
    if (voice_) b->Resume(voice_);
    for (const Shot& s : shots_) b->Resume(s.voice);
    paused_ = false;
}

void AudioSource::PlayOneShot(const AudioClipPtr& shot, float volumeScale) {
    if (!shot || !isActiveAndEnabled()) return;
    AudioBackend* b = Backend();
    if (!b) return;
    const VoiceId v = b->CreateVoice();
    if (!v) return;
    VoiceParams params = AudioSystem::ParamsFor(*this, volumeScale);
    // The parameters come from this source, which may loop; a one-shot must end by itself.
    params.loop = false;
    b->Play(v, shot, params);
    // Stop, Pause and Release reach the voice only through this list.
    shots_.push_back({v, volumeScale});
}

bool AudioSource::isPlaying() const {
    std::shared_ptr<AudioBackend> b = backend_.lock();
    if (!b) return false;
    if (voice_ && b->State(voice_) == VoiceState::Playing) return true;
    return std::any_of(shots_.begin(), shots_.end(),
                       [&b](const Shot& s) { return b->State(s.voice) == VoiceState::Playing; });
}

float AudioSource::time() const {
    std::shared_ptr<AudioBackend> b = backend_.lock();
    return b && voice_ ? b->Position(voice_) : 0.0f;
}

void AudioSource::OnSetUp() {
    scene().Service<AudioScene>().sources.push_back(this);
}

void AudioSource::OnStart() {
    hasStarted_ = true;
    // A clip already started by an earlier Play call is left running, not restarted.
    if (playOnStart && !isPlaying()) Play();
}

// hasStarted_ keeps an enable that comes before OnStart from playing early; OnStart handles that
// first play.
void AudioSource::OnEnable() {
    // Enabling a source again starts it as the scene start did.
    if (hasStarted_ && playOnStart) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    if (AudioScene* s = scene().FindService<AudioScene>()) std::erase(s->sources, this);
    Release();
}
