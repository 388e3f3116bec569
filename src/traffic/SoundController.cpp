/*
 * Sets up an engine and a skid source at start, then drives them each frame from the drivetrain's
 * rpm and throttle and the controller's slip. A missing component or source silences updates for
 * its own half only.
 */
#include "traffic/SoundController.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "traffic/CarSound.h"
#include "vehicle/CarController.h"
#include "vehicle/Drivetrain.h"

KORAVEN_COMPONENT(SoundController);

void SoundController::Describe(TypeInfo& t) {
    t.Field("engine", &SoundController::engine);
    t.Field("skid", &SoundController::skid);
    t.Field("engineSource", &SoundController::engineSource);
    t.Field("skidSource", &SoundController::skidSource);
    t.Field("car", &SoundController::car);
    t.Field("drivetrain", &SoundController::drivetrain);
}

void SoundController::OnStart() {
    engineSource = traffic::CreateAudioSource(gameObject(), engine);
    skidSource = traffic::CreateAudioSource(gameObject(), skid);
    car = GetComponent<CarController>();
    drivetrain = GetComponent<Drivetrain>();
}

void SoundController::OnFrame() {
    const Drivetrain* power = drivetrain.get();
    if (power && engineSource && power->maxRPM != 0.0f) {
        // Pitch runs from 0.8 at 0 rpm to 2.1 at maxRPM, and a zero maxRPM never reaches this
        // division.
        engineSource->pitch = power->rpm * 1.3f / power->maxRPM + 0.8f;
        engineSource->volume = power->throttle * 0.6f + 0.4f;
    }
    if (const CarController* driver = car.get(); driver && skidSource) {
        const float s = std::fabs(driver->slipVelo());
        // The offset keeps small slips silent: sound starts above about 13.3 and is full from
        // about 46.7, while a slip of 30 gives 0.9 - 0.4 = 0.5.
        skidSource->volume = math::Clamp01(s * 0.03f - 0.4f);
    }
}
