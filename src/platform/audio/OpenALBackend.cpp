/*
 * Plays voices through OpenAL, either on the default sound device or on a loopback device that
 * mixes into memory. Open makes the device and context and hands them to the backend, whose
 * destructor takes them down again. A voice id leads to a slot that pairs an OpenAL source with
 * the state the game asked for. Whether that source really runs depends on three things kept
 * apart: the wanted state, a hold for near-zero pitch, and the global pause. Clips turn into
 * buffers on first play, and State notices when one has run out.
 */
#include "platform/audio/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/core/Log.h"

namespace {
// Below this rate a source is held where it is instead of crawling; the game uses a pitch
// of 0 to freeze sounds with the game clock.
constexpr float kMinPitch = 1e-3f;
// OpenAL Soft resamples faithfully up to here.
constexpr float kMaxPitch = 8.0f;
// Set as the listener's gain, which scales all sources alike: a mixed peak of 1.0 comes out as
// 0.7.
constexpr float kMixHeadroom = 0.7f;

struct Voice {
    ALuint source = 0;
    VoiceState wanted = VoiceState::Stopped;  // what the game asked for
    bool held = false;                        // paused by a pitch of (about) 0
    bool used = false;
};

struct Buffer {
    AudioClipPtr clip;  // keeps the samples' owner alive as long as the buffer
    ALuint buffer = 0;
};
}  // namespace

// The slot voices[id - 1] belongs to id, so slots are never erased: a destroyed voice is marked
// unused and its id waits in `free`.
struct OpenALBackend::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::vector<Voice> voices;
    std::vector<VoiceId> free;
    // Keyed by the clip's address. Because each entry also owns its clip, that address cannot pass
    // to another clip while the entry exists.
    std::map<const AudioClip*, Buffer> buffers;
    bool paused = false;
    bool reportedSourceLimit = false;

    // OpenAL calls act on whichever context is current, so methods call this before touching
    // sources, in case another context was made current meanwhile.
    void MakeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }
    // Ids start at 1 and 0 means no voice; unknown and destroyed ids give null. The pointer is
    // good only until CreateVoice grows the vector.
    Voice* Find(VoiceId id) {
        if (id == 0 || id > voices.size()) return nullptr;
        Voice& v = voices[id - 1];
        return v.used ? &v : nullptr;
    }
    // Converts a clip to 16-bit samples the first time it is played and returns the same buffer
    // afterwards. Entries stay until the backend is destroyed.
    ALuint BufferFor(const AudioClipPtr& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) return it->second.buffer;
        Buffer b{clip, 0};
        alGenBuffers(1, &b.buffer);
        const std::vector<std::int16_t> pcm = clip->Pcm16();
        // OpenAL copies the samples here, so the local `pcm` may go away afterwards.
        alBufferData(b.buffer, AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->sampleRate());
        buffers.emplace(clip.get(), b);
        return b.buffer;
    }
    /// Whether the OpenAL source should be running now.
    bool ShouldRun(const Voice& v) const {
        return v.wanted == VoiceState::Playing && !v.held && !paused;
    }
    void Apply(Voice& v, const VoiceParams& p) {
        alSourcef(v.source, AL_GAIN, std::clamp(p.gain, 0.0f, 1.0f));
        // A pitch of 0 is sent as 0.001; the hold further down is what really stops the sound.
        alSourcef(v.source, AL_PITCH, std::clamp(p.pitch, kMinPitch, kMaxPitch));
        alSourcei(v.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        // Our listener space has z ahead; OpenAL's listener looks down -z.
        alSource3f(v.source, AL_POSITION, p.position.x, p.position.y, -p.position.z);
        alSourcef(v.source, AL_REFERENCE_DISTANCE, std::max(p.minDistance, 0.01f));
        // The maximum is kept from falling below the minimum: with minDistance 5 and maxDistance
        // 3, 5 is sent.
        alSourcef(v.source, AL_MAX_DISTANCE, std::max(p.maxDistance, p.minDistance));
        const bool hold = p.pitch < kMinPitch;
        // Playback is touched only when the hold changes. Without this, each Set on a sounding
        // voice would call alSourcePlay, which rewinds a playing source to its start.
        if (hold == v.held) return;
        v.held = hold;
        // A voice that is paused or stopped only records the hold; Resume takes it into account
        // through ShouldRun.
        if (v.wanted != VoiceState::Playing) return;
        if (hold) {
            alSourcePause(v.source);
        } else if (!paused) {
            alSourcePlay(v.source);
        }
    }
};

