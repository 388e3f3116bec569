#include "vehicle/DrivetrainCore.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleMath.h"
#include "vehicle/Wheel.h"

namespace {
constexpr float kRadPerSecToRpm = 9.549296f;
constexpr float kShiftUpRPM = 800.0f;
}  // namespace

DrivetrainCore::DrivetrainCore(const DrivetrainVariant& variant)
    : torqueRPM(variant.torqueRPM), slipRatio(variant.startSlipRatio), variant_(variant) {}

float DrivetrainCore::CalcEngineTorque() const {
    return vehicle::EngineTorque(rpm, maxTorque, torqueRPM, maxPower, powerRPM, maxRPM);
}

void DrivetrainCore::ShiftUp() {
    if (gear < static_cast<int>(gearRatios.size()) - 1) ++gear;
    if (variant_.shiftUpDropsToIdle) rpm = kShiftUpRPM;
}

void DrivetrainCore::ShiftDown() {
    if (gear > 0) --gear;
}

void DrivetrainCore::OnStart() {
    body_ = GetComponentInParent<Rigidbody>();
}

void DrivetrainCore::OnFixedStep() {
    // A gear outside the ratio list (bad scene data) would read past it: no drive then.
    if (gear < 0 || gear >= static_cast<int>(gearRatios.size())) return;
    const float step = Time::fixedDeltaTime();

    const float ratio = gearRatios[gear] * finalDriveRatio;
    float friction = engineBaseFriction + rpm * engineRPMFriction;
    // Full throttle nets the curve's torque once the engine's own friction is taken off.
    float engineTorque = throttle * (CalcEngineTorque() + std::fabs(friction));
    slipRatio = 0.0f;

    if (variant_.overRevCut && rpm > 5900.0f) {
        friction -= 10.0f;
        engineTorque -= 50.0f;
        engineAngularVelo -= 100.0f;
    }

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

    rpm = engineAngularVelo * kRadPerSecToRpm;
    slipRatio *= math::Sign(ratio);

    // Reverse is limited to a modest engine speed and road speed. Past the limit the
    // engine gives no drive in this step: resetting the engine speed alone would leave
    // full torque at 1000 rpm, and the car would keep gaining speed backwards.
    if (variant_.reverseLimit && gear == 0 &&
        (rpm > 3100.0f || vehicle::DisplayedSpeed(body_.get()) > 80)) {
        engineAngularVelo = 0.0f;
        rpm = 1000.0f;
        slipRatio = 0.0f;
        for (const Ref<Wheel>& w : poweredWheels)
            if (Wheel* wheel = w.get()) wheel->driveTorque = 0.0f;
    }

    // In first gear the throttle lifts the idle speed, for a launch off the line.
    const float floor = gear == 2 ? minRPM + throttle * 3000.0f : minRPM;
    if (rpm < floor) rpm = floor;

    if (automatic) {
        const float ti = throttleInput;
        if (rpm >= maxRPM * (0.5f + 0.5f * ti) && (gear != 0 || variant_.upShiftInReverse)) {
            ShiftUp();
        } else if (gear >= 3 && rpm <= maxRPM * (0.25f + 0.4f * ti)) {
            --gear;
        }
        // Holding the brake with the engine at idle toggles between reverse and first.
        if (ti < 0.0f && rpm <= minRPM) gear = gear == 0 ? 2 : 0;
    }

    AfterStep();
}

void DrivetrainCore::DescribeCore(TypeInfo& t) {
    t.Field("poweredWheels", &DrivetrainCore::poweredWheels);
    t.Field("gearRatios", &DrivetrainCore::gearRatios);
    t.Field("finalDriveRatio", &DrivetrainCore::finalDriveRatio);
    t.Field("minRPM", &DrivetrainCore::minRPM);
    t.Field("maxRPM", &DrivetrainCore::maxRPM);
    t.Field("maxTorque", &DrivetrainCore::maxTorque);
    t.Field("torqueRPM", &DrivetrainCore::torqueRPM);
    t.Field("maxPower", &DrivetrainCore::maxPower);
    t.Field("powerRPM", &DrivetrainCore::powerRPM);
    t.Field("engineInertia", &DrivetrainCore::engineInertia);
    t.Field("engineBaseFriction", &DrivetrainCore::engineBaseFriction);
    t.Field("engineRPMFriction", &DrivetrainCore::engineRPMFriction);
    t.Field("engineOrientation", &DrivetrainCore::engineOrientation);
    t.Field("differentialLockCoefficient", &DrivetrainCore::differentialLockCoefficient);
    t.Field("throttle", &DrivetrainCore::throttle);
    t.Field("throttleInput", &DrivetrainCore::throttleInput);
    t.Field("automatic", &DrivetrainCore::automatic);
    t.Field("gear", &DrivetrainCore::gear);
    t.Field("rpm", &DrivetrainCore::rpm);
    t.Field("slipRatio", &DrivetrainCore::slipRatio);
    t.Field("engineAngularVelo", &DrivetrainCore::engineAngularVelo);
}
