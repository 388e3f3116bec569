/*
 * Turns a car's state into sound: engine layers, tyre squeal, two music tracks, gear and
 * slow-motion cues, and crash sounds. OnStart creates the sources the component owns, then OnFrame
 * reads the drivetrain, the slip and the time scale and sets volumes and pitches from them. Cues
 * fire on changes, found by comparing with the gear and time scale kept from the previous frame.
 * Crashes take a separate path: OnFixedStep saves the speed that OnCollisionEnter later uses to
 * pick a sound.
 */
#include "audio/ArabaSesKontrol.h"

#include <cmath>
#include <cstdlib>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "vehicle/CarController.h"
#include "vehicle/Drivetrain.h"
#include "vehicle/VehicleMath.h"

KORAVEN_COMPONENT(ArabaSesKontrol);

namespace {
// A value that went wrong upstream (a NaN engine speed) must not reach a sound: it reads 0.
float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

// Displayed speeds at which the music swaps; in between it keeps what it had.
constexpr int kLivelyAbove = 120;
constexpr int kCalmBelow = 100;
}  // namespace

// speedBeforeStep_ is not listed here; OnFixedStep rewrites it on every step.
void ArabaSesKontrol::Describe(TypeInfo& t) {
    t.Field("KaymaSesi", &ArabaSesKontrol::KaymaSesi);
    t.Field("NormalMuzik", &ArabaSesKontrol::NormalMuzik);
    t.Field("CanliMuzik", &ArabaSesKontrol::CanliMuzik);
    t.Field("MotorSesi", &ArabaSesKontrol::MotorSesi);
    t.Field("YavaşÇarpmaSesi", &ArabaSesKontrol::YavaşÇarpmaSesi);
    t.Field("ÇokYavaşÇarpmaSesi", &ArabaSesKontrol::ÇokYavaşÇarpmaSesi);
    t.Field("HızlıÇarpmaSesi", &ArabaSesKontrol::HızlıÇarpmaSesi);
    t.Field("KaymaSesiKaynak", &ArabaSesKontrol::KaymaSesiKaynak);
    t.Field("NormalMuzikKaynak", &ArabaSesKontrol::NormalMuzikKaynak);
    t.Field("CanliMuzikKaynak", &ArabaSesKontrol::CanliMuzikKaynak);
    t.Field("car", &ArabaSesKontrol::car);
    t.Field("drivetrain", &ArabaSesKontrol::drivetrain);
    t.Field("VitesSesi", &ArabaSesKontrol::VitesSesi);
    t.Field("AgirCekimBaslangicEfekti", &ArabaSesKontrol::AgirCekimBaslangicEfekti);
    t.Field("AgirCekimBitisEfekti", &ArabaSesKontrol::AgirCekimBitisEfekti);
    t.Field("VitesDegisimSesi", &ArabaSesKontrol::VitesDegisimSesi);
    t.Field("AgirCekimBaslangicSesi", &ArabaSesKontrol::AgirCekimBaslangicSesi);
    t.Field("AgirCekimBitisSesi", &ArabaSesKontrol::AgirCekimBitisSesi);
    t.Field("SonVites", &ArabaSesKontrol::SonVites);
    t.Field("EgzosPatlatmaAteş", &ArabaSesKontrol::EgzosPatlatmaAteş);
    t.Field("SonZamanOlcusu", &ArabaSesKontrol::SonZamanOlcusu);
}

// The source sits on a child at the car's origin, so it moves with the car. It starts looping at
// volume 0, which lets the callers bring it in by raising the volume alone.
AudioSource* ArabaSesKontrol::CreateAudioSource(const AudioClipPtr& clip) {
    GameObject* child = gameObject().CreateChild("audio");
    child->transform().SetLocalPosition(Vec3{0.0f});
    child->transform().SetLocalRotation(Quat{1.0f, 0.0f, 0.0f, 0.0f});
    auto* source = child->AddComponent<AudioSource>();
    source->clip = clip;
    source->loop = true;
    source->volume = 0.0f;
    source->Play();
    return source;
}

void ArabaSesKontrol::OnStart() {
    // A clip that could not be made plays as silence; say so once.
    for (const AudioClipPtr* clip : {&KaymaSesi, &NormalMuzik, &CanliMuzik, &VitesSesi,
                                     &AgirCekimBaslangicEfekti, &AgirCekimBitisEfekti})
        if (!*clip) {
            Log::Line("ArabaSesKontrol: a sound is missing; the car plays without it");
            break;
        }
    KaymaSesiKaynak = CreateAudioSource(KaymaSesi);
    NormalMuzikKaynak = CreateAudioSource(NormalMuzik);
    CanliMuzikKaynak = CreateAudioSource(CanliMuzik);
    car = gameObject().GetComponent<CarController>();
    drivetrain = gameObject().GetComponent<Drivetrain>();

    // The one-shot cues wait, stopped, for their moment.
    auto cue = [this](const AudioClipPtr& clip, float volume, float pitch) {
        // CreateAudioSource has already started the source as a loop, so the cue has to turn
        // looping off and stop it, or it would be heard at once.
        AudioSource* s = CreateAudioSource(clip);
        s->volume = volume;
        s->pitch = pitch;
        s->playOnStart = false;
        s->loop = false;
        s->Stop();
        return s;
    };
    VitesDegisimSesi = cue(VitesSesi, 0.6f, 0.9f);
    AgirCekimBaslangicSesi = cue(AgirCekimBaslangicEfekti, 2.0f, 1.0f);
    AgirCekimBitisSesi = cue(AgirCekimBitisEfekti, 2.0f, 1.0f);

    // Taking the current gear as the last one keeps a car that starts in a high gear from sounding
    // a shift on its first frame.
    if (drivetrain) SonVites = drivetrain->gear;
    for (const Ref<ParticleSystem>& flame : EgzosPatlatmaAteş)
        if (flame) flame->Stop();

    // Both tracks run all the time and are swapped by volume, so neither restarts from its
    // beginning when the speed crosses a threshold.
    NormalMuzikKaynak->Play();
    CanliMuzikKaynak->Play();
    NormalMuzikKaynak->volume = 0.2f;
    CanliMuzikKaynak->volume = 0.0f;
}

