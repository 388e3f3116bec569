#pragma once
// The engine, gearbox and differential of the computer-driven cars: the player car's
// drivetrain without the over-rev cut, the reverse limit and the dashboard. Its
// automatic gearbox may also shift up out of reverse (into neutral), and shifting up
// leaves the engine speed alone.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

class Rigidbody;
class Wheel;

class AktarmaOrganlari final : public Component {
public:
    std::vector<Ref<Wheel>> poweredWheels;
    std::vector<float> gearRatios;  ///< per gear index; reverse negative, neutral 0
    float finalDriveRatio = 3.23f;
    float minRPM = 800.0f;                     ///< idle speed, the floor of rpm
    float maxRPM = 6400.0f;                    ///< base of the shift points; torque fades above it
    float maxTorque = 664.0f;                  ///< N·m
    float torqueRPM = 4000.0f;                 ///< rpm of peak torque
    float maxPower = 317000.0f;                ///< W
    float powerRPM = 5000.0f;                  ///< rpm of peak power
    float engineInertia = 0.3f;                ///< kg·m²
    float engineBaseFriction = 25.0f;          ///< N·m at 0 rpm
    float engineRPMFriction = 0.02f;           ///< N·m per rpm
    Vec3 engineOrientation{0, 0, 1};           ///< world axis of the free engine's reaction torque
    float differentialLockCoefficient = 0.0f;  ///< N·m per rad/s
    float throttle = 0.0f;                     ///< 0..1, from the AI driver
    float throttleInput = 0.0f;                ///< -1..1, its sign steers the automatic gearbox
    bool automatic = true;
    int gear = 2;
    float rpm = 0.0f;
    float slipRatio = 0.0f;          ///< mean slip of the driven wheels, signed by the gear
    float engineAngularVelo = 0.0f;  ///< rad/s

    float CalcEngineTorque() const;
    static float Sqr(float x) { return x * x; }
    /// Next gear unless in the top gear.
    void ShiftUp();
    /// Previous gear unless in reverse.
    void ShiftDown();

    void OnStart() override;
    void OnFixedStep() override;
    void OnGui() override {}

    static void Describe(TypeInfo& t);

private:
    Ref<Rigidbody> body_;
};
