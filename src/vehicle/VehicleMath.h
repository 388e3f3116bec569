#pragma once
// Numbers of the car model shared by the controller, the drivetrains, the score and the
// sounds.

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Math.h"

class Rigidbody;
class Wheel;

namespace vehicle {

/// The speed the game shows and compares: m/s times 4.5, rounded to a whole number with
/// halves going to the even neighbour (so 2.5 shows as 2 and 3.5 as 4).
int DisplayedSpeed(float metresPerSecond);
/// The displayed speed of a body; 0 without one.
int DisplayedSpeed(const Rigidbody* body);

/// The gear as the dashboard and the report show it: "R" for reverse (index 0), "N" for
/// neutral (index 1), then "1" for first gear (index 2) and up.
std::string GearLabel(int gear);

/// The engine's full-throttle torque (N·m) at `rpm`: a parabola up to the torque peak,
/// then a curve through the power peak, fading out just above maxRPM.
float EngineTorque(float rpm, float maxTorque, float torqueRPM, float maxPower, float powerRPM,
                   float maxRPM);

/// The engine's share of torque, friction and inertia handed to the driven wheels.
struct WheelDrive {
    float ratio = 0;            ///< gear ratio times final drive
    float engineTorque = 0;     ///< N·m
    float friction = 0;         ///< N·m
    float engineInertia = 0;    ///< kg·m²
    float lockCoefficient = 0;  ///< N·m per rad/s towards the wheels' mean spin
};
struct WheelDriveResult {
    float averageSpin = 0;  ///< rad/s of the driven wheels (0 without any)
    float slipRatio = 0;    ///< mean slip ratio of the driven wheels
};
/// Splits drive torque, drag and reflected inertia evenly over the driven wheels; missing
/// wheels in the list are skipped.
WheelDriveResult DriveWheels(const std::vector<Ref<Wheel>>& wheels, const WheelDrive& drive);

/// One fixed step of the engine's spin. In neutral (ratio 0) the engine revs freely:
/// friction slows it but never turns it backwards, and the body feels the reaction torque
/// along `engineOrientation`. In gear the driven wheels' mean spin sets it.
struct EngineStepResult {
    float engineAngularVelo = 0;  ///< rad/s
    float slipRatio = 0;          ///< mean slip of the driven wheels (0 in neutral)
};
EngineStepResult StepEngine(const std::vector<Ref<Wheel>>& wheels, Rigidbody* body,
                            const WheelDrive& drive, const Vec3& engineOrientation,
                            float engineAngularVelo, float dt);

}  // namespace vehicle
