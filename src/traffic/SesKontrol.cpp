/*
 * Creates one audio source per clip at start, then each frame sets pitch and volume from the
 * drivetrain and driver found on the same object. The engine and skid halves are guarded
 * separately, so either works without the other.
 */
#include "traffic/SesKontrol.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "traffic/ArabaYolTakipQXT.h"
#include "traffic/CarSound.h"
#include "vehicle/AktarmaOrganlari.h"

KORAVEN_COMPONENT(SesKontrol);

void SesKontrol::Describe(TypeInfo& t) {
    t.Field("engine", &SesKontrol::engine);
    t.Field("skid", &SesKontrol::skid);
    t.Field("engineSource", &SesKontrol::engineSource);
    t.Field("skidSource", &SesKontrol::skidSource);
    t.Field("car", &SesKontrol::car);
    t.Field("drivetrain", &SesKontrol::drivetrain);
}

void SesKontrol::OnStart() {
    engineSource = traffic::CreateAudioSource(gameObject(), engine);
    skidSource = traffic::CreateAudioSource(gameObject(), skid);
    car = GetComponent<ArabaYolTakipQXT>();
    drivetrain = GetComponent<AktarmaOrganlari>();
}

void SesKontrol::OnFrame() {
    const AktarmaOrganlari* power = drivetrain.get();
    if (power && engineSource && power->maxRPM != 0.0f) {
        // Pitch runs from 0.4 at 0 rpm to 1.4 at maxRPM; the guard above keeps a zero maxRPM out
        // of the division.
        engineSource->pitch = power->rpm / power->maxRPM + 0.4f;
        engineSource->volume = power->throttle * 0.5f + 0.3f;
    }
    if (const ArabaYolTakipQXT* driver = car.get(); driver && skidSource) {
        const float s = std::fabs(driver->slipVelo());
        // Silent up to a slip of 6.25 and full from 18.75; a slip of 10 gives 0.8 - 0.5 = 0.3.
        skidSource->volume = math::Clamp01(s * 0.08f - 0.5f);
    }
}