void ArabaSesKontrol::OnFrame() {
    // A pitch of 0 (the game paused) holds a source silent where it is.
    const float ts = std::max(Finite(Time::timeScale()), 0.0f);

    // Going from 0.3 to 1 plays the end cue and from 1 to 0.3 the start cue, each stopping the
    // other; an unchanged scale does nothing. This comes before the early return below, so it
    // works without a car or drivetrain.
    if (SonZamanOlcusu < ts) {
        if (AgirCekimBitisSesi) AgirCekimBitisSesi->Play();
        if (AgirCekimBaslangicSesi) AgirCekimBaslangicSesi->Stop();
    }
    if (SonZamanOlcusu > ts) {
        if (AgirCekimBaslangicSesi) AgirCekimBaslangicSesi->Play();
        if (AgirCekimBitisSesi) AgirCekimBitisSesi->Stop();
    }
    SonZamanOlcusu = ts;

    if (!drivetrain || !car) return;
    const float maxRpm = drivetrain->maxRPM;
    // The test on maxRpm avoids a division by zero; an engine without a limit counts as standing
    // still.
    const float engine = maxRpm > 0.0f ? Finite(drivetrain->rpm) / maxRpm : 0.0f;
    const float throttle = Finite(drivetrain->throttle);
    for (const Ref<AudioSource>& layer : MotorSesi) {
        if (!layer) continue;
        // At normal time scale the pitch runs from 0.3 at zero revs through 0.9 at half to 1.5 at
        // maxRPM. Scaling by ts lowers it in slow motion.
        layer->pitch = ts * (engine * 1.2f + 0.3f);
        // The 0.5 is a floor that neither throttle nor time scale removes; full throttle at normal
        // speed gives 1.1.
        layer->volume = throttle * 0.6f * ts + 0.5f;
    }

    // The squeal starts at 7.5 m/s of slip and is full from 8.75.
    const float slip = std::abs(Finite(car->slipVelo()));
    if (KaymaSesiKaynak) {
        // A slip of 8 m/s gives 8 × 0.8 − 6 = 0.4 of full volume.
        KaymaSesiKaynak->volume = math::Clamp01(slip * 0.8f - 6.0f) * ts;
        // The squared slip reaches its clamp at 1 m/s, so the pitch is already 1.5 × ts by the
        // time the squeal becomes audible.
        KaymaSesiKaynak->pitch = (math::Clamp01(slip * slip) + 0.5f) * ts;
    }

    // Second gear and up: shifting into first, neutral or reverse makes no sound.
    const int gear = drivetrain->gear;
    // Gear 3 is second. Going from 2 to 3 sounds and fires the flames, while 4 to 3 stays silent.
    if (gear >= 3 && gear > SonVites) {
        if (VitesDegisimSesi) VitesDegisimSesi->Play();
        for (const Ref<ParticleSystem>& flame : EgzosPatlatmaAteş)
            if (flame) flame->Play();
    }
    // Stored on downshifts too, so that changing up again afterwards counts as a new shift.
    SonVites = gear;

    UpdateMusic(ts);
}

void ArabaSesKontrol::UpdateMusic(float timeScale) {
    if (!NormalMuzikKaynak || !CanliMuzikKaynak) return;
    const int speed = vehicle::DisplayedSpeed(gameObject().GetComponent<Rigidbody>());
    // The gap between the thresholds stops the music flickering around one speed: at 110 the calm
    // track plays on while speeding up from 90, and the lively one while slowing from 130.
    if (speed > kLivelyAbove) {
        NormalMuzikKaynak->volume = 0.0f;
        CanliMuzikKaynak->volume = 0.25f;
    } else if (speed < kCalmBelow) {
        NormalMuzikKaynak->volume = 0.25f;
        CanliMuzikKaynak->volume = 0.0f;
    }
    // Set outside the speed test so that both tracks, the muted one included, follow the time
    // scale and stay in step.
    NormalMuzikKaynak->pitch = timeScale;
    CanliMuzikKaynak->pitch = timeScale;
}

void ArabaSesKontrol::OnFixedStep() {
    const Rigidbody* body = gameObject().GetComponent<Rigidbody>();
    // A collision changes the body's velocity, so the speed is saved before the step for
    // OnCollisionEnter to judge the impact by.
    speedBeforeStep_ = body ? glm::length(body->velocity()) : 0.0f;
}

void ArabaSesKontrol::OnCollisionEnter(const Contact& contact) {
    // Contact with the ground object, recognised by its name alone, is no crash. A contact without
    // an object still goes on to the speed test.
    if (contact.gameObject && contact.gameObject->name == "Terrain") return;
    const int v = vehicle::DisplayedSpeed(speedBeforeStep_);
    // Whole-number speeds give 1..29, 30..99 and 100 and up; at rest nothing sounds.
    if (v > 0 && v < 30 && ÇokYavaşÇarpmaSesi) ÇokYavaşÇarpmaSesi->Play();
    if (v > 29 && v < 100 && YavaşÇarpmaSesi) YavaşÇarpmaSesi->Play();
    // The three ranges do not overlap, so one contact starts at most one sound.
    if (v > 99 && HızlıÇarpmaSesi) HızlıÇarpmaSesi->Play();
}
