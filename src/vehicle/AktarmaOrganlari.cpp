/*
 * Each physics step turns throttle into engine torque, passes it with the gear's ratio to the
 * shared engine step, and stores the engine speed and slip that come back. The rpm is then raised
 * to a floor before the automatic gearbox tests it, so the order matters. A shift made here
 * changes the ratio from the next step on.
 */
#include "vehicle/AktarmaOrganlari.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleMath.h"
#include "vehicle/Wheel.h"

KORAVEN_COMPONENT(AktarmaOrganlari);

float AktarmaOrganlari::CalcEngineTorque() const {
    return vehicle::EngineTorque(rpm, maxTorque, torqueRPM, maxPower, powerRPM, maxRPM);
}

void AktarmaOrganlari::ShiftUp() {
    // Stops at the last entry of gearRatios; the cast to int keeps an empty list from wrapping to
    // a huge limit.
    if (gear < static_cast<int>(gearRatios.size()) - 1) ++gear;
}

void AktarmaOrganlari::ShiftDown() {
    if (gear > 0) --gear;
}

void AktarmaOrganlari::OnStart() {
    body_ = GetComponentInParent<Rigidbody>();
}

void AktarmaOrganlari::OnFixedStep() {
    // A gear outside the ratio list skips the whole step and leaves rpm and slip as they were.
    if (gear < 0 || gear >= static_cast<int>(gearRatios.size())) return;
    const float step = Time::fixedDeltaTime();

    const float ratio = gearRatios[gear] * finalDriveRatio;
    const float friction = engineBaseFriction + rpm * engineRPMFriction;
    // The friction's size is added back in proportion to the throttle: torque 200 and friction 30
    // give 230 at full throttle and 115 at half.
    const float engineTorque = throttle * (CalcEngineTorque() + std::fabs(friction));
    slipRatio = 0.0f;

    const vehicle::EngineStepResult engine =
        vehicle::StepEngine(poweredWheels, body_.get(),
                            {.ratio = ratio,
                             .engineTorque = engineTorque,
                             .friction = friction,
                             .engineInertia = engineInertia,
                             .lockCoefficient = differentialLockCoefficient},
                            engineOrientation, engineAngularVelo, step);
    engineAngularVelo = engine.engineAngularVelo;
    slipRatio = engine.slipRatio;

    // The factor is 60 / 2π, from rad/s to rpm: 100 rad/s is about 955 rpm.
    rpm = engineAngularVelo * 9.549296f;
    slipRatio *= math::Sign(ratio);

    // Gear 2 gets a floor that rises with throttle: minRPM 1000 at half throttle gives 2500. Only
    // rpm is raised; engineAngularVelo keeps its value.
    const float floor = gear == 2 ? minRPM + throttle * 3000.0f : minRPM;
    if (rpm < floor) rpm = floor;

    if (automatic) {
        const float ti = throttleInput;
        // More input delays the upshift. With maxRPM 6000 and input 0.5 the gearbox shifts up at
        // 4500 and down at 2700, and the gap keeps it from hunting between the two.
        if (rpm >= maxRPM * (0.5f + 0.5f * ti)) {
            ShiftUp();
        } else if (gear >= 3 && rpm <= maxRPM * (0.25f + 0.4f * ti)) {
            --gear;
        }
        // Tests the gear left by the rules above: 0 becomes 2, and every other gear becomes 0.
        if (ti < 0.0f && rpm <= minRPM) gear = gear == 0 ? 2 : 0;
    }
}

void AktarmaOrganlari::Describe(TypeInfo& t) {
    t.Field("poweredWheels", &AktarmaOrganlari::poweredWheels);
    t.Field("gearRatios", &AktarmaOrganlari::gearRatios);
    t.Field("finalDriveRatio", &AktarmaOrganlari::finalDriveRatio);
    t.Field("minRPM", &AktarmaOrganlari::minRPM);
    t.Field("maxRPM", &AktarmaOrganlari::maxRPM);
    t.Field("maxTorque", &AktarmaOrganlari::maxTorque);
    t.Field("torqueRPM", &AktarmaOrganlari::torqueRPM);
    t.Field("maxPower", &AktarmaOrganlari::maxPower);
    t.Field("powerRPM", &AktarmaOrganlari::powerRPM);
    t.Field("engineInertia", &AktarmaOrganlari::engineInertia);
    t.Field("engineBaseFriction", &AktarmaOrganlari::engineBaseFriction);
    t.Field("engineRPMFriction", &AktarmaOrganlari::engineRPMFriction);
    t.Field("engineOrientation", &AktarmaOrganlari::engineOrientation);
    t.Field("differentialLockCoefficient", &AktarmaOrganlari::differentialLockCoefficient);
    t.Field("throttle", &AktarmaOrganlari::throttle);
    t.Field("throttleInput", &AktarmaOrganlari::throttleInput);
    t.Field("automatic", &AktarmaOrganlari::automatic);
    t.Field("gear", &AktarmaOrganlari::gear);
    t.Field("rpm", &AktarmaOrganlari::rpm);
    t.Field("slipRatio", &AktarmaOrganlari::slipRatio);
    t.Field("engineAngularVelo", &AktarmaOrganlari::engineAngularVelo);
}
