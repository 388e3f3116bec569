/*
 * Turns car state into the numbers that the dashboard shows and that the wheels and engine run on.
 * Nothing is kept here between calls: the engine's spin comes in as an argument and goes back in
 * the result. In gear, StepEngine hands over to DriveWheels, which writes torque, drag and inertia
 * into the wheels and reports their mean spin, from which the engine's spin follows. In neutral
 * the wheels are left untouched.
 */
#include "vehicle/VehicleMath.h"

#include <cmath>

#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/Wheel.h"

namespace vehicle {

int DisplayedSpeed(float metresPerSecond) {
    return static_cast<int>(math::RoundHalfEven(metresPerSecond * 4.5f));
}

int DisplayedSpeed(const Rigidbody* body) {
    return body ? DisplayedSpeed(math::Length(body->velocity())) : 0;
}

std::string GearLabel(int gear) {
    if (gear == 0) return "R";
    if (gear == 1) return "N";
    return std::to_string(gear - 1);
}

float EngineTorque(float rpm, float maxTorque, float torqueRPM, float maxPower, float powerRPM,
                   float maxRPM) {
    if (rpm < 0.0f) return 0.0f;
    float torque;
    if (rpm < torqueRPM) {
        // x runs from -1 at standstill to 0 at the peak, so half of torqueRPM gives 1 - 0.25, or
        // 75% of maxTorque.
        const float x = rpm / torqueRPM - 1.0f;
        torque = maxTorque * (1.0f - x * x);
    } else {
        const float powerTorque = maxPower / (powerRPM * 2.0f * math::kPi / 60.0f);
        // The denominator is minus the square of the gap between the two peak speeds, so they must
        // differ. At powerRPM the curve then lands exactly on powerTorque.
        const float k = (maxTorque - powerTorque) /
                        (2.0f * torqueRPM * powerRPM - powerRPM * powerRPM - torqueRPM * torqueRPM);
        const float d = rpm - torqueRPM;
        torque = maxTorque + k * d * d;
        if (torque < 0.0f) torque = 0.0f;
    }
    if (rpm > maxRPM) {
        // 100 rpm over the limit leaves 40% of the torque; from about 167 rpm over, nothing is
        // left.
        torque *= 1.0f - 0.006f * (rpm - maxRPM);
        if (torque < 0.0f) torque = 0.0f;
    }
    return torque;
}

WheelDriveResult DriveWheels(const std::vector<Ref<Wheel>>& wheels, const WheelDrive& drive) {
    WheelDriveResult out;
    int n = 0;
    float spinSum = 0.0f;
    for (const Ref<Wheel>& w : wheels)
        if (Wheel* wheel = w.get()) {
            spinSum += wheel->angularVelocity;
            ++n;
        }
    if (n == 0) return out;
    const float count = static_cast<float>(n);
    out.averageSpin = spinSum / count;
    for (const Ref<Wheel>& w : wheels) {
        Wheel* wheel = w.get();
        if (!wheel) continue;
        wheel->drivetrainInertia = drive.engineInertia * drive.ratio * drive.ratio / count;
        // The lock terms cancel out over the wheels: at 10 and 14 rad/s with coefficient 5, they
        // add 10 and -10.
        wheel->driveTorque = drive.engineTorque * drive.ratio / count +
                             (out.averageSpin - wheel->angularVelocity) * drive.lockCoefficient;
        // A negative ratio must not make the drag negative, since Wheel::ApplyFriction would then
        // speed the wheel up.
        wheel->driveFrictionTorque = std::fabs(drive.ratio) * drive.friction / count;
        out.slipRatio += wheel->slipRatio / count;
    }
    return out;
}

EngineStepResult StepEngine(const std::vector<Ref<Wheel>>& wheels, Rigidbody* body,
                            const WheelDrive& drive, const Vec3& engineOrientation,
                            float engineAngularVelo, float dt) {
    if (drive.ratio == 0.0f) {
        float spin =
            engineAngularVelo + (drive.engineTorque - drive.friction) / drive.engineInertia * dt;
        if (spin < 0.0f) spin = 0.0f;
        if (body) body->AddTorque(-drive.engineTorque * engineOrientation);
        return {spin, 0.0f};
    }
    const WheelDriveResult driven = DriveWheels(wheels, drive);
    return {drive.ratio * driven.averageSpin, driven.slipRatio};
}

}  // namespace vehicle
