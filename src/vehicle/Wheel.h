#pragma once
// One wheel of a car: a ray-cast suspension, a tyre model after the 1989 Magic Formula
// and the wheel's own spin, integrated in sub-steps. Every fixed step it pushes the
// car's rigid body at the wheel's mount with the spring, damper and tyre forces.
//
// Local axes of the wheel object: x right, y up, z forward.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

class GameObject;
class Rigidbody;
class Skidmarks;

class Wheel final : public Component {
public:
    float KaymaMiktari = 0.0f;      ///< m/s, sideways slip of the previous grounded step
    float lateralSlipVelo = 0.0f;   ///< m/s, ground velocity along `right` after the tyre forces
    float radius = 0.34f;           ///< m
    float suspensionTravel = 0.2f;  ///< m
    float damping = 5000.0f;        ///< N per m/s of compression speed
    float inertia = 2.2f;           ///< kg·m², the wheel's own
    float grip = 0.0f;              ///< multiplier on the tyre force
    float gripFactor = 1.0f;        ///< the fitted tyre's own share, on top of `grip`
    float brakeFrictionTorque = 4000.0f;   ///< N·m at full brake
    float handbrakeFrictionTorque = 0.0f;  ///< N·m at full handbrake
    float frictionTorque = 10.0f;          ///< N·m, rolling friction
    float maxSteeringAngle = 28.0f;        ///< degrees at steering 1
    Ref<GameObject> model;                 ///< the visible wheel, a child of this object
    float massFraction = 0.25f;            ///< share of the car's mass on this wheel
    /// Lateral coefficients a0..a14.
    std::vector<float> a{1.0f, -60.0f,     1688.0f,   4140.0f, 6.026f, 0.0f, -0.3589f, 1.0f,
                         0.0f, -0.006111f, -0.03244f, 0.0f,    0.0f,   0.0f, 0.0f};
    /// Longitudinal coefficients b0..b10.
    std::vector<float> b{1.0f, -60.0f, 1588.0f, 0.0f, 229.0f, 0.0f, 0.0f, 0.0f, -10.0f, 0.0f, 0.0f};
    float driveTorque = 0.0f;                 ///< N·m, from the drivetrain
    float driveFrictionTorque = 0.0f;         ///< N·m, engine drag reflected to this wheel
    float brake = 0.0f;                       ///< 0..1
    float handbrake = 0.0f;                   ///< 0..1
    float steering = 0.0f;                    ///< -1..1
    float drivetrainInertia = 0.0f;           ///< kg·m², engine inertia reflected to this wheel
    float suspensionForceInput = 0.0f;        ///< N along `up` (anti-roll bar)
    float angularVelocity = 0.0f;             ///< rad/s, positive rolls forward
    float slipRatio = 0.0f;                   ///< of the last sub-step; 0 while airborne
    float slipVelo = 0.0f;                    ///< m/s, total slip speed; 0 while airborne
    float compression = 0.0f;                 ///< 0 fully extended, 1 fully compressed
    float fullCompressionSpringForce = 0.0f;  ///< N at compression 1
    Vec3 wheelVelo{0.0f};        ///< m/s, body velocity at the wheel, advanced by the tyre forces
    Vec3 localVelo{0.0f};        ///< m/s, wheelVelo in the unsteered local axes
    Vec3 groundNormal{0.0f};     ///< in the unsteered local axes
    float rotation = 0.0f;       ///< rad, accumulated spin of the model
    float normalForce = 0.0f;    ///< N, tyre load (spring force without damping)
    Vec3 suspensionForce{0.0f};  ///< N, world
    Vec3 roadForce{0.0f};        ///< N, world
    Vec3 up{0.0f};
    Vec3 right{0.0f};                ///< includes the steering
    Vec3 forward{0.0f};              ///< includes the steering
    Quat localRotation{1, 0, 0, 0};  ///< steering about the local up axis
    Quat inverseLocalRotation{1, 0, 0, 0};
    float slipAngle = 0.0f;  ///< rad
    int lastSkid = -1;       ///< this wheel's last skid-mark section, -1 for none
    Ref<Rigidbody> body;     ///< the car's rigid body
    float maxSlip = 0.0f;    ///< slip ratio of peak longitudinal force at the reference load
    float maxAngle = 0.0f;   ///< rad, slip angle of peak lateral force at the reference load
    float oldAngle = 0.0f;   ///< degrees, steering angle of the previous step
    Ref<Skidmarks> skid;     ///< the scene's skid-mark builder, may be empty

    /// Longitudinal tyre force (N) at load Fz (N) and slip ratio `slip`.
    float CalcLongitudinalForce(float Fz, float slip) const;
    /// Lateral tyre force (N) at load Fz (N) and slip angle (rad).
    float CalcLateralForce(float Fz, float slipAngle) const;
    float CalcLongitudinalForceUnit(float Fz, float slip) const;
    /// Evaluates the longitudinal curve at maxAngle times the normalised angle: the
    /// combined force uses one curve shape for both directions.
    float CalcLateralForceUnit(float Fz, float slipAngle) const;
    /// Tyre force in the wheel's local axes.
    Vec3 CombinedForce(float Fz, float slip, float slipAngle) const;

    void InitSlipMaxima();
    Vec3 SuspensionForce();
    float SlipRatio() const;
    float SlipAngle() const;
    Vec3 RoadForce();

    /// Sub-steps of the tyre integration at a spin of `angularVelocity` rad/s: 10 at rest,
    /// one fewer per 10 rad/s, never below 1.
    static int SubSteps(float angularVelocity);
    /// Moves spin towards zero by `delta` without passing it.
    static float ApplyFriction(float spin, float delta);

    void OnStart() override;
    void OnFixedStep() override;

    static void Describe(TypeInfo& t);

private:
    /// RoadForce with the wheel's world rotation already at hand.
    Vec3 RoadForce(const Quat& world);
    /// The load-dependent factors of the longitudinal formula at one load.
    struct TyreCurve {
        float C = 0, D = 0, B = 0, E = 0, loadShift = 0, shift = 0;
        bool valid = false;  ///< false when the coefficient list is too short
    };
    TyreCurve LongitudinalCurve(float Fz) const;
    static float Evaluate(const TyreCurve& curve, float slip);
    Vec3 CombinedForce(const TyreCurve& curve, float slip, float slipAngle) const;
    void UpdateModel();
};
