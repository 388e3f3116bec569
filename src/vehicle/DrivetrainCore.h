#pragma once
// The engine, gearbox and differential that the player car's `Drivetrain` and the
// computer-driven cars' `AktarmaOrganlari` share: their common fields, in the order both
// declare them, the torque curve, the shifts and the fixed step. Every fixed step it turns
// throttle and engine speed into drive torque for the driven wheels, reads the engine
// speed back from their spin, holds the idle speed and shifts when automatic. The few
// rules in which the two differ are the flags of a `DrivetrainVariant`.
//
// Gear indices: 0 reverse, 1 neutral, 2 and up the forward gears (2 is first).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

class Rigidbody;
class TypeInfo;
class Wheel;

/// What sets one kind of drivetrain apart.
struct DrivetrainVariant {
    float torqueRPM;          ///< default rpm of peak torque
    float startSlipRatio;     ///< slipRatio until the first step
    bool overRevCut;          ///< above 5900 rpm the engine loses torque, friction and spin
    bool reverseLimit;        ///< reverse gives no drive past 3100 rpm or a shown speed of 80
    bool upShiftInReverse;    ///< the automatic gearbox also shifts up out of reverse
    bool shiftUpDropsToIdle;  ///< every ShiftUp sets the engine speed to 800 rpm
};

// The two drivetrains side by side. Columns: torqueRPM, startSlipRatio, overRevCut,
// reverseLimit, upShiftInReverse, shiftUpDropsToIdle.
/// The player car's `Drivetrain`.
inline constexpr DrivetrainVariant kPlayerDrivetrain{3000.0f, 0.2f, true, true, false, true};
/// The computer-driven cars' `AktarmaOrganlari`.
inline constexpr DrivetrainVariant kComputerDrivetrain{4000.0f, 0.0f, false, false, true, false};

class DrivetrainCore : public Component {
public:
    std::vector<Ref<Wheel>> poweredWheels;
    std::vector<float> gearRatios;  ///< per gear index; reverse negative, neutral 0
    float finalDriveRatio = 3.23f;
    float minRPM = 800.0f;                     ///< idle speed, the floor of rpm
    float maxRPM = 6400.0f;                    ///< base of the shift points; torque fades above it
    float maxTorque = 664.0f;                  ///< N·m
    float torqueRPM;                           ///< rpm of peak torque (the variant's default)
    float maxPower = 317000.0f;                ///< W
    float powerRPM = 5000.0f;                  ///< rpm of peak power
    float engineInertia = 0.3f;                ///< kg·m²
    float engineBaseFriction = 25.0f;          ///< N·m at 0 rpm
    float engineRPMFriction = 0.02f;           ///< N·m per rpm
    Vec3 engineOrientation{0, 0, 1};           ///< world axis of the free engine's reaction torque
    float differentialLockCoefficient = 0.0f;  ///< N·m per rad/s
    float throttle = 0.0f;                     ///< 0..1, from the car controller or AI driver
    float throttleInput = 0.0f;                ///< -1..1, its sign steers the automatic gearbox
    bool automatic = true;
    int gear = 2;
    float rpm = 0.0f;
    float slipRatio;                 ///< mean slip of the driven wheels, signed by the gear
    float engineAngularVelo = 0.0f;  ///< rad/s

    /// Full-throttle engine torque (N·m) at the current rpm, before friction.
    float CalcEngineTorque() const;
    static float Sqr(float x) { return x * x; }
    /// Next gear unless in the top gear; the player car's engine speed drops to 800 rpm
    /// either way.
    void ShiftUp();
    /// Previous gear unless in reverse.
    void ShiftDown();

    void OnStart() override;
    void OnFixedStep() override;

    /// Registers the shared fields, in declaration order, for a type built on this core.
    static void DescribeCore(TypeInfo& t);

protected:
    explicit DrivetrainCore(const DrivetrainVariant& variant);

    /// Called at the end of every fixed step that drove the wheels.
    virtual void AfterStep() {}
    /// The car's rigid body (the nearest one up the tree), found before the first frame.
    Rigidbody* body() const { return body_.get(); }

private:
    DrivetrainVariant variant_;
    Ref<Rigidbody> body_;
};
