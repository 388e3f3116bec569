#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/app/AppOptions.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenALBackend.h"
#include "platform/audio/WavFile.h"
#include "platform/core/AppModule.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace {
const AudioListener* ActiveListener(const AudioScene& audio) {
    for (const AudioListener* l : audio.listeners)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}
}  // namespace

AudioSystem::AudioSystem(Engine& engine, std::shared_ptr<AudioBackend> backend)
    : engine_(engine), backend_(std::move(backend)) {
    engine_.AddSystem(*this);
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetPaused(bool paused) {
    paused_ = paused;
    backend_->SetPaused(paused);
}

void AudioSystem::SetMasterVolume(float volume) {
    masterVolume_ = Volume(volume);
}

void AudioSystem::EndOfFrame(Scene& scene) {
    Update(scene, Time::unscaledDeltaTime());
}

VoiceParams AudioSystem::ParamsFor(const AudioSource& source, float volumeScale) {
    VoiceParams p;
    const Engine* engine = source.scene().engine();
    const AudioSystem* system = engine ? engine->Get<AudioSystem>() : nullptr;
    p.gain = source.volume * Volume(volumeScale) * (system ? system->masterVolume_ : 1.0f);
    p.pitch = source.pitch > 0.0f ? source.pitch : 0.0f;  // NaN too
    p.loop = source.loop;
    p.minDistance = source.minDistance;
    p.maxDistance = source.maxDistance;
    const float blend = math::Clamp01(source.spatialBlend);
    if (blend > 0.0f) {
        Vec3 offset = source.transform().position();
        if (const AudioScene* audio = source.scene().FindService<AudioScene>()) {
            if (const AudioListener* l = ActiveListener(*audio)) {
                const Transform& ear = l->transform();
                offset = glm::conjugate(ear.rotation()) * (offset - ear.position());
            }
        }
        p.position = offset * blend;
    }
    return p;
}

void AudioSystem::Update(Scene& scene, float realSeconds) {
    backend_->Advance(realSeconds);
    AudioScene* audio = scene.FindService<AudioScene>();
    if (!audio) return;
    AudioBackend& b = *backend_;
    for (AudioSource* s : audio->sources) {
        // Sources made before this system existed play on the fallback mixer.
        if (s->backend_.lock() != backend_) continue;
        if (s->voice_ && b.State(s->voice_) != VoiceState::Stopped)
            b.Set(s->voice_, ParamsFor(*s, 1.0f));
        auto& shots = s->shots_;
        for (std::size_t i = 0; i < shots.size();) {
            if (b.State(shots[i].voice) == VoiceState::Stopped) {
                b.DestroyVoice(shots[i].voice);
                shots.erase(shots.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            VoiceParams p = ParamsFor(*s, shots[i].volumeScale);
            p.loop = false;
            b.Set(shots[i].voice, p);
            ++i;
        }
    }
}

namespace {
class AudioModule final : public AppModule {
public:
    const char* name() const override { return "audio"; }
    int order() const override { return OrderOf(ModuleOrder::Audio); }

    Result<void> Start(Engine& engine, const AppOptions& options) override {
        std::shared_ptr<AudioBackend> backend;
        // A run that records its sound mixes on a loopback device, windowed or headless,
        // paced by the frame clock, so a headless recording is the same on every machine.
        if (!options.audioOut.empty()) {
            auto opened = OpenALBackend::Open({.loopback = true, .capture = true});
            if (opened) {
                capture_ = opened.value();
                backend = capture_;
                audioOut_ = options.audioOut;
            } else {
                Log::Line("audio: " + opened.error() + "; nothing to record");
            }
        }
        // Other headless runs never touch a device, so they behave the same on every machine.
        if (!backend && !options.headless) {
            auto opened = OpenALBackend::Open({});
            if (opened) {
                backend = opened.value();
            } else {
                Log::Line("audio: " + opened.error() + "; playing silently");
            }
        }
        if (!backend) backend = std::make_shared<SilentBackend>();
        system_ = std::make_unique<AudioSystem>(engine, std::move(backend));
        // With a window, the clips are made off the main thread while the menu comes up, so
        // the first track finds them ready. Headless runs keep to one core and make each
        // clip when a scene first asks for it.
        if (!options.headless)
            prepare_ = std::jthread([] { AudioClips::Prepare(AudioClips::Names()); });
        return {};
    }

    void Stop(Engine&) override {
        if (prepare_.joinable()) prepare_.join();
        system_.reset();
        if (!capture_) return;
        Result<void> written = WriteWav16(
            audioOut_, {.sampleRate = capture_->sampleRate(), .samples = capture_->captured()});
        if (!written) Log::Line("audio: " + written.error());
        capture_.reset();
    }

private:
    std::shared_ptr<OpenALBackend> capture_;
    std::string audioOut_;
    std::unique_ptr<AudioSystem> system_;
    std::jthread prepare_;
};
}  // namespace

KORAVEN_APP_MODULE(AudioModule);