Result<std::shared_ptr<OpenALBackend>> OpenALBackend::Open(const Options& options) {
    auto d = std::make_unique<Device>();
    if (options.loopback) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
            return Error{"OpenAL has no loopback devices (ALC_SOFT_loopback)"};
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        d->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
            alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        d->device = openLoopback ? openLoopback(nullptr) : nullptr;
        if (!d->device || !d->renderSamples)
            return Error{"could not open an OpenAL loopback device"};
        // Key and value pairs ended by 0. Stereo floats match the `float* out` that Render passes
        // on.
        const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                                ALC_STEREO_SOFT,
                                ALC_FORMAT_TYPE_SOFT,
                                ALC_FLOAT_SOFT,
                                ALC_FREQUENCY,
                                options.sampleRate,
                                0};
        d->context = alcCreateContext(d->device, attrs);
    } else {
        d->device = alcOpenDevice(nullptr);
        if (!d->device) return Error{"no audio device could be opened"};
        d->context = alcCreateContext(d->device, nullptr);
    }
    if (!d->context) {
        alcCloseDevice(d->device);
        return Error{"the audio device refused a context"};
    }
    alcMakeContextCurrent(d->context);
    // Up to the reference distance a sound keeps its full gain, then it falls off in inverse
    // proportion. With OpenAL's default rolloff of 1, a reference of 2 and a distance of 8 give 2
    // / 8 = 0.25.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0.0f);
    // A car's engine layers, squeal, a crash and the music can all be at full volume at
    // once; the whole mix is lowered so even then it stays clear of clipping.
    alListenerf(AL_GAIN, kMixHeadroom);
    auto backend = std::shared_ptr<OpenALBackend>(new OpenALBackend(std::move(d)));
    backend->sampleRate_ = options.sampleRate;
    backend->capture_ = options.loopback && options.capture;
    return backend;
}

OpenALBackend::OpenALBackend(std::unique_ptr<Device> device) : device_(std::move(device)) {
    const ALCchar* name = alcGetString(device_->device, ALC_DEVICE_SPECIFIER);
    deviceName_ = name ? name : "";
}

OpenALBackend::~OpenALBackend() {
    device_->MakeCurrent();
    // Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a
    // source. Slots of destroyed voices hold source 0 and are skipped.
    for (Voice& v : device_->voices)
        if (v.source) alDeleteSources(1, &v.source);
    for (auto& [clip, b] : device_->buffers) alDeleteBuffers(1, &b.buffer);
    // A context must not be current when it is destroyed, and the device can close only after its
    // context is gone.
    if (alcGetCurrentContext() == device_->context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(device_->context);
    alcCloseDevice(device_->device);
}

void OpenALBackend::Render(float* out, int frames) {
    if (!device_->renderSamples) return;
    device_->MakeCurrent();
    device_->renderSamples(device_->device, out, frames);
}

void OpenALBackend::Advance(float seconds) {
    if (capture_ && seconds > 0.0f) {
        // The fraction of a frame is carried over so that rounding does not shorten the capture.
        // At 44100 Hz a step of 1/64 s is 689.0625 frames: 689 are mixed now, and the sixteenth
        // such step mixes 690.
        pendingFrames_ += static_cast<double>(seconds) * sampleRate_;
        const auto frames = static_cast<int>(pendingFrames_);
        pendingFrames_ -= frames;
        if (frames > 0) {
            const std::size_t at = captured_.size();
            captured_.resize(at + 2 * static_cast<std::size_t>(frames));
            Render(captured_.data() + at, frames);
        }
    }
    if (reportedLost_ || !alcIsExtensionPresent(device_->device, "ALC_EXT_disconnect")) return;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device_->device, ALC_CONNECTED, 1, &connected);
    if (connected == ALC_TRUE) return;
    // Sources on a lost device go quiet by themselves; the game plays on without sound.
    Log::Line("audio: the sound device was lost; playing silently");
    reportedLost_ = true;
}

VoiceId OpenALBackend::CreateVoice() {
    device_->MakeCurrent();
    ALuint source = 0;
    // Clears any earlier error, so the check below sees only what alGenSources did.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        if (!device_->reportedSourceLimit)
            Log::Line("audio: out of OpenAL sources; further sounds stay silent");
        device_->reportedSourceLimit = true;
        // Find rejects id 0, so later calls with it do nothing. The log line above is written once
        // per backend.
        return 0;
    }
    // Positions are taken relative to the listener, not to the world.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    Voice v{source, VoiceState::Stopped, false, true};
    if (!device_->free.empty()) {
        const VoiceId id = device_->free.back();
        device_->free.pop_back();
        device_->voices[id - 1] = v;
        return id;
    }
    device_->voices.push_back(v);
    return static_cast<VoiceId>(device_->voices.size());
}

