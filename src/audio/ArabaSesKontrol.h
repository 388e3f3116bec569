#pragma once
// The player car's sound. Every frame the engine layers follow the engine speed and the
// throttle, the tyre squeal follows the slip, an up-shift from first gear on gives a shift
// sound and exhaust flames, a change of the time scale gives a whoosh (down into slow
// motion, up out of it), and the music swaps between an easy and a lively track by speed
// (with a band between where it keeps what it had). Every pitch follows the time scale,
// so slow motion slows the sound too; a stopped clock holds the sources where they are.
// Hitting anything but the terrain plays one of three crash sounds chosen by the speed
// the car hit with.

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class AudioSource;
class CarController;
class Drivetrain;
class ParticleSystem;

class ArabaSesKontrol final : public Component {
public:
    AudioClipPtr KaymaSesi;                   ///< tyre-squeal loop
    AudioClipPtr NormalMuzik;                 ///< music at ordinary speed
    AudioClipPtr CanliMuzik;                  ///< music at high speed
    std::vector<Ref<AudioSource>> MotorSesi;  ///< engine layers, loops playing on the car
    Ref<AudioSource> YavaşÇarpmaSesi;         ///< crash at medium speed
    Ref<AudioSource> ÇokYavaşÇarpmaSesi;      ///< crash at low speed
    Ref<AudioSource> HızlıÇarpmaSesi;         ///< crash at high speed
    Ref<AudioSource> KaymaSesiKaynak;         ///< plays KaymaSesi (made at start)
    Ref<AudioSource> NormalMuzikKaynak;       ///< plays NormalMuzik (made at start)
    Ref<AudioSource> CanliMuzikKaynak;        ///< plays CanliMuzik (made at start)
    Ref<CarController> car;                   ///< the car's controller (found at start)
    Ref<Drivetrain> drivetrain;               ///< the car's drivetrain (found at start)
    AudioClipPtr VitesSesi;                   ///< gear-change sound
    AudioClipPtr AgirCekimBaslangicEfekti;    ///< slow motion starts
    AudioClipPtr AgirCekimBitisEfekti;        ///< slow motion ends
    Ref<AudioSource> VitesDegisimSesi;        ///< plays VitesSesi (made at start)
    Ref<AudioSource> AgirCekimBaslangicSesi;  ///< plays AgirCekimBaslangicEfekti (made at start)
    Ref<AudioSource> AgirCekimBitisSesi;      ///< plays AgirCekimBitisEfekti (made at start)
    int SonVites = 0;                         ///< gear index seen in the previous frame
    std::vector<Ref<ParticleSystem>> EgzosPatlatmaAteş;  ///< exhaust flames of an up-shift
    float SonZamanOlcusu = 1.0f;                         ///< time scale seen in the previous frame

    /// A child object "audio" of the car with a looping source of `clip` at volume 0,
    /// playing.
    AudioSource* CreateAudioSource(const AudioClipPtr& clip);

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;
    void OnFixedStep() override;
    void OnCollisionEnter(const Contact& contact) override;

private:
    void UpdateMusic(float timeScale);

    // m/s of the body as the physics step began: a crash is judged by the speed the car
    // hit with, not by what is left of it after the impact.
    float speedBeforeStep_ = 0.0f;
};
