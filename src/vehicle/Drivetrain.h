#pragma once
// The player car's engine, gearbox and differential. Every fixed step it turns throttle
// and engine speed into drive torque for the driven wheels, reads the engine speed back
// from their spin, holds the idle speed, shifts when automatic, and updates the
// engine-speed text, the engine-speed bar, the gear letter and the reversing lamps.
//
// Gear indices: 0 reverse, 1 neutral, 2 and up the forward gears (2 is first).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

class Rigidbody;
class Scrollbar;
class Text;
class Wheel;

class Drivetrain final : public Component {
public:
    std::vector<Ref<Wheel>> poweredWheels;
    std::vector<float> gearRatios;  ///< per gear index; reverse negative, neutral 0
    float finalDriveRatio = 3.23f;
    float minRPM = 800.0f;                     ///< idle speed, the floor of rpm
    float maxRPM = 6400.0f;                    ///< base of the shift points; torque fades above it
    float maxTorque = 664.0f;                  ///< N·m
    float torqueRPM = 3000.0f;                 ///< rpm of peak torque
    float maxPower = 317000.0f;                ///< W
    float powerRPM = 5000.0f;                  ///< rpm of peak power
    float engineInertia = 0.3f;                ///< kg·m²
    float engineBaseFriction = 25.0f;          ///< N·m at 0 rpm
    float engineRPMFriction = 0.02f;           ///< N·m per rpm
    Vec3 engineOrientation{0, 0, 1};           ///< world axis of the free engine's reaction torque
    float differentialLockCoefficient = 0.0f;  ///< N·m per rad/s
    float throttle = 0.0f;                     ///< 0..1, from the car controller
    float throttleInput = 0.0f;                ///< -1..1, its sign steers the automatic gearbox
    bool automatic = true;
    int gear = 2;
    float rpm = 0.0f;
    float slipRatio = 0.2f;          ///< mean slip of the driven wheels, signed by the gear
    float engineAngularVelo = 0.0f;  ///< rad/s
    Ref<Text> RPMNesnesi;
    Ref<Text> VitesNesnesi;
    Ref<Scrollbar> RPMGosterge;

    /// Full-throttle engine torque (N·m) at the current rpm, before friction.
    float CalcEngineTorque() const;
    static float Sqr(float x) { return x * x; }
    /// Next gear unless in the top gear; the engine speed drops to 800 rpm either way.
    void ShiftUp();
    /// Previous gear unless in reverse.
    void ShiftDown();

    void OnStart() override;
    void OnFixedStep() override;

    static void Describe(TypeInfo& t);

private:
    void ShowEngineSpeed();
    void ShowGear();

    Ref<Rigidbody> body_;
};