void OpenALBackend::DestroyVoice(VoiceId voice) {
    Voice* v = device_->Find(voice);
    if (!v) return;
    device_->MakeCurrent();
    alSourceStop(v->source);
    alDeleteSources(1, &v->source);
    *v = Voice{};
    // The next CreateVoice hands this id out again, so a caller must forget it once destroyed.
    device_->free.push_back(voice);
}

void OpenALBackend::Play(VoiceId voice, AudioClipPtr clip, const VoiceParams& params) {
    Voice* v = device_->Find(voice);
    if (!v || !clip || clip->frames() == 0) return;
    device_->MakeCurrent();
    // OpenAL does not accept a new buffer on a source that is playing or paused.
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(device_->BufferFor(clip)));
    v->wanted = VoiceState::Playing;
    // Set before Apply so that Apply sees no change of hold and leaves starting the source to the
    // lines below.
    v->held = params.pitch < kMinPitch;
    device_->Apply(*v, params);
    alSourcePlay(v->source);
    // Held or globally paused: started at 0 and paused there, to go on from the beginning.
    if (!device_->ShouldRun(*v)) alSourcePause(v->source);
}

void OpenALBackend::Stop(VoiceId voice) {
    Voice* v = device_->Find(voice);
    if (!v) return;
    device_->MakeCurrent();
    v->wanted = VoiceState::Stopped;
    alSourceStop(v->source);
}

void OpenALBackend::Pause(VoiceId voice) {
    Voice* v = device_->Find(voice);
    // Asking State, not `wanted`, first marks a clip that has run out as stopped, so it cannot
    // become paused.
    if (!v || State(voice) != VoiceState::Playing) return;
    device_->MakeCurrent();
    v->wanted = VoiceState::Paused;
    alSourcePause(v->source);
}

void OpenALBackend::Resume(VoiceId voice) {
    Voice* v = device_->Find(voice);
    if (!v || v->wanted != VoiceState::Paused) return;
    device_->MakeCurrent();
    v->wanted = VoiceState::Playing;
    // Under a hold or the global pause only `wanted` changes; Apply or SetPaused starts the source
    // once the last obstacle is gone.
    if (device_->ShouldRun(*v)) alSourcePlay(v->source);
}

void OpenALBackend::Set(VoiceId voice, const VoiceParams& params) {
    Voice* v = device_->Find(voice);
    if (!v) return;
    device_->MakeCurrent();
    device_->Apply(*v, params);
}

// Although const, this updates `wanted` when a clip has ended. A held or globally paused voice
// still reports Playing, without asking OpenAL, whose source is paused then.
VoiceState OpenALBackend::State(VoiceId voice) const {
    Voice* v = device_->Find(voice);
    if (!v) return VoiceState::Stopped;
    if (v->wanted == VoiceState::Playing && device_->ShouldRun(*v)) {
        device_->MakeCurrent();
        ALint state = AL_STOPPED;
        alGetSourcei(v->source, AL_SOURCE_STATE, &state);
        // The device stopped it: a clip that does not loop has run out.
        if (state != AL_PLAYING) v->wanted = VoiceState::Stopped;
    }
    return v->wanted;
}

float OpenALBackend::Position(VoiceId voice) const {
    Voice* v = device_->Find(voice);
    if (!v || State(voice) == VoiceState::Stopped) return 0.0f;
    device_->MakeCurrent();
    ALfloat seconds = 0.0f;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenALBackend::SetPaused(bool paused) {
    if (paused == device_->paused) return;
    device_->MakeCurrent();
    for (VoiceId id = 1; id <= device_->voices.size(); ++id) {
        Voice& v = device_->voices[id - 1];
        if (!v.used || v.wanted != VoiceState::Playing || v.held) continue;
        // Voices that ran out while the mix played are not restarted.
        if (!paused) {
            alSourcePlay(v.source);
        } else if (State(id) == VoiceState::Playing) {
            alSourcePause(v.source);
        }
    }
    // Changed only after the loop: State asks OpenAL only while ShouldRun is true, which needs the
    // old value false when pausing.
    device_->paused = paused;
}
