#pragma once
// A wheel with ray suspension for the simpler cars: each physics step it casts a ray down
// its suspension, pushes the nearest rigid body up with a spring and damper, and applies
// slip-based tyre forces limited by the load: below the limit a tyre slips in proportion
// to the force it carries (a few cm/s at a quarter g), beyond it the wheel slides. Motor torque
// turns it forward (along the object's +Z), brake torque slows its spin.

#include "platform/core/Component.h"
#include "platform/math/Math.h"

class Collider;
class PhysicsWorld;
class Rigidbody;

class WheelCollider final : public Component {
public:
    float mass = 20;                  ///< kg, sets the wheel's spin inertia
    float radius = 0.5f;              ///< m
    float suspensionDistance = 0.3f;  ///< m, full travel
    Vec3 center{0};                   ///< m, local: the wheel centre at full extension
    float spring = 35000;             ///< N/m
    float damper = 4500;              ///< N·s/m
    /// Rest point of the suspension: 0 fully compressed, 1 fully extended. The spring holds
    /// the wheel's share of the body weight there.
    float targetPosition = 0.5f;
    float forwardStiffness = 1;   ///< multiplies the longitudinal grip (friction 1 × load)
    float sidewaysStiffness = 1;  ///< multiplies the lateral grip

    float motorTorque = 0;  ///< N·m, positive drives forward
    float brakeTorque = 0;  ///< N·m, always slows the spin
    float steerAngle = 0;   ///< degrees about the object's up axis, positive turns right

    struct WheelHit {
        Vec3 point{0};           ///< world contact point
        Vec3 normal{0};          ///< ground normal
        Vec3 forwardDir{0};      ///< rolling direction along the ground
        Vec3 sidewaysDir{0};     ///< right along the ground
        float force = 0;         ///< N, suspension force
        float forwardSlip = 0;   ///< m/s, tread speed minus ground speed along forwardDir
        float sidewaysSlip = 0;  ///< m/s, ground speed along sidewaysDir
        Collider* collider = nullptr;
    };

    /// rev/min, positive rolling forward.
    float rpm() const { return angularVelocity_ * 60.0f / (2.0f * math::kPi); }
    bool isGrounded() const { return grounded_; }
    /// The last step's ground contact; false when airborne.
    bool GetGroundHit(WheelHit& hit) const;
    /// World pose of the wheel model: suspension travel, steering and spin.
    void GetWorldPose(Vec3& pos, Quat& rot) const;
    /// The nearest enabled rigid body on this object or an ancestor: the body it carries.
    Rigidbody* attachedRigidbody() const;

    static void Describe(TypeInfo& t);
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;

    /// One physics step: casts the ray and adds the wheel's forces to `body`, which
    /// `wheelsOnBody` wheels share. `bodyAcceleration` (m/s²) is what gravity and the
    /// other forces will do to the body in this step.
    void Step(PhysicsWorld& world, Rigidbody* body, int wheelsOnBody, const Vec3& bodyAcceleration,
              float dt);
    /// m/s², what gravity and the forces added so far will do to the body in this step.
    static Vec3 ExpectedAcceleration(const PhysicsWorld& world, const Rigidbody& body);

    float angularVelocity_ = 0;  ///< rad/s
    float spinAngle_ = 0;        ///< rad
    float travel_ = 0;           ///< m, wheel centre below the mount point
    bool grounded_ = false;
    WheelHit hit_;
};
